#include "clitemplate.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "cliargs.h"
#include "clidiff.h"
#include "clistrings.h"
#include "link/safefile.h"
#include "panel/cfgdiff.h"
#include "panel/panelbook.h"
#include "panel/preparedchange.h"
#include "panel/templateparts.h"
#include "panel/whoami.h"

namespace {

// A prepared change of panel `imei` from its newest configuration in the book.
bool PrepareFor(const QString& root, const QString& imei, const QByteArray& templ, const QList<TemplatePart>& parts,
                const std::function<void(const QString&)>& say, const std::function<void(const QString&)>& print) {
  const QList<BookConfig> configs = DatedConfigs(BookConfigs(root, imei));
  if (configs.isEmpty()) {
    say(CliStr(clistr::kNoConfigForTemplate).arg(imei));
    return false;
  }
  QByteArray base;
  QString reason;
  if (!ReadSettingsFile(configs.last().path, &base, &reason)) {
    say(reason);
    return false;
  }
  const QByteArray result = ApplyTemplate(templ, base, parts);
  if (Differences(base, result).isEmpty()) {
    say(CliStr(clistr::kTemplateChangesNothing).arg(imei, QFileInfo(configs.last().path).fileName()));
    return true;
  }
  PreparedChange change;
  if (!SavePrepared(root, imei, base, result, QDateTime::currentDateTime(), MachineName(), &change, &reason)) {
    say(CliStr(clistr::kCannotPrepare).arg(imei, reason));
    return false;
  }
  print(imei + QLatin1Char('\t') + QDir::toNativeSeparators(change.resultPath()) + QLatin1Char('\n'));
  return true;
}

}  // namespace

QString TemplatePath(const QString& root, const QString& name) {
  if (QFileInfo::exists(name) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return name;
  const QString inBook = QDir(TemplatesFolder(root)).filePath(name);
  if (QFileInfo::exists(inBook) || name.endsWith(QLatin1String(".cfg"))) return inBook;
  return inBook + QStringLiteral(".cfg");
}

int RunTemplateApply(const TemplateRun& run, const QString& root, const std::function<void(const QString&)>& say,
                     const std::function<void(const QString&)>& print) {
  QString reason;
  const std::optional<QList<TemplatePart>> parts = ParseTemplateParts(run.parts, &reason);
  if (!parts) {
    say(reason);
    return kExitUsage;
  }
  QByteArray templ;
  if (!ReadSettingsFile(TemplatePath(root, run.templateFile), &templ, &reason)) {
    say(reason);
    return kExitUsage;
  }
  if (run.panels.isEmpty()) {
    QByteArray target;
    if (!ReadSettingsFile(run.file, &target, &reason)) {
      say(reason);
      return kExitUsage;
    }
    if (!WriteFileSafely(run.output, ApplyTemplate(templ, target, *parts), &reason)) {
      say(CliStr(clistr::kCannotWrite).arg(run.output, reason));
      return kExitUsage;
    }
    return kExitDone;
  }
  QStringList imeis = run.panels;
  if (imeis == QStringList{QStringLiteral("all")}) {
    imeis.clear();
    for (const BookPanel& p : BookPanels(root)) imeis << p.imei;
    if (imeis.isEmpty()) {
      say(CliStr(clistr::kBookHoldsNoPanel).arg(root));
      return kExitUsage;
    }
  }
  bool all = true;
  for (const QString& imei : imeis) all = PrepareFor(root, imei, templ, *parts, say, print) && all;
  return all ? kExitDone : kExitUsage;
}
