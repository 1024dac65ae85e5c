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
  int timeout = 0;     // ticks the page waits for the answer to one chunk
};

// One transaction of a block transfer.
struct CfgChunk {
  uint32_t address;      // panel address of the first byte
  uint32_t sliceOffset;  // position of those bytes in the block's slice of the file
  uint32_t length;       // bytes
  int timeout = 0;       // ticks the page waits for the answer
};

namespace cfgplan {

constexpr int Timeout(const MemRun& run, CfgDirection direction) {
  return direction == CfgDirection::kWrite ? run.timeouts.write : run.timeouts.read;
}

// A unit no longer than a chunk goes as one frame of its own length.
inline CfgPiece RunPiece(const MemBlock& b, const MemRun& run, int unit, CfgDirection direction) {
  return {run.UnitAddress(unit), uint32_t(run.unitSize), std::min(uint32_t(run.unitSize), b.chunkSize),
          Timeout(run, direction)};
}

}  // namespace cfgplan

// Units a page moves one at a time: the units of the block's runs of several
// units (the wired modules, the mask pairs of the phone numbers, the keypad
// user groups); 0 for a block without them.
inline int CfgUnitCount(CfgSliceIndex block) {
  const MemBlock& b = memmap::kBlocks[block];
  if (b.singleFrame) return 0;
  for (int r = 0; r < b.runCount; ++r)
    if (b.runs[r].count > 1) return b.runs[r].count;
  return 0;
}

// The pieces moved before the units: the runs of a single unit (the number
// list), or the whole block when it has no units.
inline std::vector<CfgPiece> CfgLeadPieces(CfgSliceIndex block, CfgDirection direction) {
  const MemBlock& b = memmap::kBlocks[block];
  const int timeout = cfgplan::Timeout(b.units(), direction);
  std::vector<CfgPiece> pieces;
  if (b.singleFrame) {
    pieces.push_back({b.address, uint32_t(b.size), uint32_t(b.size), timeout});
    return pieces;
  }
  // The panel takes back only the first part of what it reads out.
  const int size = direction == CfgDirection::kWrite ? b.writeSize : b.size;
  if (b.runCount == 1 && b.units().count == 1) {
    pieces.push_back({b.address, uint32_t(size), b.chunkSize, timeout});
    return pieces;
  }
  for (int r = 0; r < b.runCount; ++r)
    if (b.runs[r].count == 1) pieces.push_back(cfgplan::RunPiece(b, b.runs[r], 0, direction));
  return pieces;
}

// The pieces of unit `unit` in the order the page sends them: that unit of
// every run of several units.
inline std::vector<CfgPiece> CfgUnitPieces(CfgSliceIndex block, int unit, CfgDirection direction) {
  const MemBlock& b = memmap::kBlocks[block];
  std::vector<CfgPiece> pieces;
  if (unit < 0 || unit >= CfgUnitCount(block)) return pieces;
  for (int r = 0; r < b.runCount; ++r)
    if (b.runs[r].count > 1) pieces.push_back(cfgplan::RunPiece(b, b.runs[r], unit, direction));
  return pieces;
}

// The pieces of `block` in the order the page sends them: the lead pieces,
// then the units one after the other.
inline std::vector<CfgPiece> CfgPieces(CfgSliceIndex block, CfgDirection direction) {
  std::vector<CfgPiece> pieces = CfgLeadPieces(block, direction);
  for (int i = 0; i < CfgUnitCount(block); ++i)
    for (const CfgPiece& p : CfgUnitPieces(block, i, direction)) pieces.push_back(p);
  return pieces;
}

// The transactions of `pieces` of `block`, in order, with their places in the
// block's slice.
inline std::vector<CfgChunk> CfgChunksOf(CfgSliceIndex block, const std::vector<CfgPiece>& pieces) {
  const uint32_t base = kCfgSlices[block].panelAddress;
  std::vector<CfgChunk> chunks;
  for (const CfgPiece& piece : pieces)
    for (const BlockChunk& c : BlockChunks(piece.address, piece.length, piece.chunkSize))
      chunks.push_back({c.address, c.address - base, c.length, piece.timeout});
  return chunks;
}

// The units of `block` as a page moves them, each with its transactions:
// every lead piece as a unit of its own, then the units one after the other.
// A unit is shown only when all of its transactions went through.
inline std::vector<std::vector<CfgChunk>> CfgUnitChunks(CfgSliceIndex block, CfgDirection direction) {
  std::vector<std::vector<CfgChunk>> units;
  for (const CfgPiece& p : CfgLeadPieces(block, direction)) units.push_back(CfgChunksOf(block, {p}));
  for (int i = 0; i < CfgUnitCount(block); ++i) units.push_back(CfgChunksOf(block, CfgUnitPieces(block, i, direction)));
  return units;
}

// The transactions of `block`, in order, with their places in the slice.
inline std::vector<CfgChunk> CfgChunks(CfgSliceIndex block, CfgDirection direction) {
  return CfgChunksOf(block, CfgPieces(block, direction));
}
