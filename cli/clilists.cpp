#include "clilists.h"

#include <QFile>

#include "cliargs.h"
#include "clidiff.h"
#include "clistrings.h"
#include "link/safefile.h"
#include "panel/csvlists.h"
#include "panel/inputfile.h"
#include "panel/paneltext.h"

namespace {

// The list named `kind` and the settings file it is taken from or put into;
// false after saying what is wrong with either.
bool ListAndSettings(const QString& kind, const QString& cfgPath, CsvList* list, QByteArray* image,
                     const std::function<void(const QString&)>& say) {
  const std::optional<CsvList> named = CsvListByName(kind);
  if (!named) {
    say(CliStr(clistr::kUnknownList).arg(kind));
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
    say(CliStr(clistr::kCannotWrite).arg(csvPath, reason));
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
  if (!OpenRegularFile(&file, &reason)) {
    say(CliStr(clistr::kCannotRead).arg(csvPath, ReadProblem(file, reason)));
    return kExitUsage;
  }
  qsizetype unlisted = 0;
  const QList<CsvProblem> problems = ImportListCsv(list, &file, &image, &unlisted);
  if (!problems.isEmpty()) {
    for (const QString& line : CsvReportLines(problems, unlisted)) say(csvPath + QStringLiteral(": ") + line);
    const qsizetype count = problems.size() + unlisted;
    say(PanelCount(int(count), clistr::kProblem, clistr::kProblemsFew, clistr::kProblems));
    return kExitUsage;
  }
  if (!WriteFileSafely(outPath, image, &reason)) {
    say(CliStr(clistr::kCannotWrite).arg(outPath, reason));
    return kExitUsage;
  }
  return kExitDone;
}
