// Layout of the wired inputs image: 17 module blocks of 2410 bytes, a copy of
// the panel's memory from 0x1000. Row i of the page is input i of a module.
// The values of a row move through panel/fieldvalue.h.
#pragma once

#include <QString>
#include <cstdint>

#include "panel/fieldtables.h"
#include "panel/memorymap.h"

namespace wired {

// A field of the block's table (panel/fieldtables.h); the places below come from it.
constexpr const Field& FieldOf(std::string_view name) { return fieldtables::Named(fieldtables::kWired, name); }

constexpr int kModules = memmap::kWired.units().count;
constexpr int kRows = FieldOf("name").count;
constexpr int kModuleSize = memmap::kWired.units().unitSize;
constexpr uint32_t kBaseAddress = memmap::kWired.address;

// Places in a module.
constexpr int kNameOffset = FieldOf("name").offset;     // input names (alarm texts)
constexpr int kRestOffset = FieldOf("restText").offset;  // return-to-rest texts
constexpr int kTextSize = FieldOf("name").size;
constexpr int kPulseOffset = FieldOf("pulse").offset;
constexpr int kDelayOffset = FieldOf("entryDelay").offset;
constexpr int kModeOffset = FieldOf("mode").offset;
constexpr int kSubsystemOffset = FieldOf("subsystem").offset;
// Five u16 flag masks from here (alarm, 24h, silent, null a/d, rest SMS), bit i = input i.
constexpr int kMaskOffset = FieldOf("alarm").offset;
constexpr int kMaskCount = 5;
constexpr int kPcoOffset = FieldOf("pcoText").offset;  // PCO SMS texts
constexpr int kPcoSize = FieldOf("pcoText").size;

constexpr int kModeItems = ItemCount(FieldOf("mode").items);
constexpr int kSubsystemItems = ItemCount(FieldOf("subsystem").items);

// Which of the two message texts the text edits hold.
enum class TextMode { Alarm, Rest };

// Panel address of module `m`.
constexpr uint32_t ModuleAddress(int m) { return kBaseAddress + uint32_t(kModuleSize) * uint32_t(m); }

// Writes the defaults into the whole image (17 modules): names `namePrefix`
// followed by 100·m + i, return-to-rest texts the same name followed by
// `restSuffix`, PCO texts "x". Other bytes are left as they are.
void WriteDefaults(uint8_t* image, const QString& namePrefix, const QString& restSuffix);

}  // namespace wired
