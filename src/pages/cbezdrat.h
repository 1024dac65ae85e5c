// Wireless inputs page: 64 wireless inputs in four groups of 16, one group in
// the rows at a time (selector 1438). Reads and writes one group or all
// four; helps enrol a detector with the received-code edit 1461, whose text
// a code edit takes over when the user enters it.
#pragma once

#include "pages/rowpage.h"

class CBezdrat : public CRowPage {
  Q_OBJECT
 public:
  explicit CBezdrat(PageHost& host);

 protected:
  void OnCreate() override;
  MemBlockId Block() const override { return kMemWireless; }
  std::span<const Binding> RowBindings() const override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
