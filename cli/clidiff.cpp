#include "clidiff.h"

#include <QFile>

#include "cliargs.h"
#include "clistrings.h"
#include "panel/cfglayout.h"
#include "panel/factorystate.h"
#include "panel/inputfile.h"
#include "panel/paneltext.h"

namespace {
// The count line, with the window's texts for it.
constexpr int kStrDifference = 348;      // "%1 rozdíl"
constexpr int kStrDifferencesFew = 349;  // "%1 rozdíly"
constexpr int kStrDifferences = 294;     // "%1 rozdílů"
}  // namespace

bool ReadSettingsFile(const QString& path, QByteArray* image, QString* reason) {
  QFile file(path);
  const std::optional<FileStart> read = ReadRegularFile(&file, kCfgFileSize, Longer::kTakeStart, reason);
  if (!read) {
    *reason = CliStr(clistr::kCannotRead).arg(path, ReadProblem(file, *reason));
    return false;
  }
  *image = read->bytes;
  if (image->size() < kCfgFileSize) {
    *reason = CliStr(clistr::kSettingsShort).arg(path, BytesText(image->size()), QString::number(kCfgFileSize));
    return false;
  }
  if (read->size > kCfgFileSize) {
    *reason = CliStr(clistr::kSettingsLonger).arg(path, BytesText(kCfgFileSize));
    return false;
  }
  return true;
}

QString DiffReport(const QList<FieldDifference>& differences) {
  const qsizetype n = differences.size();
  QString out = PanelCount(int(n), kStrDifference, kStrDifferencesFew, kStrDifferences) + QLatin1Char('\n');
  for (const FieldDifference& d : differences) out += DifferenceText(d) + QLatin1Char('\n');
  return out;
}

int RunDiff(const QString& pathA, const QString& pathB, bool showCodes, QString* out,
            const std::function<void(const QString&)>& say) {
  QByteArray a, b;
  QString reason;
  if (!ReadSettingsFile(pathA, &a, &reason) || !ReadSettingsFile(pathB, &b, &reason)) {
    say(reason);
    return kDiffTrouble;
  }
  const QList<FieldDifference> differences = Differences(a, b, {showCodes});
  *out = DiffReport(differences);
  return differences.isEmpty() ? kDiffSame : kDiffDiffers;
}

int RunDiffDefaults(const QString& path, bool showCodes, QString* out,
                    const std::function<void(const QString&)>& say) {
  QByteArray file;
  QString reason;
  if (!ReadSettingsFile(path, &file, &reason)) {
    say(reason);
    return kDiffTrouble;
  }
  const QList<FieldDifference> differences = Differences(FactoryStateFor(file), file, {showCodes});
  *out = DiffReport(differences);
  return differences.isEmpty() ? kDiffSame : kDiffDiffers;
}
