// The pages' edits of numbers: an edit takes only the keystrokes that leave
// a number its field can hold (panel/numberrange.h), so that the number a
// write or a settings file gets is the number on the screen. An empty edit
// shows a grey "0", and when it is left (or Enter is pressed) it shows the
// number it stores: "0" for no number, the number without the blanks around
// it. What a file or the panel holds is always a number of the range, and is
// shown as it is.
#pragma once

#include <QValidator>

#include "pages/binding.h"
#include "panel/numberrange.h"

class QLineEdit;

class NumberValidator : public QValidator {
  Q_OBJECT
 public:
  NumberValidator(NumberRange range, QObject* parent);
  NumberRange range() const { return range_; }

  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  NumberRange range_;
};

// Gives `edit` a validator of `range` (the first time) and a tooltip with the
// range and the unit of label `labelId`, in the current language.
void FitNumberEdit(QLineEdit* edit, NumberRange range, int labelId);

// FitNumberEdit for each bound edit of a number field the window covers.
void FitNumberEdits(const ControlLookup& control, MemBlockId block, std::span<const Binding> bindings,
                    RowWindow window);
