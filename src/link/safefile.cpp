#include "link/safefile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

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

// Whether a failed fsync() only says the file cannot be synced (a device or
// pipe given as the file), which loses no bytes.
bool SyncNotSupported(int err) { return err == EINVAL || err == EROFS || err == ENOTSUP; }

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
  const int err = errno;
  const QString reason = QtReason(file_);
  if (error) *error = reason.isEmpty() ? qt_error_string(err) : reason;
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
  if (::fsync(file_.handle()) != 0 && !SyncNotSupported(errno))
    return Fail(qt_error_string(errno), error);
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

QString WriteFailureReason(int fd, const char* data, qint64 size, qint64 written, qint64 wanted) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return qt_error_string(errno);
    }
    if (n == 0) break;
    data += n;
    size -= n;
  }
  // The system took the bytes now (or stopped without an error): a disk
  // with no block left is still named as full.
  struct statvfs fs{};
  if (::fstatvfs(fd, &fs) == 0 && fs.f_bavail == 0) return qt_error_string(ENOSPC);
  return QStringLiteral("only %1 of %2 bytes were written").arg(written).arg(wanted);
}
