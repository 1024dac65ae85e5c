// brenta-cli diff: the settings that differ between two *.cfg files, read
// without a panel; and the settings files restore --changed-from compares.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "panel/cfgdiff.h"

// Reads a whole settings file into *image. False, with the reason in
// *reason, for a file that cannot be read or whose size is not that of a
// settings file (shorter: cut off; longer: some other file).
bool ReadSettingsFile(const QString& path, QByteArray* image, QString* reason);

// The count line ("1 difference", "3 differences") and one line per
// difference ("page › unit › row › field: A → B"), each ending in '\n'.
QString DiffReport(const QList<FieldDifference>& differences);

// diff A B: *out gets the report; the exit code is kDiffSame, kDiffDiffers,
// or kDiffTrouble with the reason told through `say`.
int RunDiff(const QString& pathA, const QString& pathB, bool showCodes, QString* out,
            const std::function<void(const QString&)>& say);

// diff --defaults FILE: the factory state (panel/factorystate.h) as A,
// FILE as B: what FILE changed from the state a new window starts with.
int RunDiffDefaults(const QString& path, bool showCodes, QString* out,
                    const std::function<void(const QString&)>& say);
