#include "panel/keypadblock.h"

#include "panel/fieldvalue.h"

namespace keypad {

std::array<Piece, 3> GroupPieces(int group) {
  const int names = kNameOffset + kNameSize * kRows * group;
  const int subsystems = kSubsystemOffset + kRows * group;
  const int codes = kCodeOffset + kCodeSize * kRows * group;
  return {{
      {kBaseAddress + uint32_t(names), names, kNameSize * kRows},
      {kBaseAddress + uint32_t(subsystems), subsystems, kRows},
      {kBaseAddress + uint32_t(codes), codes, kCodeSize * kRows},
  }};
}

QString GroupItemText(int group) {
  return QStringLiteral("%1 - %2").arg(kRows * group + 1).arg(kRows * group + kRows);
}

void WriteDefaults(uint8_t* image, const QString& namePrefix) {
  for (int u = 0; u < kUsers; ++u) {
    const int group = u / kRows, row = u % kRows;
    StoreFieldEditText({kMemKeypad, "name", group, row}, image, namePrefix + QString::number(u + 1));
    StoreFieldItem({kMemKeypad, "subsystem", group, row}, image, 0);
    StoreFieldEditText({kMemKeypad, "code", group, row}, image, QStringLiteral("vvvv"));
  }
}

}  // namespace keypad
