// The field tables themselves, one per block of a *.cfg file, in wire order
// (see panel/fields.h). They are constant expressions, so that the block
// layouts in panel/*block.h take their offsets and sizes from here:
// `Named(kWired, "pulse").offset`.
#pragma once

#include <span>
#include <string_view>

#include "panel/fields.h"

namespace fieldtables {

using K = FieldKind;
using I = FieldItems;

// Basic settings: one row. Byte 23 is not used by the page.
inline constexpr Field kBasic[] = {
    {"systemSms", 63, 0, 0, K::kFlagByte, 1, 1, 1},
    {"returnSms", 64, 0, 1, K::kFlagByte, 1, 1, 1},
    {"ledMode", 65, 0, 2, K::kCombo, 1, 1, 1, I::kLedMode},
    {"pcoSms", 72, 0, 3, K::kFlagByte, 1, 1, 1},
    {"activationSms", 74, 0, 4, K::kFlagByte, 1, 1, 1},
    {"activateAll", 77, 0, 5, K::kFlagByte, 1, 1, 1},
    {"pcoNumber", 71, 0, 6, K::kText, 16, 1, 16, I::kNone, 0, true},
    {"keypads", 76, 0, 22, K::kZoneList, 1, 1, 1, I::kNone, 1},
    {"modules", 75, 0, 24, K::kZoneList, 2, 1, 2, I::kNone, 1},
};

// One module of wired inputs, 16 rows.
inline constexpr Field kWired[] = {
    {"name", 282, 0, 0, K::kText, 64, 16, 64},
    {"restText", 102, 0, 1024, K::kText, 64, 16, 64},
    {"pulse", 84, 0, 2048, K::kU16, 2, 16, 2},
    {"entryDelay", 85, 0, 2080, K::kU16, 2, 16, 2},
    {"mode", 86, 0, 2112, K::kCombo, 1, 16, 1, I::kWiredMode},
    {"subsystem", 87, 0, 2128, K::kCombo, 1, 16, 1, I::kWiredSubsystem},
    {"alarm", 88, 0, 2144, K::kFlagBit, 2, 16, 0},
    {"h24", 89, 0, 2146, K::kFlagBit, 2, 16, 0},
    {"silent", 90, 0, 2148, K::kFlagBit, 2, 16, 0},
    {"nullAd", 91, 0, 2150, K::kFlagBit, 2, 16, 0},
    {"restSms", 92, 0, 2152, K::kFlagBit, 2, 16, 0},
    {"pcoText", 83, 0, 2154, K::kText, 16, 16, 16},
};

// One group of wireless inputs, 16 rows. Bytes 0x4C8-0x4C9 and the last six
// bytes of a group are not used by the page.
inline constexpr Field kWireless[] = {
    {"name", 282, 0, 0x000, K::kText, 64, 16, 64},
    {"entryDelay", 112, 0, 0x400, K::kU16, 2, 16, 2},
    {"mode", 113, 0, 0x420, K::kCombo, 1, 16, 1, I::kWirelessMode},
    {"subsystem", 114, 0, 0x430, K::kCombo, 1, 16, 1, I::kWirelessSubsystem},
    {"code", 115, 0, 0x440, K::kDetectorCode, 8, 16, 8},
    {"alarm", 116, 0, 0x4C0, K::kFlagBit, 2, 16, 0},
    {"h24", 117, 0, 0x4C2, K::kFlagBit, 2, 16, 0},
    {"silent", 118, 0, 0x4C4, K::kFlagBit, 2, 16, 0},
    {"nullAd", 283, 0, 0x4C6, K::kFlagBit, 2, 16, 0},
    {"pcoText", 111, 0, 0x4CA, K::kText, 16, 16, 16},
};

// The two relay outputs. Bytes 64-511, 516-543 and 554-563 are not used by
// the page.
inline constexpr Field kOutputs[] = {
    {"name", 282, 0, 0, K::kText, 32, 2, 32, I::kNone, 0, true},
    {"onTime", 141, 0, 512, K::kU16, 2, 2, 2},
    {"alarm", 142, 0, 544, K::kFlagBit, 2, 2, 0},
    {"activationBeep", 143, 0, 546, K::kFlagBit, 2, 2, 0},
    {"subsystem0Active", 144, 0, 548, K::kFlagBit, 2, 2, 0},
    {"warning", 145, 0, 550, K::kFlagBit, 2, 2, 0},
    {"ringSwitch", 146, 0, 552, K::kFlagBit, 2, 2, 0},
};

// The number list (256 rows), then per module address the ring and SMS zone
// masks of the 256 numbers.
inline constexpr Field kNumbers[] = {
    {"number", 279, 0, 0x0000, K::kPhoneNumber, 24, 256, 24},
    {"ringLength", 171, 0, 0x1800, K::kU16, 2, 256, 2},
    {"activation", 173, 0, 0x1A00, K::kCombo, 1, 256, 1, I::kActivation},
    {"ringCount", 172, 0, 0x1B00, K::kU8, 1, 256, 1},
    {"systemSms", 198, 0, 0x1C00, K::kFlagByte, 1, 256, 1},
    {"ringZones", 169, 1, 0, K::kZoneList, 2, 256, 2},
    {"smsZones", 170, 2, 0, K::kZoneList, 2, 256, 2},
};

// The 64 subsystems. The reserved area (0x1188-0x1307) is not interpreted;
// the activation states are read only (a write never carries them).
inline constexpr Field kSubsystems[] = {
    {"name", 282, 0, 0x0000, K::kText, 64, 64, 64},
    {"exitDelay", 212, 0, 0x1000, K::kU16, 2, 64, 2},
    {"programFrom", 215, 0, 0x1080, K::kProgramTime, 2, 64, 2},
    {"programTo", 216, 0, 0x1100, K::kProgramTime, 2, 64, 2},
    {"programEnabled", 217, 0, 0x1180, K::kFlagBit, 8, 64, 0},
    {"active", 213, 0, 0x1308, K::kFlagByte, 1, 64, 1},
};

// Per group of 16 keypad users: names, subsystems, codes.
inline constexpr Field kKeypad[] = {
    {"name", 282, 0, 0, K::kText, 32, 16, 32},
    {"subsystem", 251, 1, 0, K::kCombo, 1, 16, 1, I::kKeypadSubsystem},
    {"code", 37, 2, 0, K::kSecret, 8, 16, 8},
};

// The field of `table` named `name`; a name the table lacks does not compile
// where a constant is required.
constexpr const Field& Named(std::span<const Field> table, std::string_view name) {
  for (const Field& f : table)
    if (name == f.name) return f;
  throw "no such field";
}

}  // namespace fieldtables
