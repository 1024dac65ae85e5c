#include "panel/bookfirmware.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "panel/panelbook.h"
#include "panel/printable.h"

namespace {

// One line a person can read, whatever the panel answered.
QString Line(const QString& text) { return PrintableText(text.simplified()).left(kMaxFirmwareLength); }

}  // namespace

QString FirmwarePath(const QString& root, const QString& imei) {
  const QString folder = PanelFolder(root, imei);
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/firmware.txt");
}

bool KeepFirmware(const QString& root, const QString& imei, const QString& firmware, QString* error) {
  const QString path = FirmwarePath(root, imei);
  const QString line = Line(firmware);
  if (path.isEmpty() || line.isEmpty() || KeptFirmware(root, imei) == line) return true;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(line.toUtf8() + '\n') < 0 || !file.commit()) {
    *error = file.errorString();
    return false;
  }
  return true;
}

QString KeptFirmware(const QString& root, const QString& imei) {
  QFile file(FirmwarePath(root, imei));
  // Only a regular file: a FIFO there would block.
  if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return {};
  return Line(QString::fromUtf8(file.read(4 * kMaxFirmwareLength)));
}
