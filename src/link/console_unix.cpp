// The terminal on Linux: termios for the echo, UTF-8 for the texts.
#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

#include "link/console.h"

namespace {

// The terminal's settings while the echo is off, to put back on an
// interrupt as well.
termios g_savedTerminal;
int g_echoOffFd = -1;

void RestoreEcho() {
  if (g_echoOffFd >= 0) ::tcsetattr(g_echoOffFd, TCSANOW, &g_savedTerminal);
  g_echoOffFd = -1;
}

void RestoreEchoAndStop(int sig) {
  RestoreEcho();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

EchoOff::EchoOff(int fd) {
  if (!IsTerminal(fd) || g_echoOffFd >= 0 || ::tcgetattr(fd, &g_savedTerminal) != 0) return;
  termios quiet = g_savedTerminal;
  quiet.c_lflag &= ~tcflag_t(ECHO);
  quiet.c_lflag |= ECHONL;
  g_echoOffFd = fd;
  std::signal(SIGINT, RestoreEchoAndStop);
  std::signal(SIGTERM, RestoreEchoAndStop);
  ::tcsetattr(fd, TCSANOW, &quiet);
  active_ = true;
}

EchoOff::~EchoOff() {
  if (!active_) return;
  RestoreEcho();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

int ReadByte(int fd, char* c) {
  for (;;) {
    const ssize_t n = ::read(fd, c, 1);
    if (n >= 0) return int(n);
    if (errno != EINTR) return -1;
  }
}

void WriteText(FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  std::fflush(stream);
}
