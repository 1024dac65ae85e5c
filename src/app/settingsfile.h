// Whole configurations in *.cfg files: the block images of pages 0 to 6, one
// after the other (layout in panel/cfglayout.h). Nothing is sent to the panel.
#pragma once

#include <QByteArray>
#include <QString>

// WriteFileSafely: the settings and history files of the window are
// written the way brenta-cli writes its files.
#include "link/safefile.h"
// ComposeCfg, ApplyCfg: the bytes of a settings file and the images.
#include "panel/cfgfile.h"

class CBrentaDlg;

// The whole configuration the pages show, as the file's bytes: each page
// stores its controls into its image (shown while it does, as for a save).
// The page on show stays on show.
QByteArray CfgFromPages(CBrentaDlg& dlg);
// The same without showing each page in turn and without changing the
// images or the controls: what the pages would store now.
QByteArray CfgOfShownPages(CBrentaDlg& dlg);

// Shows the file's bytes in the pages, as a load does (each page shown while
// it takes its image). The page on show stays on show. Nothing is sent to
// the panel.
void ShowCfgInPages(CBrentaDlg& dlg, const QByteArray& file);

// The name (without folder) of the settings file last loaded or saved, ""
// before any.
QString SettingsFileName(const CBrentaDlg& dlg);

// Button "ulož nastavení": store every page, write the file; false when the
// dialog was cancelled or the file could not be written.
bool SaveSettings(CBrentaDlg& dlg);
// Button "načti nastavení ": read a file into the images and show them.
void LoadSettings(CBrentaDlg& dlg);

// Load of a chosen file (the part after the dialog); false when it cannot be
// opened.
bool LoadSettingsFrom(CBrentaDlg& dlg, const QString& path);
// Save to a chosen file (the part after the dialog).
bool SaveSettingsTo(CBrentaDlg& dlg, const QString& path);
