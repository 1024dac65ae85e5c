// The lists of a settings file as CSV for a spreadsheet, without any widget:
// the phone numbers with their ring and SMS zones of every module address,
// the keypad users, the wired and the wireless inputs and the subsystems.
//
// A list is UTF-8 text after a byte order mark (which tells a spreadsheet
// on Windows its encoding), its cells separated as the spreadsheets of the
// language it is written in expect (ListSeparator), quoted as RFC 4180,
// lines ending in CRLF, with a header row of the field labels (panel/fields.h,
// panel/fieldtext.h) and one row per input, number, user or subsystem. The
// first columns name the row as the page numbers it ("modul", "vstup",
// "číslo", "uživatel", "podsystém"); values read as the pages show them
// ("ano", "žádná", "0, 3, 5", "07:30", the combo boxes' items). Texts a
// spreadsheet would run or change carry a leading apostrophe, and times
// come back in the forms spreadsheets write them (panel/cellforms.h).
//
// An import reads UTF-8, with or without a byte order mark, or
// Windows-1250, as a spreadsheet set to Czech saves; which one is decided
// once, by the header row naming the list's columns in it. It takes the
// columns in any order, commas or semicolons, CRLF or LF line ends, quoted
// separators and quotes (panel/csvrecords.h). It checks every row before it
// changes a byte: a control character (a line break or a tab inside a text,
// a NUL, ...) with its line and column, a text too long for its slot, a
// character the panel's code page (Windows-1250) lacks, a number out of
// range, an unknown zone or item, a missing column or row number are
// reported with the line they are on, and then nothing changes. Columns it
// does not know are passed over (a spreadsheet's notes). Rows the file does
// not list keep their values; a value whose text is the one the export
// would write keeps its bytes, so an exported list imports back to the same
// bytes, through a spreadsheet too.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "panel/cellforms.h"
#include "panel/csvrecords.h"
#include "panel/language.h"

enum class CsvList { kNumbers, kUsers, kWired, kWireless, kSubsystems };

// "numbers", "users", "wired", "wireless", "subsystems".
QString CsvListName(CsvList list);
std::optional<CsvList> CsvListByName(const QString& name);
QStringList CsvListNames();

// The list's CSV from a whole settings file image, in the current language. Keypad codes are written
// only with `withCodes`; without it the users' list has no code column.
QByteArray ExportListCsv(CsvList list, const QByteArray& cfgImage, bool withCodes);

// At most this many problems of an import are listed; the rest are counted.
constexpr int kCsvProblemsListed = 50;

// Reads `csv` into the list's bytes of `*cfgImage`, a whole settings file
// image. Returns the first kCsvProblemsListed problems found, in the order
// of their lines; *unlisted (when asked for) gets how many more there were.
// When there is any, *cfgImage is left as it was. The file is read one row
// at a time, so its size does not matter to the memory used; a row may be
// CsvReader::kMaxRecordBytes long.
QList<CsvProblem> ImportListCsv(CsvList list, QByteArrayView csv, QByteArray* cfgImage,
                                qsizetype* unlisted = nullptr);
// The same from an open regular file (panel/inputfile.h), read from its
// start a chunk at a time. A pipe or a device, which cannot be read twice,
// is refused.
QList<CsvProblem> ImportListCsv(CsvList list, QIODevice* file, QByteArray* cfgImage,
                                qsizetype* unlisted = nullptr);

// The problems one a line in the program's language ("řádek 7: ..."),
// then "a dalších N" when `unlisted` more were found.
QStringList CsvReportLines(const QList<CsvProblem>& problems, qsizetype unlisted);

// The separator of the lists written in `language`: a semicolon in Czech,
// as a Czech spreadsheet (whose decimal mark is the comma) splits columns,
// a comma in English.
char ListSeparator(TextLanguage language);
