// Who writes into the panel book, and on which computer: every file the
// book gains carries both (panel/panelbook.h, panel/writejournal.h).
#pragma once

#include <QString>

// A name for this computer that is safe in a file name: the letters, digits
// and '-' of its host name (BRENTA_MACHINE, when set, stands for the host
// name: two computers cloned from one image share one), never empty.
QString MachineName();
// The installer: BRENTA_INSTALLER when set, else the setting "technik"
// (book/installer), else the account's full name, else the login name.
QString InstallerName();
// `text` with only the letters, digits and '-' of a file name part; "pc"
// when none is left.
QString FileNamePart(const QString& text);
