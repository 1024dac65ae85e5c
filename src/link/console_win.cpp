// The console on Windows: its input mode for the echo, its own characters
// for the texts.
#include <io.h>
#include <windows.h>

#include "link/console.h"

namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// The console's input mode while the echo is off, to put back on Ctrl+C as
// well (the console outlives the program).
HANDLE g_echoOffConsole = INVALID_HANDLE_VALUE;
DWORD g_savedMode = 0;

BOOL WINAPI RestoreOnInterrupt(DWORD /*event*/) {
  if (g_echoOffConsole != INVALID_HANDLE_VALUE) ::SetConsoleMode(g_echoOffConsole, g_savedMode);
  return FALSE;  // and end the program as usual
}

}  // namespace

bool IsTerminal(int fd) { return IsConsole(HandleOf(fd)); }

EchoOff::EchoOff(int fd) {
  const HANDLE console = HandleOf(fd);
  if (g_echoOffConsole != INVALID_HANDLE_VALUE || !::GetConsoleMode(console, &g_savedMode)) return;
  g_echoOffConsole = console;
  ::SetConsoleCtrlHandler(RestoreOnInterrupt, TRUE);
  ::SetConsoleMode(console, (g_savedMode & ~DWORD(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT);
  active_ = true;
}

EchoOff::~EchoOff() {
  if (!active_) return;
  ::SetConsoleMode(g_echoOffConsole, g_savedMode);
  g_echoOffConsole = INVALID_HANDLE_VALUE;
  ::SetConsoleCtrlHandler(RestoreOnInterrupt, FALSE);
  // Without the echo, the Enter that ended the line did not move on either.
  WriteText(stderr, QStringLiteral("\n"));
}

int ReadByte(int fd, char* c) {
  const int n = ::_read(fd, c, 1);
  return n < 0 ? -1 : n;
}

void WriteText(FILE* stream, const QString& text) {
  const HANDLE handle = HandleOf(::_fileno(stream));
  if (IsConsole(handle)) {
    std::fflush(stream);
    DWORD written = 0;
    ::WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.utf16()), DWORD(text.size()), &written, nullptr);
    return;
  }
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  std::fflush(stream);
}
