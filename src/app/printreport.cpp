#include "app/printreport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>

#include "app/cbrentadlg.h"
#include "app/settingsfile.h"
#include "pages/dialogtable.h"
#include "pages/prompts.h"
#include "report/configreport.h"

namespace {

constexpr int kStrPrintFailed = 147;  // "Tisk se nezdařil."
constexpr int kStrPrinted = 148;      // "nastavení vytištěno"

}  // namespace

bool PrintConfiguration(CBrentaDlg& dlg) {
  // The image first: the pages store their controls, as for a save, before
  // the modal print dialog opens.
  const QByteArray image = CfgFromPages(dlg);
  const QString fileName = SettingsFileName(dlg);
  QPrinter printer(QPrinter::HighResolution);
  // The margins of brenta-cli's PDF report.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 12),
                                    QPageLayout::Millimeter));
  printer.setDocName(fileName.isEmpty() ? dlg.windowTitle() : fileName);
  if (!Prompts().ChoosePrinter(&dlg, printer)) return false;
  // "Print to File": a file that cannot be written is reported before any
  // page is painted.
  const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
  if (toFile && !QFile(printer.outputFileName()).open(QIODevice::WriteOnly)) {
    Prompts().Error(&dlg, Str(kStrPrintFailed));
    return false;
  }
  const int pages = PaintConfigReport(&printer, image, fileName, QDateTime::currentDateTime());
  // A printer reports its own failure.
  if (pages <= 0 || printer.printerState() == QPrinter::Error ||
      (toFile && QFileInfo(printer.outputFileName()).size() <= 0)) {
    Prompts().Error(&dlg, Str(kStrPrintFailed));
    return false;
  }
  dlg.SetStatusString(kStrPrinted);
  return true;
}
