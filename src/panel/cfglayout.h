// Layout of a *.cfg settings file: seven block images one after the other,
// no header. Each slice is the panel's memory from its base address on, byte
// for byte; the wired, wireless, numbers and keypad slices are contiguous
// areas of the panel's memory even though the pages move them in pieces.
// Places and sizes come from the memory map (panel/memorymap.h).
#pragma once

#include <array>
#include <cstdint>

#include "panel/memorymap.h"

struct CfgSlice {
  const char* name;
  int fileOffset;
  int size;
  uint32_t panelAddress;
};

// The slices in file order; the same order as the memory map's blocks.
enum CfgSliceIndex {
  kCfgBasic = kMemBasic,
  kCfgWired = kMemWired,
  kCfgWireless = kMemWireless,
  kCfgOutputs = kMemOutputs,
  kCfgNumbers = kMemNumbers,
  kCfgSubsystems = kMemSubsystems,
  kCfgKeypad = kMemKeypad,
  kCfgSliceCount,
};

namespace cfgplan {

constexpr std::array<CfgSlice, kCfgSliceCount> FileSlices() {
  std::array<CfgSlice, kCfgSliceCount> slices{};
  for (int i = 0; i < kCfgSliceCount; ++i) {
    const MemBlock& b = memmap::kBlocks[i];
    slices[i] = {b.name, b.fileOffset, b.fileLength(), b.address};
  }
  return slices;
}

}  // namespace cfgplan

inline constexpr std::array<CfgSlice, kCfgSliceCount> kCfgSlices = cfgplan::FileSlices();

inline constexpr int kCfgFileSize = memmap::FileSize();
// A write of the subsystems block sends only its first part.
inline constexpr int kSubsystemsWriteSize = memmap::kSubsystems.writeSize;

static_assert(kCfgSlices[kCfgKeypad].fileOffset + kCfgSlices[kCfgKeypad].size == kCfgFileSize);
