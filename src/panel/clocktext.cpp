#include "panel/clocktext.h"

QString ClockText(const uint8_t bytes[6]) {
  auto two = [](uint8_t v) { return QStringLiteral("%1").arg(int(v), 2, 10, QLatin1Char('0')); };
  return QStringLiteral("%1.%2. 20%3  %4:%5:%6")
      .arg(QString::number(bytes[0]), QString::number(bytes[1]), two(bytes[2]), two(bytes[3]),
           two(bytes[4]), two(bytes[5]));
}

std::array<uint8_t, 6> ClockPayload(const QDateTime& time) {
  const QDate d = time.date();
  const QTime t = time.time();
  // An invalid date reads as year 0, month 0, day 0 and an invalid time as
  // hour, minute and second -1; the low 8 bits of those are sent.
  return {uint8_t(d.year() - 2000), uint8_t(d.month()), uint8_t(d.day()),
          uint8_t(t.hour()),        uint8_t(t.minute()), uint8_t(t.second())};
}
