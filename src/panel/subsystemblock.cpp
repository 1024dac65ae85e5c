#include "panel/subsystemblock.h"

#include <algorithm>

#include "panel/numbers.h"
#include "panel/rowfields.h"
#include "panel/subsystemtime.h"
#include "panel/text8.h"

namespace subsystems {

void StoreRow(uint8_t* image, int n, const Row& row) {
  if (n < 0 || n >= kCount) return;
  StoreText8(image + kNameOffset + kNameSize * n, kNameSize, row.name);
  PutU16(image + kDelayOffset + 2 * n, ReadDialogU16(row.delay));
  PutU16(image + kStartOffset + 2 * n, ParseProgramTime(row.start));
  PutU16(image + kEndOffset + 2 * n, ParseProgramTime(row.end));
  PutMaskBit(image + kEnabledOffset, n, row.enabled);
}

Row LoadRow(const uint8_t* image, int n) {
  Row row;
  if (n < 0 || n >= kCount) return row;
  row.name = DecodeText8(image + kNameOffset + kNameSize * n, kNameSize);
  row.delay = QString::number(GetU16(image + kDelayOffset + 2 * n));
  row.start = ProgramTimeText(GetU16(image + kStartOffset + 2 * n));
  row.end = ProgramTimeText(GetU16(image + kEndOffset + 2 * n));
  row.enabled = MaskBit(image + kEnabledOffset, n);
  row.active = image[kActiveOffset + n] != 0;
  return row;
}

void WriteDefaults(uint8_t* image, const QString& namePrefix) {
  for (int n = 0; n < kCount; ++n) {
    StoreText8(image + kNameOffset + kNameSize * n, kNameSize, namePrefix + QString::number(n));
    PutU16(image + kDelayOffset + 2 * n, 20);
    PutU16(image + kStartOffset + 2 * n, 0);
    PutU16(image + kEndOffset + 2 * n, 0);
    image[kReservedOffset + 6 * n] = '.';
    image[kReservedOffset + 6 * n + 1] = 0;
  }
}

void TakeRead(uint8_t* image, const uint8_t* block) {
  for (int n = 0; n < kCount; ++n) {
    std::copy_n(block + kNameSize * n, kNameSize - 1, image + kNameSize * n);
    image[kNameSize * n + kNameSize - 1] = 0;
  }
  std::copy(block + kDelayOffset, block + kReservedOffset, image + kDelayOffset);
  std::copy(block + kActiveOffset, block + kBlockSize, image + kActiveOffset);
}

void BuildWritePayload(const uint8_t* image, const uint8_t* reserved, uint8_t* payload) {
  std::copy(image, image + kReservedOffset, payload);
  std::copy_n(reserved, kReservedSize, payload + kReservedOffset);
}

}  // namespace subsystems
