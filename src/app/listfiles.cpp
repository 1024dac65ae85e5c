#include "app/listfiles.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <algorithm>

#include "app/cbrentadlg.h"
#include "app/settingsfile.h"
#include "pages/dialogtable.h"
#include "pages/page.h"
#include "pages/filefolders.h"
#include "pages/prompts.h"
#include "panel/inputfile.h"

namespace {

constexpr int kExportButton = 1780;
constexpr int kImportButton = 1781;

constexpr int kStrExportTitle = 129;
constexpr int kStrImportTitle = 130;
constexpr int kStrCsvFilters = 131;
constexpr int kStrWithCodes = 132;    // "Uložit do souboru i kódy uživatelů?"
constexpr int kStrExported = 133;     // "seznam uložen"
constexpr int kStrCannotRead = 134;   // "Soubor %1 nelze načíst: %2"
constexpr int kStrBadRows = 136;      // "Soubor %1 obsahuje chybné řádky, nic nebylo změněno:"
constexpr int kStrApply = 137;        // "Počet změněných řádků: %1. ..."
constexpr int kStrImported = 138;     // "seznam načten ze souboru"
constexpr int kStrNoChange = 139;     // "soubor nemění žádný řádek"
constexpr int kStrCannotSave = 246;   // "Soubor %1 nelze uložit: %2"

struct ListPage {
  CsvList list;
  int page;
};

constexpr ListPage kListPages[] = {
    {CsvList::kWired, CBrentaDlg::kWiredPage},         {CsvList::kWireless, CBrentaDlg::kWirelessPage},
    {CsvList::kNumbers, CBrentaDlg::kNumbersPage},     {CsvList::kSubsystems, CBrentaDlg::kSubsystemsPage},
    {CsvList::kUsers, CBrentaDlg::kKeypadPage},
};

// The CSV files sit beside the settings files (the same remembered folder).
QString ListFolder() { return FileFolder(FileKind::kSettings); }

// Rows whose cells differ between the two lists (header excluded). Both are
// exported with the codes, so a changed code counts; it is never shown.
int ChangedRows(CsvList list, const QByteArray& before, const QByteArray& after) {
  std::optional<CsvProblem> ignored;
  const QList<CsvRecord> a = ParseCsv(QString::fromUtf8(ExportListCsv(list, before, true)), &ignored);
  const QList<CsvRecord> b = ParseCsv(QString::fromUtf8(ExportListCsv(list, after, true)), &ignored);
  int changed = 0;
  for (qsizetype i = 1; i < std::max(a.size(), b.size()); ++i)
    if (i >= a.size() || i >= b.size() || a[i].cells != b[i].cells) ++changed;
  return changed;
}

}  // namespace

void ConnectListButtons(CBrentaDlg& dlg) {
  for (const ListPage& lp : kListPages) {
    CPage* page = dlg.page(lp.page);
    if (!page) continue;
    page->EnsureCreated();
    const CsvList list = lp.list;
    if (QPushButton* b = page->Button(kExportButton))
      QObject::connect(b, &QPushButton::clicked, &dlg, [&dlg, list] { ExportList(dlg, list); });
    if (QPushButton* b = page->Button(kImportButton))
      QObject::connect(b, &QPushButton::clicked, &dlg, [&dlg, list] { ImportList(dlg, list); });
  }
}

void ExportList(CBrentaDlg& dlg, CsvList list) {
  const QString path = Prompts().SaveFileName(&dlg, Str(kStrExportTitle), ListFolder(), Str(kStrCsvFilters), "csv");
  if (path.isEmpty()) return;
  RememberFileFolder(FileKind::kSettings, path);
  const bool withCodes = list == CsvList::kUsers && Prompts().Question(&dlg, Str(kStrWithCodes), false);
  const QByteArray csv = ExportListCsv(list, CfgFromPages(dlg), withCodes);
  QString reason;
  if (!WriteFileSafely(path, csv, &reason)) {
    Prompts().Error(&dlg, Str(kStrCannotSave).arg(path, reason));
    return;
  }
  dlg.SetStatusString(kStrExported);
}

void ImportList(CBrentaDlg& dlg, CsvList list) {
  const QString path =
      Prompts().OpenFileName(&dlg, Str(kStrImportTitle), ListFolder(), Str(kStrCsvFilters), "csv");
  if (path.isEmpty()) return;
  RememberFileFolder(FileKind::kSettings, path);
  QFile file(path);
  QString reason;
  if (!OpenRegularFile(&file, &reason)) {
    Prompts().Error(&dlg, Str(kStrCannotRead).arg(path, reason));
    return;
  }
  const QByteArray before = CfgFromPages(dlg);
  QByteArray after = before;
  qsizetype unlisted = 0;
  const QList<CsvProblem> problems = ImportListCsv(list, &file, &after, &unlisted);
  file.close();
  if (!problems.isEmpty()) {
    const QStringList lines = QStringList{Str(kStrBadRows).arg(path)} + CsvReportLines(problems, unlisted);
    Prompts().Error(&dlg, lines.join(QLatin1Char('\n')));
    return;
  }
  const int changed = ChangedRows(list, before, after);
  if (changed == 0) {
    dlg.SetStatusString(kStrNoChange);
    return;
  }
  if (!Prompts().Question(&dlg, Str(kStrApply).arg(changed), true)) return;
  ShowCfgInPages(dlg, after);
  dlg.SetStatusString(kStrImported);
}
