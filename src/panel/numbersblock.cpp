/*
 * Moves number texts and per-number settings between a numbers block and the image that begins
 * with one. BuildNumbersBlock encodes the texts and NumberTexts decodes them, while the settings
 * travel as one byte range, from kRingLengthOffset to the block's end. The functions for a single
 * number check its index first: a bad one reads as -1 or false and stores nothing.
 */
#include "panel/numbersblock.h"

#include <algorithm>
#include <cstring>

#include "panel/numbers.h"
#include "panel/text8.h"

namespace phonenumbers {

namespace {

bool ValidNumber(int number) { return number >= 0 && number < kNumbers; }

}  // namespace

int RingCountItem(const uint8_t* image, int number) {
  if (!ValidNumber(number)) return -1;
  const uint8_t count = image[kRingCountOffset + number];
  return count >= 1 && count <= kRingCountItems ? count - 1 : -1;
}

void StoreRingCountItem(uint8_t* image, int number, int item) {
  if (ValidNumber(number)) image[kRingCountOffset + number] = uint8_t(item + 1);
}

bool SystemSmsTicked(const uint8_t* image, int number) {
  return ValidNumber(number) && (image[kSystemSmsOffset + number] & 1);
}

void WriteDefaults(uint8_t* image) {
  for (int n = 0; n < kNumbers; ++n) {
    PutU16(image + kRingLengthOffset + 2 * n, kDefaultRingLength);
    image[kRingCountOffset + n] = kDefaultRingCount;
    image[kSystemSmsOffset + n] = 0;
  }
  // One fill clears ring and SMS masks together, as both lie between kRingMaskOffset and the
  // image's end.
  std::fill(image + kRingMaskOffset, image + kImageSize, uint8_t(0));
}

void BuildNumbersBlock(const QStringList& texts, const uint8_t* image, uint8_t* dest) {
  // memcpy must not get overlapping ranges, and in place the settings are already there.
  if (dest != image)
    std::memcpy(dest + kRingLengthOffset, image + kRingLengthOffset, kBlockSize - kRingLengthOffset);
  for (int n = 0; n < kNumbers; ++n) {
    uint8_t* slot = dest + kSlotSize * n;
    // In place, the slot still holds the previous number; this is what empties the slots past the
    // end of `texts`.
    std::fill(slot, slot + kSlotSize, uint8_t(0));
    if (n < texts.size()) StoreText8(slot, kSlotSize, texts.at(n));
  }
}

QStringList NumberTexts(const uint8_t* block) {
  QStringList texts;
  texts.reserve(kNumbers);
  for (int n = 0; n < kNumbers; ++n) texts.append(DecodeText8(block + kSlotSize * n, kMaxNumberLength));
  return texts;
}

void TakeSettings(uint8_t* image, const uint8_t* block) {
  if (image != block)
    std::memcpy(image + kRingLengthOffset, block + kRingLengthOffset, kBlockSize - kRingLengthOffset);
}

}  // namespace phonenumbers
