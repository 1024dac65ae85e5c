// How each block of a *.cfg file travels between the panel and the program:
// the pieces its page reads and writes, each cut into transactions of at most
// the piece's chunk size. Backup and restore of the whole panel follow these
// plans so that the panel sees the same requests as from the pages.
//
// Every slice of the file is the panel's memory contiguous from the slice's
// base address, so a piece's place in the slice is its address minus that
// base.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "panel/cfglayout.h"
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

// The pieces of `block` in the order the page sends them: the block's units
// one after the other, and for a block in several runs unit i of every run
// before unit i + 1, after the runs of a single unit (the number list).
inline std::vector<CfgPiece> CfgPieces(CfgSliceIndex block, CfgDirection direction) {
  const MemBlock& b = memmap::kBlocks[block];
  std::vector<CfgPiece> pieces;
  if (b.singleFrame) {
    pieces.push_back({b.address, uint32_t(b.size), uint32_t(b.size)});
    return pieces;
  }
  // The panel takes back only the first part of what it reads out.
  const int size = direction == CfgDirection::kWrite ? b.writeSize : b.size;
  if (b.runCount == 1 && b.units().count == 1) {
    pieces.push_back({b.address, uint32_t(size), b.chunkSize});
    return pieces;
  }
  // A unit no longer than a chunk goes as one frame of its own length.
  const auto piece = [&b](uint32_t address, int length) {
    return CfgPiece{address, uint32_t(length), std::min(uint32_t(length), b.chunkSize)};
  };
  int units = 0;
  for (int r = 0; r < b.runCount; ++r) {
    const MemRun& run = b.runs[r];
    if (run.count == 1)
      pieces.push_back(piece(run.address, run.unitSize));
    else
      units = run.count;
  }
  for (int i = 0; i < units; ++i)
    for (int r = 0; r < b.runCount; ++r) {
      const MemRun& run = b.runs[r];
      if (run.count > 1) pieces.push_back(piece(run.UnitAddress(i), run.unitSize));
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
