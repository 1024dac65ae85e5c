// Safe files on Linux: fsync() and the system's reason for a short write.
#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

#include "link/safefile.h"

bool SyncToDisk(int fd, bool dataOnly, QString* reason) {
  if ((dataOnly ? ::fdatasync(fd) : ::fsync(fd)) == 0) return true;
  const int err = errno;
  // A device or a pipe given as the file cannot be synced and loses no bytes.
  if (err == EINVAL || err == EROFS || err == ENOTSUP) return true;
  if (reason) *reason = qt_error_string(err);
  return false;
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
