#include "panel/text8.h"

#include <QHash>
#include <array>

namespace {

// Windows-1250 (the panel's 8-bit text, the Czech Windows code page), bytes
// 0x80 to 0xFF; below 0x80 it is ASCII. Bytes the code page leaves out stand
// for the control characters of the same number, as Windows and ICU read
// them. A table of its own, as Qt without ICU (the Windows build) has no
// decoder for it.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Unicode -> Windows-1250 byte, from the same table.
const QHash<char16_t, uint8_t>& EncodeTable() {
  static const QHash<char16_t, uint8_t> table = [] {
    QHash<char16_t, uint8_t> t;
    for (int b = 0; b < 128; ++b) t.insert(static_cast<char16_t>(b), static_cast<uint8_t>(b));
    for (int b = 0; b < 128; ++b) t.insert(kUpperHalf[size_t(b)], static_cast<uint8_t>(0x80 + b));
    return t;
  }();
  return table;
}

}  // namespace

QChar Windows1250Char(uint8_t byte) { return byte < 0x80 ? QChar(byte) : QChar(kUpperHalf[byte - 0x80]); }

QString DecodeWindows1250(QByteArrayView bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* to = out.data();
  for (char c : bytes) *to++ = Windows1250Char(static_cast<uint8_t>(c));
  return out;
}

QByteArray EncodeText8(const QString& text) {
  const auto& table = EncodeTable();
  QByteArray out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out.append('?');  // one character outside the code page
      ++i;
      continue;
    }
    const auto it = table.constFind(c.unicode());
    out.append(it == table.constEnd() ? '?' : static_cast<char>(*it));
  }
  return out;
}

QString DecodeText8(const uint8_t* bytes, int maxLength) {
  int n = 0;
  while (n < maxLength && bytes[n] != 0) ++n;
  // Through the table rather than a decoder of its own: opening one costs
  // more than decoding a whole slot.
  return DecodeWindows1250(QByteArrayView(reinterpret_cast<const char*>(bytes), n));
}

void StoreText8(uint8_t* slot, int slotSize, const QString& text) {
  if (slotSize <= 0) return;
  QString cut = text.left(slotSize - 1);
  if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
  const QByteArray bytes = EncodeText8(cut);
  const int n = std::min<int>(bytes.size(), slotSize - 1);
  std::copy(bytes.begin(), bytes.begin() + n, slot);
  slot[n] = 0;
}
