// The string table (res/strings.tsv) for code without widgets: the field
// labels and value texts of panel/fieldtext.h, read by the window and by
// brenta-cli alike. The table is compiled into brenta_panel as
// :/panel/strings.tsv, the same file the dialogs take their captions from.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

// Lines of a table file (the string table, the dialog tables) without the
// trailing carriage return; comments and blank lines come back empty so that
// line numbers stay right.
QStringList TableDataLines(const QString& text);

// "\n", "\t" and "\\" in a text of a table file.
QString UnescapeTableText(const QString& s);

// The string table's "id<TAB>text" lines; a line that is not one, or an id
// used twice, is noted in `problems` with its line number.
QHash<int, QString> ParseStringTable(const QString& text, QStringList* problems = nullptr);

// Text `id` of the string table in the current language (panel/language.h);
// ids without a text hold a single blank " ". The English table
// (res/strings.en.tsv) is keyed like the Czech one; an id it lacks falls
// back to the Czech text (a test keeps the two tables matched).
QString PanelStr(int id);
QString CzechStr(int id);
QString EnglishStr(int id);

// The same text on one line, as a label in a list shows it: line breaks
// become blanks, blanks at either end go and runs of blanks become one
// ("min. délka\nimp[0.1 sec]" -> "min. délka imp[0.1 sec]").
QString PanelLabel(int id);

// A count with the noun's form for it, from three texts of the string table
// holding "%1": `idOne` for 1, `idFew` for 2 to 4, `idMany` for 0 and from 5 on
// ("1 pole", "3 pole", "7 polí"). In English 1 takes `idOne`, every other
// count `idMany`.
QString PanelCount(qint64 n, int idOne, int idFew, int idMany);

// A date and time as a person reads it in the current language
// ("15. 12. 2026 14:32", "15 Dec 2026 14:32").
QString PanelDateTime(const QDateTime& time);
