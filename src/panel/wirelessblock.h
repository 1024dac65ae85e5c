// Layout of the wireless inputs image: four group images of 1488 bytes, group
// g a copy of the panel's memory at 0x1B000 + 1488·g. Row i of the page is
// wireless input 16·g + i. The values of a row move through
// panel/fieldvalue.h.
#pragma once

#include <QString>
#include <cstdint>

#include "panel/memorymap.h"

namespace wireless {

constexpr int kGroups = memmap::kWireless.units().count;
constexpr int kRows = 16;
constexpr int kGroupSize = memmap::kWireless.units().unitSize;
constexpr uint32_t kBaseAddress = memmap::kWireless.address;

constexpr int kNameOffset = 0;  // 16 x 64
constexpr int kNameSize = 64;
constexpr int kDelayOffset = 0x400;      // 16 x u16: entry delay
constexpr int kModeOffset = 0x420;       // 16 x u8: input mode
constexpr int kSubsystemOffset = 0x430;  // 16 x u8: subsystem
constexpr int kCodeOffset = 0x440;       // 16 x u64: detector code
constexpr int kMaskOffset = 0x4C0;       // 4 x u16, bit i = row i
constexpr int kMaskCount = 4;            // alarm enable, 24h, silent, null a/d
constexpr int kPcoOffset = 0x4CA;        // 16 x 16: PCO SMS texts
constexpr int kPcoSize = 16;

constexpr int kModeItems = 4;        // "poplach" ... "změna aktivace"
constexpr int kSubsystemItems = 65;  // "0" ... "63", "všechny pods."

constexpr uint32_t GroupAddress(int g) { return kBaseAddress + uint32_t(kGroupSize) * uint32_t(g); }

// Writes the defaults into the whole image (4 groups): name of input n
// `namePrefix` followed by 20000 + n, PCO text "x", entry delay, mode,
// subsystem, code, and the alarm, 24h and silent masks zero. The null a/d
// mask and the unused bytes are left as they are.
void WriteDefaults(uint8_t* image, const QString& namePrefix);

}  // namespace wireless
