/*
 * Compares the shown bytes, block by block, with a base image overlaid by the chunks recorded
 * since.
 */
#include "panel/pagesorigin.h"

void PagesOrigin::SetAll(const QByteArray& cfgImage) {
  base_ = cfgImage.left(kCfgFileSize);
  if (base_.size() < kCfgFileSize) base_.append(QByteArray(kCfgFileSize - base_.size(), '\0'));
  // Chunks recorded earlier would otherwise cover the new base.
  since_.Forget();
}

std::vector<CfgSliceIndex> PagesOrigin::EditedBlocks(const QByteArray& shown) const {
  const QByteArray origin = since_.Over(base_);
  std::vector<CfgSliceIndex> edited;
  for (int b = 0; b < kCfgSliceCount; ++b) {
    const CfgSlice& s = kCfgSlices[b];
    // sliced() needs the whole range present, so a block cut short counts as edited.
    if (shown.size() < s.fileOffset + s.size) {
      edited.push_back(CfgSliceIndex(b));
      continue;
    }
    if (QByteArrayView(shown).sliced(s.fileOffset, s.size) != QByteArrayView(origin).sliced(s.fileOffset, s.size))
      edited.push_back(CfgSliceIndex(b));
  }
  return edited;
}
