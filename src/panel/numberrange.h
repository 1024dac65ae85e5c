// The numbers a number field can hold, for a person typing one into its edit.
// An edit takes a keystroke only when its text stays a number of the range,
// or a text on its way to one (empty, a lone minus, blanks around the
// number); whatever it takes, the byte rule (panel/numbers.h) stores as the
// number on the screen, never as other low bits. The range and the unit in
// the field's label make the edit's tooltip.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "panel/fields.h"

struct NumberRange {
  int64_t min = 0;
  int64_t max = 0;
};

// The decimal number fields (kU8, kU16): 0 up to the largest value of the
// field's bytes. Any other kind has none.
std::optional<NumberRange> NumberRangeOf(const Field& f);

enum class NumberTextState {
  kInvalid,     // not a number of the range, nor on its way to one
  kUnfinished,  // empty, blanks only, a lone minus (when the range has
                // negative numbers), or a number of the range with blanks
                // before or after it
  kNumber,      // digits, after a minus when the range has negative numbers,
                // of a value inside the range; leading zeros allowed
};

NumberTextState CheckNumberText(const NumberRange& range, const QString& text);

// An unfinished text as the byte rule reads it: the number without the
// blanks around it, "0" for no number at all.
QString FinishNumberText(const QString& text);

// The range as a person reads it in the current language ("0 až 65535"),
// with the unit the label `labelId` gives in brackets ("[0.1 sec]" gives
// "0 až 65535, jednotka 0.1 sec"); a label without one gives the range alone.
QString NumberRangeTip(const NumberRange& range, int labelId);
