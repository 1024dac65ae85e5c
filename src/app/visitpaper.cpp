/*
 * Makes the record before asking for a file name, so a visit that gives no record fails before the
 * save dialog opens. Both failures show the same message with their own reason; a cancelled dialog
 * returns false silently.
 */
#include "app/visitpaper.h"

#include <QDir>

#include "app/cbrentadlg.h"
#include "link/safefile.h"
#include "pages/dialogtable.h"
#include "pages/prompts.h"
#include "report/paperpath.h"
#include "report/visitrecord.h"

namespace {

constexpr int kStrTitle = 2100;     // "záznam o návštěvě"
constexpr int kStrFilters = 2138;   // "dokument PDF (*.pdf)"
constexpr int kStrFailed = 2139;    // "Záznam o návštěvě nelze uložit: %1"
constexpr int kStrSaved = 2140;     // "záznam o návštěvě uložen"

}  // namespace

bool SaveVisitRecord(QWidget* parent, CBrentaDlg& dlg, const QString& root, const QString& imei,
                     const QString& firstRead) {
  QString reason;
  const std::optional<VisitRecord> record = MakeVisitRecord(root, imei, {{}, firstRead}, &reason);
  if (!record) {
    Prompts().Error(parent, Str(kStrFailed).arg(reason));
    return false;
  }
  const QString folder = PaperFolder();
  // Creates the suggested folder before the dialog names it. A failure here is not reported: the
  // person may choose another place, and a failed write is told below.
  QDir().mkpath(folder);
  const QString path = Prompts().SaveFileName(parent, Str(kStrTitle),
                                              folder + QLatin1Char('/') + PaperFileName(record->panelName, record->date),
                                              Str(kStrFilters), QStringLiteral("pdf"));
  if (path.isEmpty()) return false;
  if (!WriteFileSafely(path, VisitRecordPdf(*record), &reason)) {
    Prompts().Error(parent, Str(kStrFailed).arg(reason));
    return false;
  }
  dlg.SetStatusString(kStrSaved);
  return true;
}
