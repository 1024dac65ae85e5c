// Buttons "export" and "import" of the pages that hold a list (wired and
// wireless inputs, phone numbers, subsystems, keypad users): the list of the
// configuration the pages show as a CSV file for a spreadsheet, and back
// into the pages. Nothing is sent to the panel.
#pragma once

#include <QString>

#include "panel/csvlists.h"

class CBrentaDlg;

// Connects the two buttons of each list page (the pages exist by then).
void ConnectListButtons(CBrentaDlg& dlg);

// Export: asks for the file (and, for the keypad users, whether the codes go
// with them) and writes the list.
void ExportList(CBrentaDlg& dlg, CsvList list);

// Import: asks for the file, checks every row; bad rows are listed with
// their lines and nothing changes; otherwise the number of changed rows is
// shown and, when the user takes them, the pages show the new values.
void ImportList(CBrentaDlg& dlg, CsvList list);
