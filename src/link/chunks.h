// How a block of the panel's memory is cut into transactions: chunk k covers
// the block's bytes from offset maxChunk·k on, at the block's address plus
// that offset, and is maxChunk bytes long except for the last one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

constexpr uint32_t kBlockChunkSize = 512;

struct BlockChunk {
  uint32_t address;  // panel address of the chunk's first byte
  uint32_t offset;   // position of the chunk in the block
  uint32_t length;   // 1 to maxChunk bytes
};

// Chunks covering `length` bytes from `address`; none for an empty block or a
// maxChunk of 0. Addresses wrap like the 32-bit address field they go into.
inline std::vector<BlockChunk> BlockChunks(uint32_t address, uint32_t length,
                                           uint32_t maxChunk = kBlockChunkSize) {
  std::vector<BlockChunk> chunks;
  if (maxChunk == 0) return chunks;
  chunks.reserve(length / maxChunk + 1);
  for (uint32_t offset = 0; offset < length;) {
    const uint32_t n = std::min(maxChunk, length - offset);
    chunks.push_back({static_cast<uint32_t>(address + offset), offset, n});
    if (length - offset == n) break;  // last chunk; avoids wrapping `offset`
    offset += n;
  }
  return chunks;
}
