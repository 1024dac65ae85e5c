// The bytes of an open file as one view, mapped into memory when the file
// allows it (a regular file), read otherwise (a pipe, a device). A mapped
// file of any size costs no memory of its own while it is read through.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

class FileBytes {
 public:
  // `file` is open for reading and stays open while the view is used.
  explicit FileBytes(QFile& file) {
    const qint64 size = file.size();
    if (size > 0) mapped_ = file.map(0, size);
    if (mapped_)
      view_ = QByteArrayView(mapped_, size);
    else
      view_ = read_ = file.readAll();
  }

  QByteArrayView view() const { return view_; }

 private:
  const uchar* mapped_ = nullptr;
  QByteArray read_;
  QByteArrayView view_;
};
