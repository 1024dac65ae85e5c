// The terminal brenta-cli runs in (a console on Windows): whether a stream
// is one, a line typed without echo, and texts written so the terminal shows
// them. The system's side is console_unix.cpp or console_win.cpp.
#pragma once

#include <QString>
#include <cstdio>

// Standard input and standard error as file descriptors.
constexpr int kStandardInput = 0;
constexpr int kStandardError = 2;

// Whether the file descriptor `fd` is a terminal (a console).
bool IsTerminal(int fd);

// For as long as it lives, what is typed on the terminal `fd` is not shown
// (the line end still moves to the next line). The terminal is put back when
// it ends, and when the program is interrupted meanwhile (Ctrl+C). Nothing
// happens when `fd` is no terminal.
class EchoOff {
 public:
  explicit EchoOff(int fd);
  ~EchoOff();
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  // Whether the echo was turned off.
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// Reads one byte of `fd` into `c`: 1, 0 at the end of the input, -1 on an
// error.
int ReadByte(int fd, char* c);

// Writes `text` to `stream` and flushes it: UTF-8, except into a Windows
// console, which is given the characters themselves.
void WriteText(FILE* stream, const QString& text);
