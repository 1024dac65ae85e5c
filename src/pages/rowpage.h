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
// A page derives from CRowPage, implements StoreRows(part) (rows into the
// image of `part`) and ShowRows(part) (image of `part` into the rows), and
// calls CRowPage::OnCreate() at the start of its own OnCreate(). Commands
// use ShowPart() and SelectPart(); the settings file uses StoreToImage()
// and LoadFromImage().
#pragma once

#include "pages/page.h"

// Item index a combo box holds for storing: for an editable combo box whose
// text was typed over, the item with exactly that text, or -1 when none has
// it; otherwise the selected item (-1 when none).
int ComboSelection(const QComboBox* combo);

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
  // Settings file, load: shows the selected part without storing.
  void LoadFromImage() override;

 protected:
  // Rows into the image of `part`; image of `part` into the rows.
  virtual void StoreRows(int part) = 0;
  virtual void ShowRows(int part) = 0;

  // Connects the selector and selects its item 0. Call first from the
  // derived OnCreate().
  void OnCreate() override;

  // Selects `part` in the selector without the change action.
  void SelectPart(int part);

  QComboBox* Selector() const { return Combo(selectorId_); }

  // Row controls (control baseId + row).
  QString RowText(int baseId, int row) const;
  void SetRowText(int baseId, int row, const QString& text);
  bool RowChecked(int baseId, int row) const;
  void SetRowChecked(int baseId, int row, bool checked);
  // Item index of a row's combo box for storing (ComboSelection).
  int RowItem(int baseId, int row) const;
  // Selects item `index` of a row's combo box; an index without an item
  // leaves it without a selection (and with an empty text).
  void SetRowItem(int baseId, int row, int index);

 private:
  void OnSelectorChanged(int index);

  int selectorId_;
  int shown_ = 0;
  bool selecting_ = false;
};
