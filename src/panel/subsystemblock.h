// Layout of the subsystem image: the panel's 4936-byte block at 0x19000 with
// the 64 subsystems' names, exit delays, daily program windows, the
// program-enabled mask, a reserved area and the activation states. Row r of
// group g on the page is subsystem 16·g + r; the values of a row move
// through panel/fieldvalue.h.
#pragma once

#include <QString>
#include <cstdint>

#include "panel/memorymap.h"

namespace subsystems {

constexpr int kCount = 64;
constexpr int kGroups = 4;
constexpr int kRows = 16;
constexpr int kBlockSize = memmap::kSubsystems.size;
// A write never carries the activation states.
constexpr int kWriteSize = memmap::kSubsystems.writeSize;
constexpr uint32_t kAddress = memmap::kSubsystems.address;

constexpr int kNameOffset = 0x0000;  // 64 x 64
constexpr int kNameSize = 64;
constexpr int kDelayOffset = 0x1000;  // 64 x u16: exit delay
constexpr int kStartOffset = 0x1080;  // 64 x u16: program start (hour << 8 | minute)
constexpr int kEndOffset = 0x1100;    // 64 x u16: program end
constexpr int kEnabledOffset = 0x1180;  // u64: program enabled, bit n = subsystem n
constexpr int kReservedOffset = 0x1188;  // 64 x 6 bytes, kept as they are
constexpr int kReservedSize = 64 * 6;
constexpr int kActiveOffset = 0x1308;  // 64 x u8: activation state, read-only

// Defaults: names `namePrefix` followed by n, exit delays 20, program times
// 00:00, each reserved entry starting with '.' and a zero byte (its other
// four bytes left as they are). Mask and activation states are left as they
// are.
void WriteDefaults(uint8_t* image, const QString& namePrefix);

// Takes a whole block read from the panel (`block`, 4936 bytes) into the
// image: names with their 64th byte forced to zero, exit delays, times,
// mask and activation states. The image's reserved area keeps its content.
void TakeRead(uint8_t* image, const uint8_t* block);

// The 4872 bytes a write sends, into `payload`: the image's names, delays,
// times and mask, and `reserved` (384 bytes: the reserved area last read
// from the panel, or the image's own) for the reserved range.
void BuildWritePayload(const uint8_t* image, const uint8_t* reserved, uint8_t* payload);

}  // namespace subsystems
