// Layout of the wireless inputs image: four group images of 1488 bytes, group
// g a copy of the panel's memory at 0x1B000 + 1488·g. Row i of the page is
// wireless input 16·g + i. The values of a row move through
// panel/fieldvalue.h.
#pragma once

#include <QString>
#include <cstdint>

#include "panel/fieldtables.h"
#include "panel/memorymap.h"

namespace wireless {

// A field of the block's table (panel/fieldtables.h); the places below come from it.
constexpr const Field& FieldOf(std::string_view name) { return fieldtables::Named(fieldtables::kWireless, name); }

constexpr int kGroups = memmap::kWireless.units().count;
constexpr int kRows = FieldOf("name").count;
constexpr int kGroupSize = memmap::kWireless.units().unitSize;
constexpr uint32_t kBaseAddress = memmap::kWireless.address;

constexpr int kNameOffset = FieldOf("name").offset;
constexpr int kNameSize = FieldOf("name").size;
constexpr int kDelayOffset = FieldOf("entryDelay").offset;
constexpr int kModeOffset = FieldOf("mode").offset;
constexpr int kSubsystemOffset = FieldOf("subsystem").offset;
constexpr int kCodeOffset = FieldOf("code").offset;
// Four u16 flag masks from here (alarm, 24h, silent, null a/d), bit i = row i.
constexpr int kMaskOffset = FieldOf("alarm").offset;
constexpr int kMaskCount = 4;
constexpr int kPcoOffset = FieldOf("pcoText").offset;
constexpr int kPcoSize = FieldOf("pcoText").size;

constexpr int kModeItems = 4;        // "poplach" ... "změna aktivace"
constexpr int kSubsystemItems = 65;  // "0" ... "63", "všechny pods."

constexpr uint32_t GroupAddress(int g) { return kBaseAddress + uint32_t(kGroupSize) * uint32_t(g); }

// Writes the defaults into the whole image (4 groups): name of input n
// `namePrefix` followed by 20000 + n, PCO text "x", entry delay, mode,
// subsystem, code, and the alarm, 24h and silent masks zero. The null a/d
// mask and the unused bytes are left as they are.
void WriteDefaults(uint8_t* image, const QString& namePrefix);

}  // namespace wireless
