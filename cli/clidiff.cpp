#include "clidiff.h"

#include <QFile>

#include "cliargs.h"
#include "panel/cfglayout.h"

bool ReadSettingsFile(const QString& path, QByteArray* image, QString* reason) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *reason = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return false;
  }
  *image = file.read(kCfgFileSize + 1);
  if (file.error() != QFileDevice::NoError) {
    *reason = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return false;
  }
  if (image->size() < kCfgFileSize) {
    *reason = QStringLiteral("%1 holds %2 bytes, a settings file %3: cut off or not a settings file")
                  .arg(path)
                  .arg(image->size())
                  .arg(kCfgFileSize);
    return false;
  }
  if (image->size() > kCfgFileSize) {
    *reason = QStringLiteral("%1 is longer than a settings file (%2 bytes): not a settings file")
                  .arg(path)
                  .arg(kCfgFileSize);
    return false;
  }
  return true;
}

QString DiffReport(const QList<FieldDifference>& differences) {
  const qsizetype n = differences.size();
  QString out = n == 1 ? QStringLiteral("1 difference\n") : QStringLiteral("%1 differences\n").arg(n);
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
