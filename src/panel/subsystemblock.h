// Layout of the subsystem image: the panel's 4936-byte block at 0x19000 with
// the 64 subsystems' names, exit delays, daily program windows, the
// program-enabled mask, a reserved area and the activation states. Row r of
// group g on the page is subsystem 16·g + r; the values of a row move
// through panel/fieldvalue.h.
#pragma once

#include <QString>
#include <cstdint>

#include "panel/fieldtables.h"
#include "panel/memorymap.h"

namespace subsystems {

// A field of the block's table (panel/fieldtables.h); the places below come from it.
constexpr const Field& FieldOf(std::string_view name) { return fieldtables::Named(fieldtables::kSubsystems, name); }

constexpr int kCount = FieldOf("name").count;
constexpr int kGroups = 4;
constexpr int kRows = 16;
constexpr int kBlockSize = memmap::kSubsystems.size;
// A write never carries the activation states.
constexpr int kWriteSize = memmap::kSubsystems.writeSize;
constexpr uint32_t kAddress = memmap::kSubsystems.address;

constexpr int kNameOffset = FieldOf("name").offset;
constexpr int kNameSize = FieldOf("name").size;
constexpr int kDelayOffset = FieldOf("exitDelay").offset;
constexpr int kStartOffset = FieldOf("programFrom").offset;
constexpr int kEndOffset = FieldOf("programTo").offset;
constexpr int kEnabledOffset = FieldOf("programEnabled").offset;  // bit n = subsystem n
// 64 x 6 bytes no field reads, kept as they are.
constexpr int kReservedOffset = kEnabledOffset + FieldOf("programEnabled").size;
constexpr int kReservedSize = 64 * 6;
constexpr int kActiveOffset = FieldOf("active").offset;  // read only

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
