#include "panel/text8.h"

#include <QHash>
#include <QStringDecoder>
#include <array>

namespace {

// Unicode -> Windows-1250 byte, built once from the decoder so both
// directions use the same table.
const QHash<char16_t, uint8_t>& EncodeTable() {
  static const QHash<char16_t, uint8_t> table = [] {
    QHash<char16_t, uint8_t> t;
    QStringDecoder decoder("windows-1250");
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const QString s = decoder.decode(QByteArrayView(&byte, 1));
      if (s.size() == 1 && s[0] != QChar::ReplacementCharacter && !t.contains(s[0].unicode()))
        t.insert(s[0].unicode(), static_cast<uint8_t>(b));
    }
    for (int b = 0; b < 128; ++b) t.insert(static_cast<char16_t>(b), static_cast<uint8_t>(b));
    return t;
  }();
  return table;
}

}  // namespace

QChar Windows1250Char(uint8_t byte) {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    QStringDecoder decoder("windows-1250");
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      const QString s = decoder.decode(QByteArrayView(&c, 1));
      t[size_t(b)] = s.size() == 1 ? s[0].unicode() : char16_t(QChar::ReplacementCharacter);
    }
    return t;
  }();
  return QChar(table[byte]);
}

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
