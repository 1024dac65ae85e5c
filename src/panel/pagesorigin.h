// Where the pages' data last came from or went to: the bytes of a whole
// *.cfg image as the pages showed them after a settings file was loaded or
// saved or the whole panel was read, with every chunk read from the panel
// or written to it since then put in its place. What the pages show now and
// differs from it are the person's edits that are neither in the panel nor
// in a file (closing the window asks before they go).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <span>
#include <vector>

#include "panel/cfglayout.h"
#include "panel/knownpanel.h"

class PagesOrigin {
 public:
  // The pages show `cfgImage` (kCfgFileSize bytes) and it is in a file or
  // in the panel.
  void SetAll(const QByteArray& cfgImage);
  // The panel holds `bytes` from `address` on: read from it, or written to
  // it and accepted.
  void Record(uint32_t address, std::span<const uint8_t> bytes) { since_.Record(address, bytes); }

  // The blocks of `shown` (what the pages would store now) that differ from
  // where their data came from, in file order.
  std::vector<CfgSliceIndex> EditedBlocks(const QByteArray& shown) const;

 private:
  QByteArray base_ = QByteArray(kCfgFileSize, '\0');
  KnownPanel since_;
};
