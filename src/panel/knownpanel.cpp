#include "panel/knownpanel.h"

#include <algorithm>
#include <cstring>

#include "panel/chunkdiff.h"

KnownPanel::KnownPanel() {
  for (int b = 0; b < kCfgSliceCount; ++b) {
    bytes_[b].assign(size_t(kCfgSlices[b].size), 0);
    known_[b].assign(size_t(kCfgSlices[b].size), 0);
  }
}

void KnownPanel::Record(uint32_t address, std::span<const uint8_t> bytes) {
  const uint64_t end = uint64_t(address) + bytes.size();
  for (int b = 0; b < kCfgSliceCount; ++b) {
    const uint64_t base = kCfgSlices[b].panelAddress;
    const uint64_t sliceEnd = base + uint64_t(kCfgSlices[b].size);
    const uint64_t from = std::max<uint64_t>(address, base);
    const uint64_t to = std::min<uint64_t>(end, sliceEnd);
    for (uint64_t a = from; a < to; ++a) {
      const size_t at = size_t(a - base);
      bytes_[b][at] = bytes[size_t(a - address)];
      if (!known_[b][at]) {
        known_[b][at] = 1;
        ++knownCount_;
      }
    }
  }
}

void KnownPanel::Forget() {
  for (int b = 0; b < kCfgSliceCount; ++b) {
    std::fill(bytes_[b].begin(), bytes_[b].end(), 0);
    std::fill(known_[b].begin(), known_[b].end(), 0);
  }
  knownCount_ = 0;
  imei_.clear();
  firmware_.clear();
}

QByteArray KnownPanel::Over(const QByteArray& cfgImage) const {
  QByteArray image = cfgImage;
  for (int b = 0; b < kCfgSliceCount; ++b) {
    const int offset = kCfgSlices[b].fileOffset;
    const int n = int(std::min<qsizetype>(qsizetype(bytes_[b].size()), image.size() - offset));
    for (int i = 0; i < n; ++i)
      if (known_[b][size_t(i)]) image[offset + i] = char(bytes_[b][size_t(i)]);
  }
  return image;
}

bool KnownPanel::Knows(uint32_t address, uint32_t length) const {
  if (length == 0) return true;
  const uint64_t end = uint64_t(address) + length;
  for (int b = 0; b < kCfgSliceCount; ++b) {
    const uint64_t base = kCfgSlices[b].panelAddress;
    if (address < base || end > base + uint64_t(kCfgSlices[b].size)) continue;
    const auto first = known_[b].begin() + (address - base);
    return std::all_of(first, first + length, [](uint8_t k) { return k != 0; });
  }
  return false;
}

namespace {

// Calls f(earlier, later, from, to) for every panel address range [from, to)
// that slice `later` shares with an earlier slice.
template <class F>
void ForSharedRanges(F f) {
  for (int later = 1; later < kCfgSliceCount; ++later) {
    const CfgSlice& l = kCfgSlices[later];
    for (int earlier = 0; earlier < later; ++earlier) {
      const CfgSlice& e = kCfgSlices[earlier];
      const uint32_t from = std::max(l.panelAddress, e.panelAddress);
      const uint32_t to = std::min(l.panelAddress + uint32_t(l.size), e.panelAddress + uint32_t(e.size));
      if (from < to) f(e, l, from, to);
    }
  }
}

}  // namespace

QByteArray AsWritten(const QByteArray& cfgImage) {
  QByteArray out = cfgImage;
  if (out.size() < kCfgFileSize) return out;
  ForSharedRanges([&](const CfgSlice& e, const CfgSlice& l, uint32_t from, uint32_t to) {
    std::memcpy(out.data() + e.fileOffset + (from - e.panelAddress),
                cfgImage.constData() + l.fileOffset + (from - l.panelAddress), to - from);
  });
  return out;
}

ChangesPlan PlanChanges(const KnownPanel& known, const QByteArray& cfgImage) {
  ChangesPlan plan;
  if (cfgImage.size() < kCfgFileSize) return plan;
  const QByteArray image = AsWritten(cfgImage);
  const auto* bytes = reinterpret_cast<const uint8_t*>(image.constData());
  for (int s = 0; s < kCfgSliceCount; ++s) {
    const auto block = static_cast<CfgSliceIndex>(s);
    const CfgSlice& slice = kCfgSlices[s];
    const uint8_t* shown = bytes + slice.fileOffset;
    // The panel's bytes where known, the shown ones elsewhere: only known
    // bytes can differ. Bytes a later block decides differ only there: its
    // chunk is the one to write for them.
    std::vector<uint8_t> panel(shown, shown + slice.size);
    const std::span<const uint8_t> knownBytes = known.Block(block);
    for (int i = 0; i < slice.size; ++i)
      if (known.Known(block, i)) panel[size_t(i)] = knownBytes[size_t(i)];
    ForSharedRanges([&](const CfgSlice& e, const CfgSlice&, uint32_t from, uint32_t to) {
      if (&e != &slice) return;
      std::memcpy(panel.data() + (from - e.panelAddress), shown + (from - e.panelAddress), to - from);
    });
    const std::vector<CfgChunk> changed = ChangedChunks(block, panel.data(), shown);
    for (const CfgChunk& c : CfgChunks(block, CfgDirection::kWrite)) {
      if (!known.Knows(c.address, c.length)) {
        ++plan.skipped;
        continue;
      }
      if (std::any_of(changed.begin(), changed.end(), [&c](const CfgChunk& x) { return x.address == c.address; }))
        plan.write.push_back({block, c});
    }
  }
  return plan;
}
