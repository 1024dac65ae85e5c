// Layout of the wireless inputs image: four group images of 1488 bytes, group
// g a copy of the panel's memory at 0x1B000 + 1488·g. Row i of the page is
// wireless input 16·g + i. The functions here move one row between a group
// image and the texts and indices its controls show, without any widget.
#pragma once

#include <QString>
#include <array>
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

// One row as its controls show it; combo indices -1 = no selected item.
struct Row {
  QString name;
  QString pco;
  QString delay;
  QString code;
  int mode = 0;
  int subsystem = 0;
  std::array<bool, kMaskCount> flags{};
};

// Stores `row` as row `i` of `group` (a 1488-byte group image): name cut to
// 63 and PCO text to 15 characters, entry delay read like the dialogs do
// (low 16 bits), no selection -> 255, the code text read as a detector
// code, the mask bits of row i set or cleared.
void StoreRow(uint8_t* group, int i, const Row& row);

// Row `i` of `group` as its controls show it; a mode above 3 or a subsystem
// above 64 has no item (-1).
Row LoadRow(const uint8_t* group, int i);

// Writes the defaults into the whole image (4 groups): name of input n
// `namePrefix` followed by 20000 + n, PCO text "x", entry delay, mode,
// subsystem, code, and the alarm, 24h and silent masks zero. The null a/d
// mask and the unused bytes are left as they are.
void WriteDefaults(uint8_t* image, const QString& namePrefix);

}  // namespace wireless
