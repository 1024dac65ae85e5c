// The forms a list's values take in a spreadsheet's cells: how a text is
// written so that the spreadsheet keeps it as it is, and the forms in which
// a spreadsheet writes back a time it took for one.
#pragma once

#include <QString>
#include <optional>

// A text value as the export writes it: with a leading apostrophe when a
// spreadsheet would run it (it begins with = + - @, a tab or a CR), read it
// as a number, a date, a time, an amount or a truth value and write it back
// otherwise (a leading + or 0, a long run of digits, "1.5.", "May 5",
// "5. května", "10 am", "5 Kč", "true", any phone number), or take the
// apostrophe it begins with as its mark of text. Calc and Excel both keep
// such a text as it is, the apostrophe included.
QString SpreadsheetText(const QString& text, bool phoneNumber);
// A text cell's value on import: without one leading apostrophe.
QString TextOfCell(const QString& cell);

// A time of day as a cell holds it: "7:30" and "07:30" as the export writes
// it, with seconds ("07:30:00") and in the twelve-hour forms ("7:30 AM",
// "12:00:00 AM", "10:30 odp.") as spreadsheets write times back; blanks
// around it do not count. Nothing when the cell holds no such form, when
// its seconds are not 0 (a minute would be lost) or when a twelve-hour form
// has an hour other than 1 to 12. The hour and the minute are not checked
// further ("25:00" is hour 25).
struct CellClock {
  int hour;
  int minute;
};
std::optional<CellClock> CellTime(const QString& cell);
