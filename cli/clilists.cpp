#include "clilists.h"

#include <QFile>

#include "cliargs.h"
#include "clidiff.h"
#include "link/safefile.h"
#include "panel/csvlists.h"

int RunExport(const QString& kind, const QString& cfgPath, const QString& csvPath, bool withCodes,
              const std::function<void(const QString&)>& say) {
  const std::optional<CsvList> list = CsvListByName(kind);
  if (!list) {
    say(QStringLiteral("unknown list \"%1\"").arg(kind));
    return kExitUsage;
  }
  QByteArray image;
  QString reason;
  if (!ReadSettingsFile(cfgPath, &image, &reason)) {
    say(reason);
    return kExitUsage;
  }
  if (!WriteFileSafely(csvPath, ExportListCsv(*list, image, withCodes), &reason)) {
    say(QStringLiteral("cannot write %1: %2").arg(csvPath, reason));
    return kExitUsage;
  }
  return kExitDone;
}

int RunImport(const QString& kind, const QString& cfgPath, const QString& csvPath, const QString& outPath,
              const std::function<void(const QString&)>& say) {
  const std::optional<CsvList> list = CsvListByName(kind);
  if (!list) {
    say(QStringLiteral("unknown list \"%1\"").arg(kind));
    return kExitUsage;
  }
  QByteArray image;
  QString reason;
  if (!ReadSettingsFile(cfgPath, &image, &reason)) {
    say(reason);
    return kExitUsage;
  }
  QFile file(csvPath);
  if (!file.open(QIODevice::ReadOnly)) {
    say(QStringLiteral("cannot read %1: %2").arg(csvPath, file.errorString()));
    return kExitUsage;
  }
  const QByteArray csv = file.readAll();
  const QList<CsvProblem> problems = ImportListCsv(*list, csv, &image);
  if (!problems.isEmpty()) {
    for (const CsvProblem& p : problems) say(csvPath + QStringLiteral(": ") + CsvProblemText(p));
    say(problems.size() == 1 ? QStringLiteral("1 problem: no file was written")
                             : QStringLiteral("%1 problems: no file was written").arg(problems.size()));
    return kExitUsage;
  }
  if (!WriteFileSafely(outPath, image, &reason)) {
    say(QStringLiteral("cannot write %1: %2").arg(outPath, reason));
    return kExitUsage;
  }
  return kExitDone;
}
