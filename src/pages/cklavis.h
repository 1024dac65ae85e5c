// Keypad users page: 256 users (name, subsystem, keypad code) in 16 user
// groups, one group in the rows at a time (selector 1653). Reads and writes
// one group or all of them, each group as three pieces of the block. The
// codes disarm the house: they are masked on screen until "zobraz kódy" is
// ticked, and masked again when the page is left.
#pragma once

#include "pages/rowpage.h"
#include "pages/unitwalk.h"

class Cklavis : public CRowPage {
  Q_OBJECT
 public:
  explicit Cklavis(PageHost& host);

 protected:
  void OnCreate() override;
  void hideEvent(QHideEvent* event) override;
  MemBlockId Block() const override { return kMemKeypad; }
  std::span<const Binding> RowBindings() const override;
  // The rows, and the users' numbers in the row labels.
  void ShowRows(int group) override;

 private:
  // The code column shown in the clear (true) or masked.
  void ShowCodes(bool shown);
  void ReadGroup();
  void WriteGroup();
  void ReadAll();
  void WriteAll();
  // The commands' walk over the user groups, each group as three pieces
  // (names, subsystems, codes) at their image offsets in the transfer buffer.
  UnitWalk Walk();

  // While "načti vše" walks the groups the row labels keep the numbers of
  // the group shown before; the group change at its end sets them.
  bool keepLabels_ = false;
};
