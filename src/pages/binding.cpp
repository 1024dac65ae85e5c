/*
 * Moves field values between a block's memory image and the widgets of a page. ForEachBound()
 * turns each binding into widget, unit, row and byte offset; ShowBound() and StoreBound() run that
 * same walk in opposite directions, and the widget's class picks the conversion. Both must get the
 * same window, or the values on show are stored into the bytes of other rows.
 */
#include "pages/binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "pages/dialogtable.h"
#include "panel/fieldvalue.h"

// A binding's controls have consecutive ids from controlId on. An id without a widget and a
// binding without a field in this block are skipped, so `visit` gets a widget that exists.
void ForEachBound(const ControlLookup& control, MemBlockId block, std::span<const Binding> bindings, RowWindow window,
                  const std::function<void(const BoundPlace&)>& visit) {
  const BlockFields& table = FieldsOf(block);
  for (const Binding& b : bindings) {
    const Field* f = FindField(block, b.field);
    if (!f) continue;
    // A field of a run of a single unit (the phone number list beside the
    // per-module masks) is always in unit 0.
    const int unit = table.runOf(*f).count > 1 ? window.unit : 0;
    if (f->kind == FieldKind::kZoneList) {
      const int mask = table.OffsetOf(*f, unit, window.firstRow);
      // One box for each bit of the mask, all with the same offset: a size of 2 gives ids
      // controlId to controlId + 15 and bits 0 to 15.
      for (int k = 0; k < 8 * f->size; ++k)
        if (QWidget* w = control(b.controlId + k)) visit({w, b, *f, unit, window.firstRow, mask, k});
      continue;
    }
    // A flag mask's bit is its row.
    const int rows = window.rows < 0 ? f->count : window.rows;
    // The field's end cuts the window short: with firstRow 8, rows 8 and count 12, rows 8 to 11 go
    // to the first four controls and the other four aren't visited.
    for (int i = 0; i < rows && window.firstRow + i < f->count; ++i) {
      const int row = window.firstRow + i;
      if (QWidget* w = control(b.controlId + i)) visit({w, b, *f, unit, row, table.OffsetOf(*f, unit, row), row});
    }
  }
}

int ComboSelection(const QComboBox* combo) {
  if (!combo) return -1;
  const int current = combo->currentIndex();
  if (!combo->isEditable()) return current;
  const QString text = combo->currentText();
  // Typing in an editable box can leave the index on the old item, so it counts only while the
  // texts agree. Testing it before findText() keeps the selected one of two items with equal text.
  if (current >= 0 && combo->itemText(current) == text) return current;
  return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void SelectComboItem(QComboBox* combo, int index) {
  if (!combo) return;
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  // Leaves no old text behind that ComboSelection() could match to an item later.
  if (combo->currentIndex() < 0 && combo->isEditable()) combo->setEditText(QString());
}

void ShowEditText(QLineEdit* edit, const QString& text) {
  // setText() also clears the selection and the undo history, so equal text is set again when
  // either is left. Otherwise Undo could bring back text that belonged to another row.
  if (edit->text() != text || edit->isUndoAvailable() || edit->isRedoAvailable() || edit->hasSelectedText())
    edit->setText(text);
  // setText() puts the cursor at the end; moving it back shows a long text from its beginning.
  edit->setCursorPosition(0);
}

void ShowBound(const ControlLookup& control, MemBlockId block, std::span<const Binding> bindings,
               const uint8_t* image, RowWindow window) {
  ForEachBound(control, block, bindings, window, [image](const BoundPlace& p) {
    QWidget* w = p.control;
    const Binding& b = p.binding;
    const Field& f = p.field;
    const int bit = p.bit;
    const uint8_t* at = image + p.offset;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      ShowEditText(edit, FieldEditText(f, at));
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      // Qt ignores setChecked(false) on the checked button of an exclusive group, hence the
      // separate call for a value that no longer matches. Without it, a byte that fits no choice
      // would leave the old button checked, and StoreBound() would write that choice.
      if (FieldHolds(f, at, b.choice))
        radio->setChecked(true);
      else if (radio->isChecked())
        ClearRadioGroup(radio);
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      box->setChecked(FieldTicked(f, at, bit));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      SelectComboItem(combo, FieldItem(f, at));
    }
  });
}

void StoreBound(const ControlLookup& control, MemBlockId block, std::span<const Binding> bindings,
                uint8_t* image, RowWindow window) {
  ForEachBound(control, block, bindings, window, [image](const BoundPlace& p) {
    QWidget* w = p.control;
    const Binding& b = p.binding;
    const Field& f = p.field;
    const int bit = p.bit;
    uint8_t* at = image + p.offset;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      StoreFieldEditText(f, at, edit->text());
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      // Checked in the table's order, the last checked one counts; none
      // checked keeps the byte.
      if (radio->isChecked()) StoreFieldValue(f, at, b.choice);
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      StoreFieldTicked(f, at, bit, box->isChecked());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // Typed text that equals no item arrives here as -1.
      StoreFieldItem(f, at, ComboSelection(combo));
    }
  });
}
