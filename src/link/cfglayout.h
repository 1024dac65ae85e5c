// Layout of a *.cfg settings file: seven block images one after the other,
// no header, 91872 bytes in all. Each slice is the panel's memory from its
// base address on, byte for byte; the wired, wireless, numbers and keypad
// slices are contiguous areas of the panel's memory even though the pages
// move them in pieces.
#pragma once

#include <array>
#include <cstdint>

struct CfgSlice {
  const char* name;
  int fileOffset;
  int size;
  uint32_t panelAddress;
};

enum CfgSliceIndex {
  kCfgBasic = 0,
  kCfgWired,
  kCfgWireless,
  kCfgOutputs,
  kCfgNumbers,
  kCfgSubsystems,
  kCfgKeypad,
  kCfgSliceCount,
};

inline constexpr std::array<CfgSlice, kCfgSliceCount> kCfgSlices = {{
    {"basic", 0, 26, 0x0},
    {"wired inputs", 26, 40970, 0x1000},
    {"wireless inputs", 40996, 5952, 0x1B000},
    {"outputs", 46948, 564, 0xB000},
    {"phone numbers", 47512, 28928, 0x11000},
    {"subsystems", 76440, 4936, 0x19000},
    {"keypad users", 81376, 10496, 0x22000},
}};

inline constexpr int kCfgFileSize = 91872;
// A write of the subsystems block sends only its first 4872 bytes.
inline constexpr int kSubsystemsWriteSize = 4872;

static_assert(kCfgSlices[kCfgKeypad].fileOffset + kCfgSlices[kCfgKeypad].size == kCfgFileSize);
