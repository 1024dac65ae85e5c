/*
 * Asks Windows for the account's two names, each with one call that only yields the needed size
 * and a second that fills the buffer.
 */
#include "link/account.h"

#include <windows.h>
#define SECURITY_WIN32
#include <secext.h>

#include <vector>

QString AccountFullName() {
  ULONG size = 0;
  GetUserNameExW(NameDisplay, nullptr, &size);
  if (size == 0) return {};
  std::vector<wchar_t> name(size + 1);
  if (!GetUserNameExW(NameDisplay, name.data(), &size)) return {};
  return QString::fromWCharArray(name.data(), int(size)).trimmed();
}

QString AccountLoginName() {
  DWORD size = 0;
  GetUserNameW(nullptr, &size);
  if (size == 0) return qEnvironmentVariable("USERNAME");
  std::vector<wchar_t> name(size + 1);
  if (!GetUserNameW(name.data(), &size) || size == 0) return qEnvironmentVariable("USERNAME");
  // Here size counts the terminating zero, unlike after a successful GetUserNameExW: "anna" gives
  // 5.
  return QString::fromWCharArray(name.data(), int(size - 1)).trimmed();
}
