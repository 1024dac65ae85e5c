// Where the settings on the pages came from, for the printed report's title
// page: the settings file last loaded or saved, or the last whole read of
// the panel ("načti celou ústřednu"), whichever came last.
#pragma once

#include <QDateTime>
#include <QString>

#include "report/configreport.h"

class CBrentaDlg;

void PagesFromFile(CBrentaDlg& dlg, const QString& path);
// The panel's IMEI and firmware as the window knows them now.
void PagesFromPanel(CBrentaDlg& dlg, const QDateTime& readAt);

// The title page's facts of the pages' settings (the date of printing
// aside): those of the file (report/configreport.h FileReportFacts), or the
// panel's IMEI and firmware, its name and notes from the panel book and the
// time of the read. The firmware of a file's panel is known when that panel
// is on the line.
ReportFacts PagesReportFacts(CBrentaDlg& dlg);
