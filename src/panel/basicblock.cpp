#include "panel/basicblock.h"

#include <QByteArray>

#include "panel/numbers.h"
#include "panel/text8.h"

namespace basic {

Values Load(const uint8_t* image) {
  Values v;
  for (int f = 0; f < kFlagCount; ++f) v.flag[f] = image[kFlagOffsets[f]] != 0;
  v.ledMode = image[kLedMode] < kLedModes ? image[kLedMode] : -1;
  v.pcoNumber = DecodeText8(image + kPcoNumber, kPcoNumberSize);
  const uint16_t modules = GetU16(image + kModuleMask);
  for (int k = 0; k < kModules; ++k) v.module[k] = (modules >> k) & 1;
  for (int k = 0; k < kKeypads; ++k) v.keypad[k] = (image[kKeypadMask] >> k) & 1;
  return v;
}

void Store(uint8_t* image, const Values& values) {
  for (int f = 0; f < kFlagCount; ++f) image[kFlagOffsets[f]] = values.flag[f] ? 1 : 0;
  if (values.ledMode >= 0 && values.ledMode < kLedModes) image[kLedMode] = uint8_t(values.ledMode);
  StoreText8(image + kPcoNumber, kPcoNumberSize, values.pcoNumber);
  image[kPcoNumber + kPcoNumberSize - 1] = 0;
  uint16_t modules = 0;
  for (int k = 0; k < kModules; ++k)
    if (values.module[k]) modules |= uint16_t(1u << k);
  PutU16(image + kModuleMask, modules);
  uint8_t keypads = 0;
  for (int k = 0; k < kKeypads; ++k)
    if (values.keypad[k]) keypads |= uint8_t(1u << k);
  image[kKeypadMask] = keypads;
}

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
  return QByteArray(reinterpret_cast<const char*>(slot), n + 1);
}

}  // namespace basic
