// Where the file dialogs open: settings files (*.cfg) and history files
// (*.hst) live in ~/Documents/brenta/ unless the user picked another folder
// for that kind of file before; the last folder used is kept in the user's
// settings (QSettings, ~/.config/brenta/brenta.ini, keys files/cfgFolder and
// files/hstFolder).
#pragma once

#include <QFileDevice>
#include <QString>

enum class FileKind { kSettings, kHistory };

// The folder the documents of brenta go to by default:
// QStandardPaths::DocumentsLocation + "/brenta".
QString DefaultFileFolder();

// The folder a file dialog for `kind` opens in: the last one used while it
// still exists, else the default folder, created when it is missing.
QString FileFolder(FileKind kind);

// Keeps the folder of `chosenPath` (a file the user picked) as the last one
// used for `kind`. An empty path (a cancelled dialog) changes nothing.
void RememberFileFolder(FileKind kind, const QString& chosenPath);

// The status line after a settings or history file was not loaded
// (panel/inputfile.h): "chyba načtení nastavení" when it did not open or
// read, the same with `reason` when it was refused (a FIFO, a device, a
// file too large).
QString LoadErrorText(const QFileDevice& file, const QString& reason);
