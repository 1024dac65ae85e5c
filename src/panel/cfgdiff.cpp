#include "panel/cfgdiff.h"

#include <algorithm>
#include <cstring>

#include "panel/fieldtext.h"
#include "panel/paneltext.h"
#include "panel/rowfields.h"

namespace {

constexpr int kColon = 289;  // ": "
constexpr int kArrow = 290;  // " → "

// Whether row `row` of `f` has the same bytes in both images.
bool SameBytes(const Field& f, const uint8_t* a, const uint8_t* b, int row) {
  if (f.kind == FieldKind::kFlagBit) return MaskBit(a, row) == MaskBit(b, row);
  return std::memcmp(a, b, size_t(f.size)) == 0;
}

void CompareUnit(MemBlockId block, int run, int unit, const uint8_t* a, const uint8_t* b,
                 const DiffOptions& options, QList<FieldDifference>* out) {
  const BlockFields& t = FieldsOf(block);
  for (const Field& f : t.fields) {
    if (f.run != run) continue;
    for (int row = 0; row < f.count; ++row) {
      const int at = t.OffsetOf(f, unit, row);
      if (SameValue(f, a + at, b + at, row)) continue;
      QString textA = ValueText(f, a + at, row, false);
      QString textB = ValueText(f, b + at, row, false);
      const bool secret = f.kind == FieldKind::kSecret;
      if (secret && !options.showSecrets) textA = textB = MaskedText();
      out->append({block, unit, row, &f, FullLabel(block, f, unit, row), textA, textB, secret});
    }
  }
}

void CompareBlock(MemBlockId block, const uint8_t* a, const uint8_t* b, const DiffOptions& options,
                  QList<FieldDifference>* out) {
  const MemBlock& m = memmap::kBlocks[block];
  // Most compares differ in a few blocks: an equal block has no difference.
  if (std::memcmp(a, b, size_t(m.size)) == 0) return;
  int units = 0;
  for (int r = 0; r < m.runCount; ++r) {
    if (m.runs[r].count == 1)
      CompareUnit(block, r, 0, a, b, options, out);
    else
      units = std::max(units, m.runs[r].count);
  }
  for (int u = 0; u < units; ++u)
    for (int r = 0; r < m.runCount; ++r)
      if (m.runs[r].count > 1 && u < m.runs[r].count) CompareUnit(block, r, u, a, b, options, out);
}

const uint8_t* Bytes(const QByteArray& image) { return reinterpret_cast<const uint8_t*>(image.constData()); }

}  // namespace

QList<FieldDifference> Differences(const QByteArray& a, const QByteArray& b, const DiffOptions& options) {
  QList<FieldDifference> out;
  const int fileSize = memmap::FileSize();
  if (a.size() < fileSize || b.size() < fileSize) return out;
  for (int i = 0; i < kFieldBlockCount; ++i) {
    const auto block = static_cast<MemBlockId>(i);
    const int at = memmap::kBlocks[i].fileOffset;
    CompareBlock(block, Bytes(a) + at, Bytes(b) + at, options, &out);
  }
  return out;
}

QList<FieldDifference> BlockDifferences(MemBlockId block, const QByteArray& a, const QByteArray& b,
                                        const DiffOptions& options) {
  QList<FieldDifference> out;
  if (block < 0 || block >= kFieldBlockCount) return out;
  const int size = memmap::kBlocks[block].size;
  if (a.size() < size || b.size() < size) return out;
  CompareBlock(block, Bytes(a), Bytes(b), options, &out);
  return out;
}

bool SameValue(const Field& f, const uint8_t* a, const uint8_t* b, int row) {
  if (SameBytes(f, a, b, row)) return true;
  // Compared in the clear; a secret is masked only where it is shown.
  return ValueText(f, a, row, false) == ValueText(f, b, row, false);
}

QString DifferenceText(const FieldDifference& d) {
  return d.label + PanelStr(kColon) + d.textA + PanelStr(kArrow) + d.textB;
}
