// The panel's memory map: every block of the panel's memory the program
// reads or writes, in one table. Everything else that knows where a block is
// or how long it is (the block layouts in panel/*block.h, the block images,
// the *.cfg file layout and the transfer plans of brenta-cli) takes it from
// here.
//
// A block is tiled by one to three runs of equal units: the wired inputs by
// their 17 modules, the phone numbers by the number list and the two sets of
// per-module zone masks, the keypad users by the names, the subsystem
// bytes and the codes of their 16 groups. A block without units is one run of one unit.
//
// Each run also states how long a page waits for the panel's answer to one
// chunk of it, read and write (ticks of 0.1 s): the page commands and "ulož
// změny" take their time-outs from here.
//
// The wired block's last 10 bytes (0xB000-0xB009) are the first bytes of the
// outputs block: the panel keeps them in both, and both pages move them.
#pragma once

#include <array>
#include <cstdint>

#include "link/chunks.h"

// Ticks a page waits for the answer to one chunk.
struct PageTimeouts {
  int read;
  int write;
};

// `count` units of `unitSize` bytes one after the other from `address`.
struct MemRun {
  const char* name;  // "modules", "groups", "ring masks", ...
  uint32_t address;
  int count;
  int unitSize;
  PageTimeouts timeouts;

  constexpr int size() const { return count * unitSize; }
  constexpr uint32_t UnitAddress(int i) const {
    return address + uint32_t(unitSize) * uint32_t(i);
  }
  // Position of the run in its block.
  constexpr int OffsetIn(uint32_t blockAddress) const { return int(address - blockAddress); }
};

struct MemBlock {
  const char* name;
  uint32_t address;  // panel address of the block's first byte
  int size;          // bytes the panel reads out
  int writeSize;     // bytes a write carries from the block's start
  uint32_t chunkSize;  // largest transaction the block is cut into
  bool singleFrame;  // moved as one frame of the whole block, longer than a chunk or not
  int runCount;      // 1 to 3 runs tile the block
  std::array<MemRun, 3> runs;
  int fileOffset;  // start of the block's slice of a *.cfg file; -1: not in the file

  constexpr bool inFile() const { return fileOffset >= 0; }
  // A slice is the whole block, byte for byte.
  constexpr int fileLength() const { return inFile() ? size : 0; }
  constexpr uint32_t end() const { return address + uint32_t(size); }
  constexpr const MemRun& units() const { return runs[0]; }
};

// Blocks in the order of their slices in a *.cfg file; the counters, which
// are not in the file, last.
enum MemBlockId {
  kMemBasic = 0,
  kMemWired,
  kMemWireless,
  kMemOutputs,
  kMemNumbers,
  kMemSubsystems,
  kMemKeypad,
  kMemCounters,
  kMemBlockCount,
};

namespace memmap {

inline constexpr std::array<MemBlock, kMemBlockCount> kBlocks = {{
    {"basic", 0x0, 26, 26, kBlockChunkSize, false, 1,
     {{{"basic", 0x0, 1, 26, {100, 100}}}}, 0},
    {"wired inputs", 0x1000, 40970, 40970, kBlockChunkSize, false, 1,
     {{{"modules", 0x1000, 17, 2410, {100, 100}}}}, 26},
    {"wireless inputs", 0x1B000, 5952, 5952, kBlockChunkSize, false, 1,
     {{{"groups", 0x1B000, 4, 1488, {30, 100}}}}, 40996},
    {"outputs", 0xB000, 564, 564, kBlockChunkSize, true, 1,
     {{{"outputs", 0xB000, 1, 564, {100, 100}}}}, 46948},
    // The number list, then per module address the two halves of its zone
    // masks (ring, SMS).
    {"phone numbers", 0x11000, 28928, 28928, kBlockChunkSize, false, 3,
     {{{"number list", 0x11000, 1, 7424, {30, 100}},
       {"ring masks", 0x12D00, 21, 512, {100, 100}},
       {"sms masks", 0x15700, 21, 512, {100, 100}}}}, 47512},
    // A write never carries the activation states at the end.
    {"subsystems", 0x19000, 4936, 4872, kBlockChunkSize, false, 1,
     {{{"subsystems", 0x19000, 1, 4936, {30, 30}}}}, 76440},
    // Per user group of 16: the names, the subsystem bytes and the codes.
    {"keypad users", 0x22000, 10496, 10496, kBlockChunkSize, false, 3,
     {{{"names", 0x22000, 16, 512, {100, 100}},
       {"subsystems", 0x24000, 16, 16, {100, 100}},
       {"codes", 0x24100, 16, 128, {100, 100}}}}, 81376},
    {"counters", 0x1D000, 132, 132, kBlockChunkSize, true, 1,
     {{{"counters", 0x1D000, 1, 132, {30, 30}}}}, -1},
}};

inline constexpr const MemBlock& kBasic = kBlocks[kMemBasic];
inline constexpr const MemBlock& kWired = kBlocks[kMemWired];
inline constexpr const MemBlock& kWireless = kBlocks[kMemWireless];
inline constexpr const MemBlock& kOutputs = kBlocks[kMemOutputs];
inline constexpr const MemBlock& kNumbers = kBlocks[kMemNumbers];
inline constexpr const MemBlock& kSubsystems = kBlocks[kMemSubsystems];
inline constexpr const MemBlock& kKeypad = kBlocks[kMemKeypad];
inline constexpr const MemBlock& kCounters = kBlocks[kMemCounters];

// The runs of the blocks cut in more than one.
inline constexpr const MemRun& kNumberList = kNumbers.runs[0];
inline constexpr const MemRun& kRingMasks = kNumbers.runs[1];
inline constexpr const MemRun& kSmsMasks = kNumbers.runs[2];
inline constexpr const MemRun& kKeypadNames = kKeypad.runs[0];
inline constexpr const MemRun& kKeypadSubsystems = kKeypad.runs[1];
inline constexpr const MemRun& kKeypadCodes = kKeypad.runs[2];

// A *.cfg file: the slices one after the other, no header.
constexpr int FileSize() {
  int size = 0;
  for (const MemBlock& b : kBlocks) size += b.fileLength();
  return size;
}

}  // namespace memmap
