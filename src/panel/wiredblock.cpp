#include "panel/wiredblock.h"

#include "panel/numbers.h"
#include "panel/rowfields.h"
#include "panel/text8.h"

namespace wired {

namespace {

int TextOffset(TextMode mode, int i) { return (mode == TextMode::Alarm ? kNameOffset : kRestOffset) + kTextSize * i; }

}  // namespace

void StoreRow(uint8_t* module, int i, TextMode mode, const Row& row) {
  if (i < 0 || i >= kRows) return;
  StoreText8(module + TextOffset(mode, i), kTextSize, row.text);
  PutU16(module + kPulseOffset + 2 * i, ReadDialogU16(row.pulse));
  PutU16(module + kDelayOffset + 2 * i, ReadDialogU16(row.delay));
  module[kModeOffset + i] = ComboIndexByte(row.mode);
  module[kSubsystemOffset + i] = ComboIndexByte(row.subsystem);
  for (int f = 0; f < kMaskCount; ++f) PutMaskBit16(module + kMaskOffset + 2 * f, i, row.flags[f]);
  StoreText8(module + kPcoOffset + kPcoSize * i, kPcoSize, row.pco);
}

Row LoadRow(const uint8_t* module, int i, TextMode mode) {
  Row row;
  if (i < 0 || i >= kRows) return row;
  row.text = DecodeText8(module + TextOffset(mode, i), kTextSize);
  row.pco = DecodeText8(module + kPcoOffset + kPcoSize * i, kPcoSize);
  row.pulse = QString::number(GetU16(module + kPulseOffset + 2 * i));
  row.delay = QString::number(GetU16(module + kDelayOffset + 2 * i));
  row.mode = ComboItemIndex(module[kModeOffset + i], kModeItems);
  row.subsystem = ComboItemIndex(module[kSubsystemOffset + i], kSubsystemItems);
  for (int f = 0; f < kMaskCount; ++f) row.flags[f] = MaskBit16(module + kMaskOffset + 2 * f, i);
  return row;
}

void WriteDefaults(uint8_t* image, const QString& namePrefix, const QString& restSuffix) {
  for (int m = 0; m < kModules; ++m) {
    uint8_t* module = image + kModuleSize * m;
    for (int i = 0; i < kRows; ++i) {
      const QString name = namePrefix + QString::number(100 * m + i);
      StoreText8(module + kNameOffset + kTextSize * i, kTextSize, name);
      StoreText8(module + kRestOffset + kTextSize * i, kTextSize, name + restSuffix);
      StoreText8(module + kPcoOffset + kPcoSize * i, kPcoSize, QStringLiteral("x"));
    }
  }
}

}  // namespace wired
