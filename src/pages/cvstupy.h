// Wired inputs page: 17 modules of 16 wired inputs, one module in the rows
// at a time (selector 1401), the input names or the return-to-rest texts in
// the text edits (radio buttons 1256 / 1257). Reads and writes one module
// or walks all 17.
#pragma once

#include "pages/rowpage.h"
#include "panel/wiredblock.h"

class CVstupy : public CRowPage {
  Q_OBJECT
 public:
  explicit CVstupy(PageHost& host);

  wired::TextMode textMode() const { return textMode_; }

  // Settings file, load: module 0 with the current text mode.
  void LoadFromImage() override;

 protected:
  void OnCreate() override;
  MemBlockId Block() const override { return kMemWired; }
  std::span<const Binding> RowBindings() const override;

 private:
  void SwitchTextMode(wired::TextMode mode);

  wired::TextMode textMode_ = wired::TextMode::Alarm;
};
