// The lists of a settings file as CSV for a spreadsheet, without any widget:
// the phone numbers with their ring and SMS zones of every module address,
// the keypad users, the wired and the wireless inputs and the subsystems.
//
// A list is UTF-8 text, comma-separated, quoted as RFC 4180, lines ending in
// CRLF, with a header row of the field labels (panel/fields.h,
// panel/fieldtext.h) and one row per input, number, user or subsystem. The
// first columns name the row as the page numbers it ("modul", "vstup",
// "číslo", "uživatel", "podsystém"); values read as the pages show them
// ("ano", "žádná", "0, 3, 5", "07:30", the combo boxes' items).
//
// An import takes the columns in any order, CRLF or LF line ends, quoted
// commas, quotes and line breaks (kept as they are). It checks every row before it changes a
// byte: a text too long for its slot, a character the panel's code page
// (Windows-1250) lacks, a number out of range, an unknown zone or item, a
// missing column or row number are reported with the line they are on, and
// then nothing changes. Columns it does not know are passed over (a
// spreadsheet's notes). Rows the file does not list keep their values; a
// value whose text is the one the export would write keeps its bytes, so an
// exported list imports back to the same bytes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class CsvList { kNumbers, kUsers, kWired, kWireless, kSubsystems };

// "numbers", "users", "wired", "wireless", "subsystems".
QString CsvListName(CsvList list);
std::optional<CsvList> CsvListByName(const QString& name);
QStringList CsvListNames();

// The list's CSV from a whole settings file image. Keypad codes are written
// only with `withCodes`; without it the users' list has no code column.
QByteArray ExportListCsv(CsvList list, const QByteArray& cfgImage, bool withCodes);

struct CsvProblem {
  int line;  // 1: the header row
  QString reason;
};

// "line 7: ..."
QString CsvProblemText(const CsvProblem& problem);

// Reads `csv` into the list's bytes of `*cfgImage`, a whole settings file
// image. Returns the problems found; when there is any, *cfgImage is left
// as it was.
QList<CsvProblem> ImportListCsv(CsvList list, const QByteArray& csv, QByteArray* cfgImage);

// RFC 4180 records of `text` with the line each starts on; a missing
// closing quote is reported in *problem (its line), the records up to it
// are returned. A leading byte order mark is skipped.
struct CsvRecord {
  int line;
  QStringList cells;
};
QList<CsvRecord> ParseCsv(const QString& text, std::optional<CsvProblem>* problem);
// One record, cells quoted where they need it, ending in CRLF.
QString CsvLine(const QStringList& cells);
