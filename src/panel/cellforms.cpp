#include "panel/cellforms.h"

#include <QRegularExpression>

namespace {

// What spreadsheets read as a number, a date or a time: digits with
// blanks, separators, signs, brackets or a percent sign.
bool LooksNumeric(const QString& text) {
  static const QRegularExpression numeric(QStringLiteral("^\\s*[-+(]?[0-9][0-9\\s.,:/%()+-]*$"));
  static const QRegularExpression scientific(QStringLiteral("^\\s*[-+]?[0-9]+([.,][0-9]*)?[eE][-+]?[0-9]+\\s*$"));
  return numeric.match(text).hasMatch() || scientific.match(text).hasMatch();
}

// Numbers with one word that makes them a date, a time or an amount: a
// month's name in English or Czech ("May 5", "Jan 2024", "5. května"), a
// half of the day ("10 am", "10:30 odp.") or a currency ("5 Kč", "$5").
bool NumberWithWord(const QString& text) {
  static const QRegularExpression withWord(QStringLiteral(
      "^(?=.*[0-9])[0-9\\s.,:/()+-]*"
      "(january|february|march|april|may|june|july|august|september|october|november|december"
      "|jan|feb|mar|apr|jun|jul|aug|sept|sep|oct|nov|dec"
      "|leden|ledna|únor|února|březen|března|duben|dubna|květen|května|červenec|července|červen|června"
      "|srpen|srpna|září|říjen|října|listopadu|listopad|prosinec|prosince"
      "|a\\.m\\.|p\\.m\\.|am|pm|dop\\.?|odp\\.?"
      "|kč|\\$|€|£|¥)"
      "[0-9\\s.,:/()+-]*$"));
  return withWord.match(text.toLower()).hasMatch();
}

// Truth values, which spreadsheets turn into TRUE and FALSE.
bool TruthWord(const QString& text) {
  static const QRegularExpression truth(QStringLiteral("^\\s*(true|false|pravda|nepravda)\\s*$"));
  return truth.match(text.toLower()).hasMatch();
}

}  // namespace

QString SpreadsheetText(const QString& text, bool phoneNumber) {
  if (text.isEmpty()) return text;
  static const QString formulaStart = QStringLiteral("=+-@\t\r'");
  // A short whole number comes back as it was.
  static const QRegularExpression plain(QStringLiteral("^(0|[1-9][0-9]{0,7})$"));
  const bool mark = formulaStart.contains(text.front()) ||
                    (LooksNumeric(text) && (phoneNumber || !plain.match(text).hasMatch())) ||
                    NumberWithWord(text) || TruthWord(text);
  return mark ? QLatin1Char('\'') + text : text;
}

QString TextOfCell(const QString& cell) {
  return cell.startsWith(QLatin1Char('\'')) ? cell.mid(1) : cell;
}

std::optional<CellClock> CellTime(const QString& cell) {
  static const QRegularExpression time(QStringLiteral(
      "^\\s*([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?\\s*(am|a\\.m\\.|dop\\.?|pm|p\\.m\\.|odp\\.?)?\\s*$"));
  const QRegularExpressionMatch m = time.match(cell.toLower());
  if (!m.hasMatch()) return std::nullopt;
  if (m.hasCaptured(3) && m.captured(3).toInt() != 0) return std::nullopt;
  CellClock clock{m.captured(1).toInt(), m.captured(2).toInt()};
  if (m.hasCaptured(4)) {
    if (clock.hour < 1 || clock.hour > 12) return std::nullopt;
    const QChar half = m.captured(4).front();
    const bool afternoon = half == QLatin1Char('p') || half == QLatin1Char('o');
    clock.hour = clock.hour % 12 + (afternoon ? 12 : 0);
  }
  return clock;
}
