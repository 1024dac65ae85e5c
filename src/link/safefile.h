// Whole files written so that a failed write leaves the file already on disk
// as it was: settings files and history files of the window, backups and
// memory reads of brenta-cli. The bytes go to a temporary file in the same
// folder, which replaces the file only once it is whole and on disk. A
// failure names the system's reason ("No space left on device", "File too
// large"), never a bare "Unknown error".
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

class SafeFile {
 public:
  explicit SafeFile(const QString& path);
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;
  // An uncommitted file is dropped: the temporary file goes, the file on
  // disk stays as it was.
  ~SafeFile() = default;

  // Creates the temporary file, so a path that cannot be written fails
  // before anything is done for it. On failure returns false with the
  // reason in `error`.
  bool Open(QString* error);
  // Writes all of `bytes` to the opened file, puts them on disk and
  // replaces the file with them. On failure returns false with the reason
  // in `error`; the temporary file is removed and the file on disk kept.
  bool Commit(const QByteArray& bytes, QString* error);

 private:
  bool Fail(const QString& reason, QString* error);

  QSaveFile file_;
};

// Open and Commit in one go.
bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error);

// The system's side (safefile_unix.cpp, safefile_win.cpp).

// Puts what was written to the open file `fd` on disk; with `dataOnly` its
// bytes and length, not its times. True when done, and when `fd` is
// something that cannot be synced (a device, a pipe) and so loses nothing;
// otherwise false with the system's reason in `reason` (when given).
bool SyncToDisk(int fd, bool dataOnly, QString* reason);

// Why the system does not take the `size` bytes at `data` on the open file
// `fd`: writes them there, as far as it can, and returns the system's text
// for the error that stops the write. Used after a write through Qt stopped
// short without saying why; the bytes land behind those already written.
// When the system takes them all after all, says how far the first write
// got (`written` of `wanted` bytes).
QString WriteFailureReason(int fd, const char* data, qint64 size, qint64 written, qint64 wanted);
