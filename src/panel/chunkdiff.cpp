#include "panel/chunkdiff.h"

#include <algorithm>
#include <cstring>

namespace {

bool Overlap(const CfgChunk& x, const CfgChunk& y) {
  return x.address < y.address + y.length && y.address < x.address + x.length;
}

}  // namespace

std::vector<CfgChunk> ChangedChunks(CfgSliceIndex block, const uint8_t* a, const uint8_t* b) {
  std::vector<CfgChunk> out;
  for (const CfgChunk& c : CfgChunks(block, CfgDirection::kWrite))
    if (std::memcmp(a + c.sliceOffset, b + c.sliceOffset, c.length) != 0) out.push_back(c);
  return out;
}

CfgChunkPlan FullWritePlan() {
  CfgChunkPlan plan;
  for (int b = 0; b < kCfgSliceCount; ++b) plan[b] = CfgChunks(static_cast<CfgSliceIndex>(b), CfgDirection::kWrite);
  return plan;
}

CfgChunkPlan ChangedPlan(const QByteArray& oldImage, const QByteArray& newImage) {
  CfgChunkPlan plan;
  if (oldImage.size() < kCfgFileSize || newImage.size() < kCfgFileSize) return plan;
  const auto* a = reinterpret_cast<const uint8_t*>(oldImage.constData());
  const auto* b = reinterpret_cast<const uint8_t*>(newImage.constData());
  for (int s = 0; s < kCfgSliceCount; ++s) {
    const uint32_t at = uint32_t(kCfgSlices[s].fileOffset);
    for (const CfgChunk& c : CfgChunks(static_cast<CfgSliceIndex>(s), CfgDirection::kWrite)) {
      bool keep = std::memcmp(a + at + c.sliceOffset, b + at + c.sliceOffset, c.length) != 0;
      // Bytes an earlier block's chosen chunk writes too.
      for (int earlier = 0; earlier < s && !keep; ++earlier)
        keep = std::any_of(plan[earlier].begin(), plan[earlier].end(),
                           [&c](const CfgChunk& o) { return Overlap(o, c); });
      if (keep) plan[s].push_back(c);
    }
  }
  return plan;
}

int ChunkCount(const CfgChunkPlan& plan) {
  int n = 0;
  for (const auto& chunks : plan) n += int(chunks.size());
  return n;
}
