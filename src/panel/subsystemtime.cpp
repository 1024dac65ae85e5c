#include "panel/subsystemtime.h"

namespace {

// Takes up to two decimal digits at `pos` and advances past them.
int TakeTwoDigits(const QString& text, qsizetype& pos) {
  int value = 0;
  for (int taken = 0; taken < 2 && pos < text.size() && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9');
       ++taken, ++pos)
    value = value * 10 + (text[pos].unicode() - '0');
  return value;
}

}  // namespace

uint16_t ParseProgramTime(const QString& text) {
  qsizetype pos = 0;
  int value = TakeTwoDigits(text, pos);
  if (pos < text.size() && text[pos] == QLatin1Char(':')) {
    ++pos;
    value = (value % 256) * 256 + TakeTwoDigits(text, pos);
  }
  return static_cast<uint16_t>(value);
}

QString ProgramTimeText(uint16_t value) {
  return QStringLiteral("%1:%2").arg(value >> 8, 2, 10, QLatin1Char('0')).arg(value & 0xFF, 2, 10, QLatin1Char('0'));
}
