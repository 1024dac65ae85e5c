// Layout of the wired inputs image: 17 module blocks of 2410 bytes, a copy of
// the panel's memory from 0x1000. Row i of the page is input i of a module.
// The values of a row move through panel/fieldvalue.h.
#pragma once

#include <QString>
#include <cstdint>

#include "panel/memorymap.h"

namespace wired {

constexpr int kModules = memmap::kWired.units().count;
constexpr int kRows = 16;
constexpr int kModuleSize = memmap::kWired.units().unitSize;
constexpr uint32_t kBaseAddress = memmap::kWired.address;

constexpr int kNameOffset = 0;     // 16 x 64: input names (alarm texts)
constexpr int kRestOffset = 1024;  // 16 x 64: return-to-rest texts
constexpr int kTextSize = 64;
constexpr int kPulseOffset = 2048;  // 16 x u16: minimum pulse length
constexpr int kDelayOffset = 2080;  // 16 x u16: entry delay
constexpr int kModeOffset = 2112;   // 16 x u8: input mode
constexpr int kSubsystemOffset = 2128;  // 16 x u8: subsystem
constexpr int kMaskOffset = 2144;   // 5 x u16 flag masks, bit i = input i
constexpr int kMaskCount = 5;       // alarm, 24h, silent, null a/d, rest SMS
constexpr int kPcoOffset = 2154;    // 16 x 16: PCO SMS texts
constexpr int kPcoSize = 16;

constexpr int kModeItems = 7;        // "sepnutí" ... "akt/deakt impulsem"
constexpr int kSubsystemItems = 65;  // "0" ... "63", "všechny"

// Which of the two message texts the text edits hold.
enum class TextMode { Alarm, Rest };

// Panel address of module `m`.
constexpr uint32_t ModuleAddress(int m) { return kBaseAddress + uint32_t(kModuleSize) * uint32_t(m); }

// Writes the defaults into the whole image (17 modules): names `namePrefix`
// followed by 100·m + i, return-to-rest texts the same name followed by
// `restSuffix`, PCO texts "x". Other bytes are left as they are.
void WriteDefaults(uint8_t* image, const QString& namePrefix, const QString& restSuffix);

}  // namespace wired
