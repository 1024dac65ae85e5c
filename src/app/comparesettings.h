// Button "porovnej": the configuration the pages show against a settings
// file the user picks, against what the panel is known to hold in this run
// (panel/knownpanel.h: read from it, or written and accepted; parts never
// read compare equal), or against the factory state a new window starts with
// (panel/factorystate.h); the differences go to the comparison window
// (app/comparedialog.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "panel/memorymap.h"

class CBrentaDlg;

// The other side of a comparison from a file: its bytes, or false with the
// reason (cannot be opened, not the size of a settings file).
bool ReadComparedFile(const QString& path, QByteArray* bytes, QString* reason);

// Button "porovnej": asks what to compare with, then opens the comparison
// window (or says why not).
void CompareSettings(CBrentaDlg& dlg);
