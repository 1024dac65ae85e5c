// How each block of a *.cfg file travels between the panel and the program:
// the pieces its page reads and writes, each cut into transactions of at most
// the piece's chunk size. Backup and restore of the whole panel follow these
// plans so that the panel sees the same requests as from the pages.
//
// Every slice of the file is the panel's memory contiguous from the slice's
// base address, so a piece's place in the slice is its address minus that
// base.
#pragma once

#include <cstdint>
#include <vector>

#include "link/cfglayout.h"
#include "link/chunks.h"

enum class CfgDirection { kRead, kWrite };

struct CfgPiece {
  uint32_t address;    // panel address of the piece's first byte
  uint32_t length;     // bytes
  uint32_t chunkSize;  // largest transaction; the piece's length for a single frame
};

// One transaction of a block transfer.
struct CfgChunk {
  uint32_t address;      // panel address of the first byte
  uint32_t sliceOffset;  // position of those bytes in the block's slice of the file
  uint32_t length;       // bytes
};

namespace cfgplan {

inline constexpr uint32_t kWiredModules = 17;
inline constexpr uint32_t kWiredModuleSize = 2410;
inline constexpr uint32_t kWirelessGroups = 4;
inline constexpr uint32_t kWirelessGroupSize = 1488;
// The number list, then per module address the two halves of its zone masks.
inline constexpr uint32_t kNumberListSize = 7424;
inline constexpr uint32_t kMaskModules = 21;
inline constexpr uint32_t kMaskPartSize = 512;
inline constexpr uint32_t kMaskFirstPart = 0x12D00;
inline constexpr uint32_t kMaskSecondPart = 0x15700;
// Per user group: the users, their flags and their names.
inline constexpr uint32_t kKeypadGroups = 16;
inline constexpr uint32_t kKeypadUsersSize = 512;
inline constexpr uint32_t kKeypadFlagsAddress = 0x24000;
inline constexpr uint32_t kKeypadFlagsSize = 16;
inline constexpr uint32_t kKeypadNamesAddress = 0x24100;
inline constexpr uint32_t kKeypadNamesSize = 128;

}  // namespace cfgplan

// The pieces of `block` in the order the page sends them.
inline std::vector<CfgPiece> CfgPieces(CfgSliceIndex block, CfgDirection direction) {
  using namespace cfgplan;
  const CfgSlice& slice = kCfgSlices[block];
  const uint32_t base = slice.panelAddress;
  std::vector<CfgPiece> pieces;
  switch (block) {
    case kCfgBasic:
      pieces.push_back({base, uint32_t(slice.size), kBlockChunkSize});
      break;
    case kCfgWired:
      for (uint32_t m = 0; m < kWiredModules; ++m)
        pieces.push_back({base + kWiredModuleSize * m, kWiredModuleSize, kBlockChunkSize});
      break;
    case kCfgWireless:
      for (uint32_t g = 0; g < kWirelessGroups; ++g)
        pieces.push_back({base + kWirelessGroupSize * g, kWirelessGroupSize, kBlockChunkSize});
      break;
    case kCfgOutputs:
      // The one block that goes as a single frame longer than a chunk.
      pieces.push_back({base, uint32_t(slice.size), uint32_t(slice.size)});
      break;
    case kCfgNumbers:
      pieces.push_back({base, kNumberListSize, kBlockChunkSize});
      for (uint32_t a = 0; a < kMaskModules; ++a) {
        pieces.push_back({kMaskFirstPart + kMaskPartSize * a, kMaskPartSize, kMaskPartSize});
        pieces.push_back({kMaskSecondPart + kMaskPartSize * a, kMaskPartSize, kMaskPartSize});
      }
      break;
    case kCfgSubsystems: {
      // The panel takes back only the first part of what it reads out.
      const uint32_t size = direction == CfgDirection::kWrite ? uint32_t(kSubsystemsWriteSize)
                                                              : uint32_t(slice.size);
      pieces.push_back({base, size, kBlockChunkSize});
      break;
    }
    case kCfgKeypad:
      for (uint32_t g = 0; g < kKeypadGroups; ++g) {
        pieces.push_back({base + kKeypadUsersSize * g, kKeypadUsersSize, kKeypadUsersSize});
        pieces.push_back(
            {kKeypadFlagsAddress + kKeypadFlagsSize * g, kKeypadFlagsSize, kKeypadFlagsSize});
        pieces.push_back(
            {kKeypadNamesAddress + kKeypadNamesSize * g, kKeypadNamesSize, kKeypadNamesSize});
      }
      break;
    case kCfgSliceCount:
      break;
  }
  return pieces;
}

// The transactions of `block`, in order, with their places in the slice.
inline std::vector<CfgChunk> CfgChunks(CfgSliceIndex block, CfgDirection direction) {
  const uint32_t base = kCfgSlices[block].panelAddress;
  std::vector<CfgChunk> chunks;
  for (const CfgPiece& piece : CfgPieces(block, direction))
    for (const BlockChunk& c : BlockChunks(piece.address, piece.length, piece.chunkSize))
      chunks.push_back({c.address, c.address - base, c.length});
  return chunks;
}
