#include "clitext.h"

#include "panel/text8.h"

std::optional<uint32_t> ParseNumber(const QString& text) {
  int base = 10;
  QStringView digits(text);
  if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    digits = digits.mid(2);
  }
  if (digits.isEmpty()) return std::nullopt;
  uint64_t value = 0;
  for (QChar c : digits) {
    const char16_t u = c.unicode();
    int d;
    if (u >= '0' && u <= '9')
      d = u - '0';
    else if (base == 16 && u >= 'a' && u <= 'f')
      d = u - 'a' + 10;
    else if (base == 16 && u >= 'A' && u <= 'F')
      d = u - 'A' + 10;
    else
      return std::nullopt;
    value = value * base + d;
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

QString HexDump(const QByteArray& bytes, uint32_t address) {
  QString out;
  for (qsizetype line = 0; line < bytes.size(); line += 16) {
    const qsizetype n = std::min<qsizetype>(16, bytes.size() - line);
    out += QStringLiteral("%1 ").arg(address + static_cast<uint32_t>(line), 8, 16, QLatin1Char('0'));
    QString text;
    for (qsizetype i = 0; i < 16; ++i) {
      if (i == 8) out += QLatin1Char(' ');
      if (i < n) {
        const auto b = static_cast<uint8_t>(bytes[line + i]);
        out += QStringLiteral(" %1").arg(b, 2, 16, QLatin1Char('0'));
        text += b >= 0x20 && b <= 0x7E ? QChar(b) : QChar('.');
      } else {
        out += QStringLiteral("   ");
      }
    }
    out += QStringLiteral("  |") + text + QStringLiteral("|\n");
  }
  return out;
}

std::array<uint8_t, 6> ClockAnswerBytes(const QDateTime& time) {
  const std::array<uint8_t, 6> p = ClockPayload(time);
  return {p[2], p[1], p[0], p[3], p[4], p[5]};
}

QByteArray CreditPayload(const QString& code) {
  QByteArray out = EncodeText8(code.left(15));
  out += '\0';
  return out;
}

QString PanelText(const QByteArray& bytes) {
  return DecodeText8(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()));
}
