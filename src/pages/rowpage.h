// Base of the pages that show a large area sixteen rows at a time: the
// wired inputs (17 modules), the wireless inputs and the subsystems (4
// groups each), the keypad users (user groups).
//
// The shape they share:
// - 16 rows of controls; the controls of one column have consecutive ids,
//   row i being base id + i (RowEdit(base, i) and friends).
// - A selector, a combo box listing the parts (modules, groups), offered
//   without an edit field so that it always has a selected item.
// - The shown part: the part whose values the rows hold right now.
// - Store-then-show: every change of the selector first stores the rows
//   into the shown part, then shows the new part, so edits survive a change.
//
// A page derives from CRowPage, names its block and the binding table of its
// row controls (pages/binding.h: the control of row 0 of each column and the
// field it shows), and calls CRowPage::OnCreate() at the start of its own
// OnCreate(). The rows of a part are, by default, the 16 rows of unit `part`;
// a page that shows a single unit sixteen rows at a time says so in
// WindowOf(). Commands use ShowPart() and SelectPart(); the settings file
// uses StoreToImage() and LoadFromImage().
#pragma once

#include "pages/page.h"

class CRowPage : public CPage {
  Q_OBJECT
 public:
  static constexpr int kRows = 16;

  // `selectorId`: the combo box whose item index is the part number.
  CRowPage(int dialogId, PageHost& host, int selectorId);

  // The part the rows show.
  int shownPart() const { return shown_; }
  // The part selected in the selector (0 when it has no selection).
  int selectedPart() const;

  // When `storeFirst`, stores the rows into the shown part; then shows
  // `part`, makes it the shown part and selects it in the selector (without
  // running the change action).
  void ShowPart(int part, bool storeFirst);

  // Settings file, save: stores the shown part and shows the selected one,
  // so the image holds what the rows show.
  void StoreToImage() override;
  void StoreWithoutShowing() override { StoreRows(shown_); }
  // Settings file, load: shows the selected part without storing.
  void LoadFromImage() override;

 protected:
  // The page's block, and the controls its rows bind to its fields.
  virtual MemBlockId Block() const = 0;
  virtual std::span<const Binding> RowBindings() const = 0;
  // The unit and rows the rows show for `part`: unit `part`, rows 0-15.
  virtual RowWindow WindowOf(int part) const { return {part, 0, kRows}; }

  // Rows into the image of `part`; image of `part` into the rows. A part
  // outside the block is not touched.
  virtual void StoreRows(int part);
  virtual void ShowRows(int part);

  // Connects the selector and selects its item 0. Call first from the
  // derived OnCreate().
  void OnCreate() override;

  // Selects `part` in the selector without the change action.
  void SelectPart(int part);

  // The commands of a page whose parts are the units of its block (the
  // wired modules, the wireless groups), on their buttons: "načti" of the
  // selected unit, "ulož" of the shown one, "načti vše" and "ulož vše"
  // (pages/unitwalk.h). A walk selects each unit before it moves it, shows
  // it as it arrives, shows its final word, and with `redrawEachUnit` lets
  // the window redraw; it ends showing unit 0.
  void ConnectUnitCommands(int readId, int writeId, int readAllId, int writeAllId, bool redrawEachUnit);

  QComboBox* Selector() const { return Combo(selectorId_); }

 private:
  bool HasPart(int part) const;
  void OnSelectorChanged(int index);

  int selectorId_;
  int shown_ = 0;
  bool selecting_ = false;
};
