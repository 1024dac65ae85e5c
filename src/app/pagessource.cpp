#include "app/pagessource.h"

#include "app/cbrentadlg.h"
#include "panel/panelbook.h"

namespace {

// Kept as properties of the window, beside the settings file's name.
constexpr char kPathProperty[] = "pagesSourcePath";
constexpr char kReadAtProperty[] = "pagesReadAt";
constexpr char kImeiProperty[] = "pagesReadImei";
constexpr char kFirmwareProperty[] = "pagesReadFirmware";

}  // namespace

void PagesFromFile(CBrentaDlg& dlg, const QString& path) {
  dlg.setProperty(kPathProperty, path);
  dlg.setProperty(kReadAtProperty, QVariant());
}

void PagesFromPanel(CBrentaDlg& dlg, const QDateTime& readAt) {
  dlg.setProperty(kPathProperty, QVariant());
  dlg.setProperty(kReadAtProperty, readAt);
  dlg.setProperty(kImeiProperty, dlg.knownPanel().imei());
  dlg.setProperty(kFirmwareProperty, dlg.knownPanel().firmware());
}

ReportFacts PagesReportFacts(CBrentaDlg& dlg) {
  const QDateTime readAt = dlg.property(kReadAtProperty).toDateTime();
  if (readAt.isValid()) {
    ReportFacts facts;
    facts.readAt = readAt;
    facts.imei = dlg.property(kImeiProperty).toString();
    facts.firmware = dlg.property(kFirmwareProperty).toString();
    if (IsImei(facts.imei)) {
      const PanelNotes notes = ReadNotes(BookRoot(), facts.imei);
      facts.panelName = notes.name.trimmed();
      facts.notes = notes.notes;
    }
    return facts;
  }
  const QString path = dlg.property(kPathProperty).toString();
  if (path.isEmpty()) return {};
  ReportFacts facts = FileReportFacts(path);
  if (!facts.imei.isEmpty() && facts.imei == dlg.knownPanel().imei()) facts.firmware = dlg.knownPanel().firmware();
  return facts;
}
