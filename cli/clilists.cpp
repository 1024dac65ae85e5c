#include "clilists.h"

#include <QFile>

#include "cliargs.h"
#include "clidiff.h"
#include "link/safefile.h"
#include "panel/csvlists.h"

namespace {

// The list named `kind` and the settings file it is taken from or put into;
// false after saying what is wrong with either.
bool ListAndSettings(const QString& kind, const QString& cfgPath, CsvList* list, QByteArray* image,
                     const std::function<void(const QString&)>& say) {
  const std::optional<CsvList> named = CsvListByName(kind);
  if (!named) {
    say(QStringLiteral("unknown list \"%1\"").arg(kind));
    return false;
  }
  QString reason;
  if (!ReadSettingsFile(cfgPath, image, &reason)) {
    say(reason);
    return false;
  }
  *list = *named;
  return true;
}

}  // namespace

int RunExport(const QString& kind, const QString& cfgPath, const QString& csvPath, bool withCodes,
              const std::function<void(const QString&)>& say) {
  CsvList list{};
  QByteArray image;
  if (!ListAndSettings(kind, cfgPath, &list, &image, say)) return kExitUsage;
  QString reason;
  if (!WriteFileSafely(csvPath, ExportListCsv(list, image, withCodes), &reason)) {
    say(QStringLiteral("cannot write %1: %2").arg(csvPath, reason));
    return kExitUsage;
  }
  return kExitDone;
}

int RunImport(const QString& kind, const QString& cfgPath, const QString& csvPath, const QString& outPath,
              const std::function<void(const QString&)>& say) {
  CsvList list{};
  QByteArray image;
  if (!ListAndSettings(kind, cfgPath, &list, &image, say)) return kExitUsage;
  QString reason;
  QFile file(csvPath);
  if (!file.open(QIODevice::ReadOnly)) {
    say(QStringLiteral("cannot read %1: %2").arg(csvPath, file.errorString()));
    return kExitUsage;
  }
  qsizetype unlisted = 0;
  const QList<CsvProblem> problems = ImportListCsv(list, &file, &image, &unlisted);
  if (!problems.isEmpty()) {
    for (const QString& line : CsvReportLines(problems, unlisted)) say(csvPath + QStringLiteral(": ") + line);
    const qsizetype count = problems.size() + unlisted;
    say(count == 1 ? QStringLiteral("1 problem: no file was written")
                   : QStringLiteral("%1 problems: no file was written").arg(count));
    return kExitUsage;
  }
  if (!WriteFileSafely(outPath, image, &reason)) {
    say(QStringLiteral("cannot write %1: %2").arg(outPath, reason));
    return kExitUsage;
  }
  return kExitDone;
}
