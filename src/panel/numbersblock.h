// Layout of the numbers image: a copy of the panel's memory 0x11000-0x180FF
// (28928 bytes). It holds the numbers block (256 number slots and the
// per-number settings, 7424 bytes sent as one unit) followed, for each of the
// 21 input modules, by the ring zone masks and the SMS zone masks (512 bytes
// each, one 16-bit mask per number). Modules 0-16 are the wired input
// modules, 17-20 the four groups of wireless inputs.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "panel/fieldtables.h"
#include "panel/memorymap.h"

namespace phonenumbers {

// A field of the block's table (panel/fieldtables.h); the places below come from it.
constexpr const Field& FieldOf(std::string_view name) { return fieldtables::Named(fieldtables::kNumbers, name); }

constexpr int kNumbers = FieldOf("number").count;
constexpr int kModules = memmap::kRingMasks.count;
constexpr int kZones = 16;

constexpr uint32_t kBlockAddress = memmap::kNumberList.address;
constexpr int kBlockSize = memmap::kNumberList.unitSize;
constexpr int kSlotSize = FieldOf("number").size;  // number text, at most 23 characters and a zero
constexpr int kMaxNumberLength = kSlotSize - 1;

constexpr int kRingLengthOffset = FieldOf("ringLength").offset;  // seconds
constexpr int kActivationOffset = FieldOf("activation").offset;  // 0-63 subsystem, 64 all, 65 none
constexpr int kRingCountOffset = FieldOf("ringCount").offset;  // 1-5
constexpr int kSystemSmsOffset = FieldOf("systemSms").offset;  // 0 or 1

// One module's masks: 256 x u16.
constexpr int kMaskPartSize = memmap::kRingMasks.unitSize;
constexpr int kRingMaskOffset = memmap::kRingMasks.OffsetIn(memmap::kNumbers.address);
constexpr int kSmsMaskOffset = memmap::kSmsMasks.OffsetIn(memmap::kNumbers.address);
constexpr int kImageSize = memmap::kNumbers.size;

constexpr int kRingCountItems = 5;     // "1" ... "5"
constexpr int kActivationItems = ItemCount(FieldOf("activation").items);  // podsystém0 ... podsystém63, všechny, neaktivní
constexpr int kActivationAll = 64;
constexpr int kActivationNone = 65;

constexpr int kDefaultRingLength = 15;
constexpr int kDefaultRingCount = 1;

// The text of an empty (erased) list entry.
inline QString EmptyNumber() { return QStringLiteral("x"); }

// Image offsets of one module's mask part, and of number n's mask in it.
constexpr int RingMaskPartOffset(int module) { return kRingMaskOffset + kMaskPartSize * module; }
constexpr int SmsMaskPartOffset(int module) { return kSmsMaskOffset + kMaskPartSize * module; }
constexpr int RingMaskOffset(int module, int number) { return RingMaskPartOffset(module) + 2 * number; }
constexpr int SmsMaskOffset(int module, int number) { return SmsMaskPartOffset(module) + 2 * number; }

// The ring count combo box ("1" ... "5") of number n: the item of a count of
// 1 to 5 is count - 1, any other count shows no item (-1). The item is
// stored as item + 1, so no item stores 0. The other controls of a number
// go through the field values (panel/fieldvalue.h).
int RingCountItem(const uint8_t* image, int number);
void StoreRingCountItem(uint8_t* image, int number, int item);

// The system SMS box of number n is ticked by bit 0 of its byte alone; it is
// stored as a flag byte, 1 or 0 (StoreFieldTicked of "systemSms").
bool SystemSmsTicked(const uint8_t* image, int number);

// Writes the page's start-up values: ring length 15, ring count 1 and system
// SMS 0 for every number, every zone mask 0. Activations and number slots are
// left as they are.
void WriteDefaults(uint8_t* image);

// Writes a numbers block (kBlockSize bytes) to `dest`: slot n gets text n of
// `texts` cut to 23 characters (8-bit text) followed by zeros up to the end
// of the slot (a missing text gives an empty slot); the per-number settings
// are copied from `image`. `dest` may be `image` itself.
void BuildNumbersBlock(const QStringList& texts, const uint8_t* image, uint8_t* dest);

// The 256 number texts of a numbers block: each slot up to its first zero
// byte, at most 23 bytes.
QStringList NumberTexts(const uint8_t* block);

// Copies the per-number settings of a numbers block into the image (the
// number slots of the image are not touched).
void TakeSettings(uint8_t* image, const uint8_t* block);

}  // namespace phonenumbers
