/*
 * Merges a prepared change into a fresh panel image and applies the sides chosen for its
 * conflicts. MergeFields starts from a copy of the panel, so a row nobody writes keeps the panel's
 * value; it walks the field tables block by block, then handles the bytes no field covers, and
 * aligns the shared bytes last. Resolved works on that result later, finding each conflict's bytes
 * again from its block, unit, row and field.
 */
#include "panel/fieldmerge.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "panel/cfglayout.h"
#include "panel/fieldtext.h"
#include "panel/paneltext.h"
#include "panel/rowfields.h"

namespace {

constexpr int kStrConflict = 2300;  // "%1: %2 na ústředně, %3 v připravené změně"

struct Images {
  const uint8_t* base;
  const uint8_t* mine;
  const uint8_t* panel;
  uint8_t* merged;
  std::vector<bool>* covered;  // bytes some field interprets
};

// Row `row` of `f` at image offset `at` takes the result's bytes.
void TakeMine(const Field& f, const uint8_t* mine, uint8_t* merged, int at, int row) {
  // All rows of a bit field share one mask at the same `at`; copying its bytes would carry the
  // neighbours' bits along.
  if (f.kind == FieldKind::kFlagBit)
    PutMaskBit(merged + at, row, MaskBit(mine + at, row));
  else
    std::memcpy(merged + at, mine + at, size_t(f.size));
}

bool SameBytes(const Field& f, const uint8_t* a, const uint8_t* b, int row) {
  if (f.kind == FieldKind::kFlagBit) return MaskBit(a, row) == MaskBit(b, row);
  return std::memcmp(a, b, size_t(f.size)) == 0;
}

void MergeUnit(MemBlockId block, int run, int unit, const Images& im, const DiffOptions& options,
               QList<MergeConflict>* out) {
  const BlockFields& t = FieldsOf(block);
  const int file = memmap::kBlocks[block].fileOffset;
  for (const Field& f : t.fields) {
    if (f.run != run) continue;
    for (int row = 0; row < f.count; ++row) {
      const int at = file + t.OffsetOf(f, unit, row);
      // Marked even when the row ends as a conflict, so the byte pass in MergeFields can't mix
      // single bytes of the result into it. A bit field marks its whole mask, so bits beyond its
      // rows stay as the panel has them.
      for (int i = 0; i < f.size; ++i) (*im.covered)[size_t(at + i)] = true;
      const uint8_t* base = im.base + at;
      const uint8_t* mine = im.mine + at;
      const uint8_t* panel = im.panel + at;
      // Exact bytes are compared first: the result then goes in even where it differs from the
      // base only in bytes that don't show, such as those after a text's first zero.
      if (SameBytes(f, base, panel, row)) {
        TakeMine(f, im.mine, im.merged, at, row);
        continue;
      }
      if (SameValue(f, base, mine, row)) continue;  // the change leaves it alone
      // By now the panel's bytes differ from the base's and the change is a real one. If it takes
      // an exit delay from 20 to 30 and the panel reads 30, both sides agree; if the panel reads
      // 25, it is a conflict.
      if (SameValue(f, panel, mine, row) || SameValue(f, panel, base, row)) {
        TakeMine(f, im.mine, im.merged, at, row);
        continue;
      }
      const bool secret = f.kind == FieldKind::kSecret;
      const bool masked = secret && !options.showSecrets;
      out->append({block, unit, row, &f, FullLabel(block, f, unit, row),
                   masked ? MaskedText() : ValueText(f, panel, row, false),
                   masked ? MaskedText() : ValueText(f, mine, row, false), secret});
    }
  }
}

// Block by block, in a block the single-unit runs first, then unit by unit:
// the comparison list's order.
void MergeBlock(MemBlockId block, const Images& im, const DiffOptions& options, QList<MergeConflict>* out) {
  const MemBlock& m = memmap::kBlocks[block];
  int units = 0;
  for (int r = 0; r < m.runCount; ++r) {
    if (m.runs[r].count == 1)
      MergeUnit(block, r, 0, im, options, out);
    else
      units = std::max(units, m.runs[r].count);
  }
  for (int u = 0; u < units; ++u)
    for (int r = 0; r < m.runCount; ++r)
      if (m.runs[r].count > 1 && u < m.runs[r].count) MergeUnit(block, r, u, im, options, out);
}

// Where two slices hold the same panel bytes, both get the bytes of the one
// whose merge changed them; the later slice's when both did.
void AlignSharedBytes(const uint8_t* panel, uint8_t* merged) {
  for (int e = 0; e < kCfgSliceCount; ++e)
    for (int l = e + 1; l < kCfgSliceCount; ++l) {
      const CfgSlice& se = kCfgSlices[e];
      const CfgSlice& sl = kCfgSlices[l];
      // The overlap in panel addresses, then its place in each slice's part of the file: slices at
      // 0x100 and 0x120, both 0x40 long, share 0x120 to 0x13F, which lies 0x20 into the first and
      // at the start of the second.
      const uint32_t lo = std::max(se.panelAddress, sl.panelAddress);
      const uint32_t hi = std::min(se.panelAddress + uint32_t(se.size), sl.panelAddress + uint32_t(sl.size));
      if (lo >= hi) continue;
      const size_t n = hi - lo;
      const int atE = se.fileOffset + int(lo - se.panelAddress);
      const int atL = sl.fileOffset + int(lo - sl.panelAddress);
      const bool laterChanged = std::memcmp(merged + atL, panel + atL, n) != 0;
      const bool earlierChanged = std::memcmp(merged + atE, panel + atE, n) != 0;
      // The overlap is compared and copied as one piece, so a single changed byte decides for all
      // of it. With no change on either side the later slice's bytes are still copied over the
      // earlier one's.
      if (earlierChanged && !laterChanged)
        std::memcpy(merged + atL, merged + atE, n);
      else
        std::memcpy(merged + atE, merged + atL, n);
    }
}

const uint8_t* Bytes(const QByteArray& image) { return reinterpret_cast<const uint8_t*>(image.constData()); }

}  // namespace

