#include "app/printreport.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>

#include "app/cbrentadlg.h"
#include "app/pagessource.h"
#include "app/settingsfile.h"
#include "pages/dialogtable.h"
#include "pages/prompts.h"
#include "report/configreport.h"
#include "report/paperpath.h"

namespace {

constexpr int kStrPrintFailed = 147;  // "Tisk se nezdařil."
constexpr int kStrPrinted = 148;      // "nastavení vytištěno"
constexpr int kStrInUse = 2011;       // "v použití"
constexpr int kStrAll = 2012;         // "vše"
constexpr int kStrWhichRows = 2013;   // "Vytisknout jen řádky v použití …, nebo všechny řádky?"
constexpr int kStrBack = 861;         // "zpět"

// The paper's default name: the panel's name, else its IMEI, else the
// settings file's name.
QString PaperName(const ReportFacts& facts) {
  if (!facts.panelName.isEmpty()) return facts.panelName;
  if (!facts.imei.isEmpty()) return facts.imei;
  return QFileInfo(facts.file).completeBaseName();
}

}  // namespace

bool PrintConfiguration(CBrentaDlg& dlg) {
  const int rows = Prompts().Choose(&dlg, Str(kStrWhichRows), {Str(kStrInUse), Str(kStrAll)}, Str(kStrBack));
  if (rows < 0 || rows > 1) return false;
  // The image first: the pages store their controls, as for a save, before
  // the modal print dialog opens.
  const QByteArray image = CfgFromPages(dlg);
  ReportFacts facts = PagesReportFacts(dlg);
  facts.printed = QDate::currentDate();
  QPrinter printer(QPrinter::HighResolution);
  // The margins of the PDF report.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 12),
                                    QPageLayout::Millimeter));
  const QString paperName = PaperFileName(PaperName(facts), facts.printed);
  printer.setDocName(QFileInfo(paperName).completeBaseName());
  printer.setOutputFileName(QDir(PaperFolder()).filePath(paperName));
  if (!Prompts().ChoosePrinter(&dlg, printer)) return false;
  const ReportRows which = rows == 1 ? ReportRows::kAll : ReportRows::kInUse;
  // "Print to File": the same bytes as brenta-cli report writes, into the
  // file only once they are whole. The papers' folder is made when it is
  // the one chosen.
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    const QString path = printer.outputFileName();
    if (QFileInfo(path).absolutePath() == QDir(PaperFolder()).absolutePath()) QDir().mkpath(PaperFolder());
    QString reason;
    if (!WriteFileSafely(path, ConfigReportPdf(image, facts, which), &reason)) {
      Prompts().Error(&dlg, Str(kStrPrintFailed));
      return false;
    }
    dlg.SetStatusString(kStrPrinted);
    return true;
  }
  const int pages = PaintConfigReport(&printer, image, facts, which);
  // A printer reports its own failure.
  if (pages <= 0 || printer.printerState() == QPrinter::Error) {
    Prompts().Error(&dlg, Str(kStrPrintFailed));
    return false;
  }
  dlg.SetStatusString(kStrPrinted);
  return true;
}
