#include "panel/wirelessblock.h"

#include "panel/detectorcode.h"
#include "panel/numbers.h"
#include "panel/rowfields.h"
#include "panel/text8.h"

namespace wireless {

namespace {

uint64_t GetU64(const uint8_t* p) { return uint64_t(GetU32LE(p)) | uint64_t(GetU32LE(p + 4)) << 32; }
void PutU64(uint8_t* p, uint64_t v) {
  PutU32LE(p, static_cast<uint32_t>(v));
  PutU32LE(p + 4, static_cast<uint32_t>(v >> 32));
}

}  // namespace

void StoreRow(uint8_t* group, int i, const Row& row) {
  if (i < 0 || i >= kRows) return;
  StoreText8(group + kNameOffset + kNameSize * i, kNameSize, row.name);
  PutU16(group + kDelayOffset + 2 * i, ReadDialogU16(row.delay));
  group[kModeOffset + i] = ComboIndexByte(row.mode);
  group[kSubsystemOffset + i] = ComboIndexByte(row.subsystem);
  PutU64(group + kCodeOffset + 8 * i, ParseDetectorCode(row.code));
  for (int f = 0; f < kMaskCount; ++f) PutMaskBit16(group + kMaskOffset + 2 * f, i, row.flags[f]);
  StoreText8(group + kPcoOffset + kPcoSize * i, kPcoSize, row.pco);
}

Row LoadRow(const uint8_t* group, int i) {
  Row row;
  if (i < 0 || i >= kRows) return row;
  row.name = DecodeText8(group + kNameOffset + kNameSize * i, kNameSize);
  row.pco = DecodeText8(group + kPcoOffset + kPcoSize * i, kPcoSize);
  row.delay = QString::number(GetU16(group + kDelayOffset + 2 * i));
  row.code = DetectorCodeText(GetU64(group + kCodeOffset + 8 * i));
  row.mode = ComboItemIndex(group[kModeOffset + i], kModeItems);
  row.subsystem = ComboItemIndex(group[kSubsystemOffset + i], kSubsystemItems);
  for (int f = 0; f < kMaskCount; ++f) row.flags[f] = MaskBit16(group + kMaskOffset + 2 * f, i);
  return row;
}

void WriteDefaults(uint8_t* image, const QString& namePrefix) {
  for (int g = 0; g < kGroups; ++g) {
    uint8_t* group = image + kGroupSize * g;
    for (int i = 0; i < kRows; ++i) {
      StoreText8(group + kNameOffset + kNameSize * i, kNameSize, namePrefix + QString::number(20000 + 16 * g + i));
      PutU16(group + kDelayOffset + 2 * i, 0);
      group[kModeOffset + i] = 0;
      group[kSubsystemOffset + i] = 0;
      PutU64(group + kCodeOffset + 8 * i, 0);
      StoreText8(group + kPcoOffset + kPcoSize * i, kPcoSize, QStringLiteral("x"));
    }
    for (int f = 0; f < 3; ++f) PutU16(group + kMaskOffset + 2 * f, 0);
  }
}

}  // namespace wireless
