#include "pages/numberedit.h"

#include <QLineEdit>

NumberValidator::NumberValidator(NumberRange range, QObject* parent) : QValidator(parent), range_(range) {}

QValidator::State NumberValidator::validate(QString& input, int&) const {
  switch (CheckNumberText(range_, input)) {
    case NumberTextState::kNumber:
      return Acceptable;
    case NumberTextState::kUnfinished:
      return Intermediate;
    case NumberTextState::kInvalid:
      break;
  }
  return Invalid;
}

void NumberValidator::fixup(QString& input) const {
  if (CheckNumberText(range_, input) == NumberTextState::kUnfinished) input = FinishNumberText(input);
}

void FitNumberEdit(QLineEdit* edit, NumberRange range, int labelId) {
  if (!edit) return;
  const auto* own = qobject_cast<const NumberValidator*>(edit->validator());
  if (!own || own->range().min != range.min || own->range().max != range.max) {
    edit->setValidator(new NumberValidator(range, edit));
    edit->setPlaceholderText(QStringLiteral("0"));
  }
  edit->setToolTip(NumberRangeTip(range, labelId));
}

void FitNumberEdits(const ControlLookup& control, MemBlockId block, std::span<const Binding> bindings,
                    RowWindow window) {
  ForEachBound(control, block, bindings, window, [](const BoundPlace& p) {
    if (const std::optional<NumberRange> range = NumberRangeOf(p.field))
      FitNumberEdit(qobject_cast<QLineEdit*>(p.control), *range, p.field.labelId);
  });
}
