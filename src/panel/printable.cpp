#include "panel/printable.h"

namespace {

bool Acts(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;  // C0, DEL, C1
  if (c == 0x2028 || c == 0x2029) return true;             // line, paragraph separator
  if (c >= 0x202A && c <= 0x202E) return true;             // embeddings, overrides
  return c >= 0x2066 && c <= 0x2069;                       // isolates
}

}  // namespace

QString PrintableText(const QString& text) {
  QString out = text;
  for (QChar& ch : out)
    if (Acts(ch.unicode())) ch = QChar::ReplacementCharacter;
  return out;
}
