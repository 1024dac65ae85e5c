#include "panel/numbersblock.h"

#include <algorithm>
#include <cstring>

#include "panel/numbers.h"
#include "panel/rowfields.h"
#include "panel/text8.h"

namespace phonenumbers {

namespace {

bool ValidNumber(int number) { return number >= 0 && number < kNumbers; }
bool ValidModule(int module) { return module >= 0 && module < kModules; }

}  // namespace

Entry LoadEntry(const uint8_t* image, int number, int module) {
  Entry e;
  if (!ValidNumber(number) || !ValidModule(module)) return e;
  e.ringLength = QString::number(GetU16(image + kRingLengthOffset + 2 * number));
  const uint8_t count = image[kRingCountOffset + number];
  e.ringCount = count >= 1 && count <= kRingCountItems ? count - 1 : -1;
  e.activation = ComboItemIndex(image[kActivationOffset + number], kActivationItems);
  e.systemSms = image[kSystemSmsOffset + number] & 1;
  e.ringZones = GetU16(image + RingMaskOffset(module, number));
  e.smsZones = GetU16(image + SmsMaskOffset(module, number));
  return e;
}

void StoreEntry(uint8_t* image, int number, int module, const Entry& entry) {
  if (!ValidNumber(number) || !ValidModule(module)) return;
  StoreRingCount(image, number, entry.ringCount);
  StoreActivation(image, number, entry.activation);
  StoreRingLength(image, number, entry.ringLength);
  StoreSystemSms(image, number, entry.systemSms);
  PutU16(image + RingMaskOffset(module, number), entry.ringZones);
  PutU16(image + SmsMaskOffset(module, number), entry.smsZones);
}

void StoreRingLength(uint8_t* image, int number, const QString& text) {
  if (ValidNumber(number)) PutU16(image + kRingLengthOffset + 2 * number, ReadDialogU16(text));
}

void StoreRingCount(uint8_t* image, int number, int item) {
  // No selected item (-1) gives 0, as the item index + 1.
  if (ValidNumber(number)) image[kRingCountOffset + number] = uint8_t(item + 1);
}

void StoreActivation(uint8_t* image, int number, int item) {
  if (ValidNumber(number)) image[kActivationOffset + number] = ComboIndexByte(item);
}

void StoreSystemSms(uint8_t* image, int number, bool on) {
  if (ValidNumber(number)) image[kSystemSmsOffset + number] = on ? 1 : 0;
}

void StoreRingZone(uint8_t* image, int number, int module, int zone, bool on) {
  if (ValidNumber(number) && ValidModule(module) && zone >= 0 && zone < kZones)
    PutMaskBit16(image + RingMaskOffset(module, number), zone, on);
}

void StoreSmsZone(uint8_t* image, int number, int module, int zone, bool on) {
  if (ValidNumber(number) && ValidModule(module) && zone >= 0 && zone < kZones)
    PutMaskBit16(image + SmsMaskOffset(module, number), zone, on);
}

void WriteDefaults(uint8_t* image) {
  for (int n = 0; n < kNumbers; ++n) {
    PutU16(image + kRingLengthOffset + 2 * n, kDefaultRingLength);
    image[kRingCountOffset + n] = kDefaultRingCount;
    image[kSystemSmsOffset + n] = 0;
  }
  std::fill(image + kRingMaskOffset, image + kImageSize, uint8_t(0));
}

void BuildNumbersBlock(const QStringList& texts, const uint8_t* image, uint8_t* dest) {
  if (dest != image)
    std::memcpy(dest + kRingLengthOffset, image + kRingLengthOffset, kBlockSize - kRingLengthOffset);
  for (int n = 0; n < kNumbers; ++n) {
    uint8_t* slot = dest + kSlotSize * n;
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
