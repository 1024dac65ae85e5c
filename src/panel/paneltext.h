// The string table (res/strings.tsv) for code without widgets: the field
// labels and value texts of panel/fieldtext.h, read by the window and by
// brenta-cli alike. The table is compiled into brenta_panel as
// :/panel/strings.tsv, the same file the dialogs take their captions from.
#pragma once

#include <QString>

// Text `id` of the string table; ids without a text hold a single blank " ".
QString PanelStr(int id);

// The same text on one line, as a label in a list shows it: line breaks
// become blanks, blanks at either end go and runs of blanks become one
// ("min. délka\nimp[0.1 sec]" -> "min. délka imp[0.1 sec]").
QString PanelLabel(int id);