FieldMerge MergeFields(const QByteArray& base, const QByteArray& mine, const QByteArray& panel,
                       const DiffOptions& options) {
  FieldMerge out;
  if (base.size() < kCfgFileSize || mine.size() < kCfgFileSize || panel.size() < kCfgFileSize) return out;
  // data() below detaches this copy from `panel`, so the merge writes to its own buffer while
  // im.panel keeps the unmerged bytes the comparisons need.
  out.image = panel.left(kCfgFileSize);
  std::vector<bool> covered(size_t(kCfgFileSize), false);
  const Images im{Bytes(base), Bytes(mine), Bytes(panel), reinterpret_cast<uint8_t*>(out.image.data()), &covered};
  for (int b = 0; b < kFieldBlockCount; ++b) MergeBlock(static_cast<MemBlockId>(b), im, options, &out.conflicts);
  for (int i = 0; i < kCfgFileSize; ++i)
    if (!covered[size_t(i)] && im.panel[i] == im.base[i]) im.merged[i] = im.mine[i];
  AlignSharedBytes(im.panel, im.merged);
  return out;
}

QByteArray Resolved(const FieldMerge& merge, const QByteArray& mine, const QList<MergeSide>& sides) {
  QByteArray image = merge.image;
  if (!merge.ok() || mine.size() < kCfgFileSize) return image;
  // The panel's bytes, as the merge started from them, to align the shared
  // bytes again.
  const QByteArray before = image;
  auto* merged = reinterpret_cast<uint8_t*>(image.data());
  for (qsizetype i = 0; i < merge.conflicts.size() && i < sides.size(); ++i) {
    if (sides[i] != MergeSide::kMine) continue;
    const MergeConflict& c = merge.conflicts[i];
    const int at = memmap::kBlocks[c.block].fileOffset + FieldsOf(c.block).OffsetOf(*c.field, c.unit, c.row);
    TakeMine(*c.field, Bytes(mine), merged, at, c.row);
  }
  AlignSharedBytes(Bytes(before), merged);
  return image;
}

QByteArray Resolved(const FieldMerge& merge, const QByteArray& mine, MergeSide side) {
  return Resolved(merge, mine, QList<MergeSide>(merge.conflicts.size(), side));
}

// Does nothing when either image is too short; unit and row aren't checked. Bytes shared with
// another block can differ afterwards, until AlignSharedBytes is called.
void CopyFieldRow(MemBlockId block, const Field& field, int unit, int row, const QByteArray& from, QByteArray* to) {
  if (from.size() < kCfgFileSize || to->size() < kCfgFileSize) return;
  const int at = memmap::kBlocks[block].fileOffset + FieldsOf(block).OffsetOf(field, unit, row);
  TakeMine(field, Bytes(from), reinterpret_cast<uint8_t*>(to->data()), at, row);
}

void AlignSharedBytes(const QByteArray& before, QByteArray* image) {
  if (before.size() < kCfgFileSize || image->size() < kCfgFileSize) return;
  AlignSharedBytes(Bytes(before), reinterpret_cast<uint8_t*>(image->data()));
}

QString ConflictText(const MergeConflict& c) {
  // The three-argument arg() fills the places in one pass, so a "%2" inside a name from the panel
  // isn't taken for a place.
  return PanelStr(kStrConflict).arg(c.label, c.panelText, c.mineText);
}
