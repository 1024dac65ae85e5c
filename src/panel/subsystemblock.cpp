#include "panel/subsystemblock.h"

#include <algorithm>

#include "panel/fieldvalue.h"
#include "panel/numbers.h"

namespace subsystems {

void WriteDefaults(uint8_t* image, const QString& namePrefix) {
  for (int n = 0; n < kCount; ++n) {
    StoreFieldEditText({kMemSubsystems, "name", 0, n}, image, namePrefix + QString::number(n));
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
