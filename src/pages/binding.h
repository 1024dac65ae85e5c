// How a page's controls show the fields of its block (panel/fields.h): a
// binding table names, per control, the field it shows. One table drives
// both directions, the image into the controls and the controls into the
// image; the values go through panel/fieldvalue.h.
//
// Which control a row uses: row r of the rows on show is control
// `controlId + r`. A check box bound to a zone list ticks one number of it:
// control `controlId + k` is bit k. A radio button stands for one value of
// its field's byte (`choice`).
#pragma once

#include <QString>
#include <functional>
#include <span>

#include "panel/fields.h"

class QComboBox;
class QLineEdit;
class QWidget;

// Item index a combo box holds for storing: for an editable combo box whose
// text was typed over, the item with exactly that text, or -1 when none has
// it; otherwise the selected item (-1 when none).
int ComboSelection(const QComboBox* combo);
// Selects item `index`; an index without an item leaves the box without a
// selection (and an editable one with an empty text).
void SelectComboItem(QComboBox* combo, int index);
// Shows `text` in `edit` from its start. An edit that shows it already and
// holds nothing of the person's (no step to undo or redo, no selection) is
// left as it is: setText() would lay it out and paint it again for nothing,
// and a walk shows unit after unit whose rows mostly agree.
void ShowEditText(QLineEdit* edit, const QString& text);

struct Binding {
  int controlId;
  const char* field;  // name of the field in the page's block
  int choice = -1;    // radio button: the value it stands for
};

// The rows a page shows of a unit: rows `firstRow` ... `firstRow + rows - 1`;
// rows -1: every row of the field. A field of a run of a single unit is
// always shown from unit 0.
struct RowWindow {
  int unit = 0;
  int firstRow = 0;
  int rows = -1;
};

using ControlLookup = std::function<QWidget*(int id)>;

// Where a bound control's value lies: the field, the unit and row of the
// field, the offset of the row's value in the block image, and the bit a
// check box of a zone list or a row of a flag mask stands for (else the row).
struct BoundPlace {
  QWidget* control;
  const Binding& binding;
  const Field& field;
  int unit;
  int row;
  int offset;
  int bit;
};

// Calls `visit` for every control of `bindings` the window covers.
void ForEachBound(const ControlLookup& control, MemBlockId block, std::span<const Binding> bindings, RowWindow window,
                  const std::function<void(const BoundPlace&)>& visit);

// Image of `block` (laid out as the panel's memory from the block's address)
// into the bound controls, and back.
void ShowBound(const ControlLookup& control, MemBlockId block, std::span<const Binding> bindings,
               const uint8_t* image, RowWindow window);
void StoreBound(const ControlLookup& control, MemBlockId block, std::span<const Binding> bindings,
                uint8_t* image, RowWindow window);
