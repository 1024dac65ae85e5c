// Safe files on Windows: FlushFileBuffers() and the system's reason for a
// short write, on the Win32 handle behind the C file descriptor Qt gives.
#include <io.h>
#include <windows.h>

#include <vector>

#include "link/safefile.h"

namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// Whether the volume that holds the file has no byte left for this user.
bool VolumeFull(HANDLE file) {
  std::vector<wchar_t> path(MAX_PATH + 1);
  DWORD n = ::GetFinalPathNameByHandleW(file, path.data(), DWORD(path.size()), VOLUME_NAME_DOS);
  if (n >= path.size()) {
    path.resize(n + 1);
    n = ::GetFinalPathNameByHandleW(file, path.data(), DWORD(path.size()), VOLUME_NAME_DOS);
  }
  if (n == 0 || n >= path.size()) return false;
  std::vector<wchar_t> volume(path.size());
  if (!::GetVolumePathNameW(path.data(), volume.data(), DWORD(volume.size()))) return false;
  ULARGE_INTEGER free{};
  return ::GetDiskFreeSpaceExW(volume.data(), &free, nullptr, nullptr) && free.QuadPart == 0;
}

}  // namespace

bool SyncToDisk(int fd, bool /*dataOnly*/, QString* reason) {
  const HANDLE file = HandleOf(fd);
  if (file == INVALID_HANDLE_VALUE) {
    if (reason) *reason = qt_error_string(ERROR_INVALID_HANDLE);
    return false;
  }
  if (::FlushFileBuffers(file)) return true;
  const DWORD err = ::GetLastError();
  // A console, a pipe or a device given as the file has nothing to flush.
  if (err == ERROR_INVALID_HANDLE || err == ERROR_INVALID_FUNCTION || err == ERROR_NOT_SUPPORTED) return true;
  if (reason) *reason = qt_error_string(int(err));
  return false;
}

QString WriteFailureReason(int fd, const char* data, qint64 size, qint64 written, qint64 wanted) {
  const HANDLE file = HandleOf(fd);
  if (file == INVALID_HANDLE_VALUE) return qt_error_string(ERROR_INVALID_HANDLE);
  while (size > 0) {
    DWORD n = 0;
    const DWORD part = DWORD(std::min<qint64>(size, 1 << 30));
    if (!::WriteFile(file, data, part, &n, nullptr)) return qt_error_string(int(::GetLastError()));
    if (n == 0) break;
    data += n;
    size -= n;
  }
  // The system took the bytes now (or stopped without an error): a disk
  // with no byte left is still named as full.
  if (VolumeFull(file)) return qt_error_string(ERROR_DISK_FULL);
  return QStringLiteral("only %1 of %2 bytes were written").arg(written).arg(wanted);
}
