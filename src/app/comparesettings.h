// Button "porovnej": the configuration the pages show against a settings
// file the user picks, or against what was last read from the panel in this
// run; the differences go to the comparison window (app/comparedialog.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "panel/memorymap.h"

class CBrentaDlg;

// What was read from the panel in this run, in the shape of a *.cfg file:
// every part a page read whole, byte for byte as the panel sent it, and
// which bytes those are. Parts never read are not known.
class LastReadImage {
 public:
  // `length` bytes from panel `address` of `block` (a part of the block);
  // blocks outside the *.cfg file (the counters) are not kept.
  void Take(MemBlockId block, uint32_t address, const uint8_t* bytes, int length);

  // Whether anything was read yet.
  bool empty() const { return !any_; }

  // `shown` (a whole *.cfg image) with every byte read from the panel
  // replaced by the panel's byte: the parts never read compare equal.
  QByteArray Over(const QByteArray& shown) const;

 private:
  QByteArray image_;
  QByteArray known_;  // 1 where image_ holds a byte the panel sent
  bool any_ = false;
};

// The other side of a comparison from a file: its bytes, or false with the
// reason (cannot be opened, not the size of a settings file).
bool ReadComparedFile(const QString& path, QByteArray* bytes, QString* reason);

// Button "porovnej": asks what to compare with, then opens the comparison
// window (or says why not).
void CompareSettings(CBrentaDlg& dlg);
