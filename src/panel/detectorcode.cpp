/*
 * Writes a 64-bit code as hex text and reads hex or decimal text back; what DetectorCodeText
 * writes starts with 0x, so ParseDetectorCode returns the same number from it.
 */
#include "panel/detectorcode.h"

QString DetectorCodeText(uint64_t code) {
  const auto high = static_cast<uint32_t>(code >> 32);
  const auto low = static_cast<uint32_t>(code);
  // The low half needs its zeros: without the padding 0x100000002 would come out as 0x12.
  return QStringLiteral("0x") + QString::number(high, 16) + QStringLiteral("%1").arg(low, 8, 16, QLatin1Char('0'));
}

namespace {

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

}  // namespace

uint64_t ParseDetectorCode(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
  uint64_t value = 0;
  // The prefix is looked for before a sign, so "-0x10" goes the decimal way, stops at the x and
  // gives 0.
  if (i + 1 < n && text[i] == QLatin1Char('0') && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
    for (i += 2; i < n && HexDigit(text[i]) >= 0; ++i) value = value << 4 | uint64_t(HexDigit(text[i]));
    return value;
  }
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
    value = value * 10 + uint64_t(text[i].unicode() - '0');
  // Negated in unsigned arithmetic: "-1" gives all 64 bits set.
  return negative ? ~value + 1 : value;
}
