/*
 * Looks up an operator's credit code and packs a code as the query's zero-terminated payload.
 */
#include "panel/basicblock.h"

#include <QByteArray>

#include "panel/text8.h"

namespace basic {

QString OperatorCode(int index) {
  static const char* const kCodes[] = {"*22#", "*104*#", "*101#"};
  if (index < 0 || index >= int(std::size(kCodes))) return {};
  return QString::fromLatin1(kCodes[index]);
}

QByteArray CreditPayload(const QString& code) {
  constexpr int kSlot = 16;  // 15 characters and the zero
  uint8_t slot[kSlot] = {};
  StoreText8(slot, kSlot, code);
  int n = 0;
  while (slot[n] != 0) ++n;
  // The zero is sent too: "*22#" gives 5 bytes, an empty code 1.
  return QByteArray(reinterpret_cast<const char*>(slot), n + 1);
}

}  // namespace basic
