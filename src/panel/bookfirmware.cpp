/*
 * Keeps the last firmware answer of a panel in one small file per computer and reads back the
 * newest usable one. Both directions pass the text through Line, so a stored line and a new answer
 * compare in the same cleaned and shortened form.
 */
#include "panel/bookfirmware.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "panel/panelbook.h"
#include "panel/printable.h"
#include "panel/whoami.h"

namespace {

// One line a person can read, whatever the panel answered.
QString Line(const QString& text) { return PrintableText(text.simplified()).left(kMaxFirmwareLength); }

}  // namespace

QString FirmwarePath(const QString& root, const QString& imei) {
  const QString folder = PanelFolder(root, imei);
  return folder.isEmpty() ? QString()
                          : folder + QStringLiteral("/firmware-") + FileNamePart(MachineName()) + QStringLiteral(".txt");
}

bool KeepFirmware(const QString& root, const QString& imei, const QString& firmware, QString* error) {
  const QString path = FirmwarePath(root, imei);
  const QString line = Line(firmware);
  // No panel folder or nothing to keep is not a failure, so *error stays untouched.
  if (path.isEmpty() || line.isEmpty()) return true;
  {
    QFile mine(path);
    if (QFileInfo(mine).isFile() && mine.open(QIODevice::ReadOnly) &&
        Line(QString::fromUtf8(mine.read(4 * kMaxFirmwareLength))) == line)
      return true;
  }
  // QSaveFile puts the new content in place only at commit, so a failed write leaves the earlier
  // file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(line.toUtf8() + '\n') < 0 || !file.commit()) {
    *error = file.errorString();
    return false;
  }
  return true;
}

QString KeptFirmware(const QString& root, const QString& imei) {
  const QString folder = PanelFolder(root, imei);
  if (folder.isEmpty()) return {};
  // Only regular files: a FIFO there would block.
  const QFileInfoList files =
      QDir(folder).entryInfoList({QStringLiteral("firmware*.txt")}, QDir::Files, QDir::Time);
  // Newest first by modification time; a file that cannot be opened or holds a blank line gives
  // way to the next older one.
  for (const QFileInfo& info : files) {
    QFile file(info.filePath());
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) continue;
    const QString line = Line(QString::fromUtf8(file.read(4 * kMaxFirmwareLength)));
    if (!line.isEmpty()) return line;
  }
  return {};
}
