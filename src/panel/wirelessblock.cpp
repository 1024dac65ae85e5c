#include "panel/wirelessblock.h"

#include "panel/fieldvalue.h"
#include "panel/numbers.h"

namespace wireless {

namespace {

void PutU64(uint8_t* p, uint64_t v) {
  PutU32LE(p, static_cast<uint32_t>(v));
  PutU32LE(p + 4, static_cast<uint32_t>(v >> 32));
}

}  // namespace

void WriteDefaults(uint8_t* image, const QString& namePrefix) {
  for (int g = 0; g < kGroups; ++g) {
    uint8_t* group = image + kGroupSize * g;
    for (int i = 0; i < kRows; ++i) {
      StoreFieldEditText({kMemWireless, "name", g, i}, image, namePrefix + QString::number(20000 + 16 * g + i));
      PutU16(group + kDelayOffset + 2 * i, 0);
      group[kModeOffset + i] = 0;
      group[kSubsystemOffset + i] = 0;
      PutU64(group + kCodeOffset + 8 * i, 0);
      StoreFieldEditText({kMemWireless, "pcoText", g, i}, image, QStringLiteral("x"));
    }
    for (int f = 0; f < 3; ++f) PutU16(group + kMaskOffset + 2 * f, 0);
  }
}

}  // namespace wireless
