/*
 * Judges a number edit's text as it is typed and settles a half-typed one. NumberRangeOf gives the
 * limits, CheckNumberText holds the text against them, and FinishNumberText turns an unfinished
 * text into a number. Both text functions trim through WithoutBlanks, so they agree on where the
 * number starts and ends.
 */
#include "panel/numberrange.h"

#include "panel/paneltext.h"

namespace {

constexpr int kStrRange = 830;          // "%1 až %2"
constexpr int kStrRangeAndUnit = 831;   // "%1 až %2, jednotka %3"

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The text without the blanks at either end (those the byte rule skips).
QStringView WithoutBlanks(const QString& text) {
  qsizetype from = 0, to = text.size();
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  return QStringView(text).mid(from, to - from);
}

}  // namespace

std::optional<NumberRange> NumberRangeOf(const Field& f) {
  if (f.kind != FieldKind::kU8 && f.kind != FieldKind::kU16) return std::nullopt;
  // A size of 1 gives 255, a size of 2 gives 65535.
  return NumberRange{0, (int64_t(1) << (8 * f.size)) - 1};
}

NumberTextState CheckNumberText(const NumberRange& range, const QString& text) {
  const QStringView number = WithoutBlanks(text);
  const bool blanks = number.size() != text.size();
  qsizetype i = 0;
  const bool negative = i < number.size() && number[i] == QLatin1Char('-');
  if (negative) {
    if (range.min >= 0) return NumberTextState::kInvalid;
    ++i;
  }
  if (i == number.size()) return NumberTextState::kUnfinished;  // "", blanks, "-"
  int64_t value = 0;
  for (; i < number.size(); ++i) {
    const QChar c = number[i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return NumberTextState::kInvalid;
    // With max 65535, "6553" passes and one more 6 makes 65536, refused at once; stopping there
    // also keeps `value` far from overflow. The range has to contain 0: with a min of 10, the "1"
    // of "12" would already be refused.
    value = value * 10 + (c.unicode() - '0');
    // Past either end already: more digits only go further.
    if ((negative ? -value : value) < range.min || (negative ? -value : value) > range.max)
      return NumberTextState::kInvalid;
  }
  return blanks ? NumberTextState::kUnfinished : NumberTextState::kNumber;
}

QString FinishNumberText(const QString& text) {
  const QStringView number = WithoutBlanks(text);
  if (number.isEmpty() || number == QLatin1String("-")) return QStringLiteral("0");
  return number.toString();
}

QString NumberRangeTip(const NumberRange& range, int labelId) {
  const QString label = PanelLabel(labelId);
  const qsizetype open = label.indexOf(QLatin1Char('['));
  const qsizetype close = open < 0 ? -1 : label.indexOf(QLatin1Char(']'), open);
  const QString unit = close < 0 ? QString() : label.mid(open + 1, close - open - 1).trimmed();
  if (unit.isEmpty()) return PanelStr(kStrRange).arg(range.min).arg(range.max);
  // The unit goes in last, so a "%1" inside a label's unit is not filled by a later arg().
  return PanelStr(kStrRangeAndUnit).arg(range.min).arg(range.max).arg(unit);
}
