#include "link/safefile.h"

#include <QFile>
#include <algorithm>

namespace {

// Qt's text for the last error of `file`, or empty when Qt has none worth
// showing: no error, no text, or its default "Unknown error" (compared with
// the text of a file that never failed, so a translation matches too).
QString QtReason(const QFileDevice& file) {
  if (file.error() == QFileDevice::NoError) return {};
  const QString text = file.errorString();
  if (text.isEmpty() || text == QFile().errorString()) return {};
  return text;
}

}  // namespace

SafeFile::SafeFile(const QString& path) : file_(path) {}

bool SafeFile::Fail(const QString& reason, QString* error) {
  file_.cancelWriting();
  if (error) *error = reason;
  return false;
}

bool SafeFile::Open(QString* error) {
  // Unbuffered: every byte reaches the system inside write(), so its count
  // tells whether the file is whole. Buffered bytes would be written only
  // by commit(), whose flush Qt 6.4 may let pass short.
  if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return true;
  const QString system = qt_error_string(-1);  // errno, or Windows' last error
  const QString reason = QtReason(file_);
  if (error) *error = reason.isEmpty() ? system : reason;
  return false;
}

bool SafeFile::Commit(const QByteArray& bytes, QString* error) {
  if (!file_.isOpen()) return Fail(QStringLiteral("the file is not open for writing"), error);
  const qint64 written = file_.write(bytes);
  if (written != bytes.size()) {
    // Qt 6.4 returns a short count with no error set when the system took
    // part of the bytes (a full disk, a file size limit); its text then is
    // "Unknown error". The rest, written straight to the handle, gives the
    // system's reason.
    QString reason = written < 0 ? QtReason(file_) : QString();
    if (reason.isEmpty()) {
      const qint64 done = std::max<qint64>(written, 0);
      reason = WriteFailureReason(file_.handle(), bytes.constData() + done, bytes.size() - done,
                                  done, bytes.size());
    }
    return Fail(reason, error);
  }
  // Qt syncs before the rename but ignores a failure; a file system that
  // reports a full disk only now must not get the old file replaced.
  QString syncFailure;
  if (!SyncToDisk(file_.handle(), false, &syncFailure)) return Fail(syncFailure, error);
  if (!file_.commit()) {
    const QString reason = QtReason(file_);
    if (error)
      *error = reason.isEmpty() ? QStringLiteral("the temporary file could not replace the file")
                                : reason;
    return false;
  }
  return true;
}

bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
  SafeFile file(path);
  return file.Open(error) && file.Commit(bytes, error);
}
