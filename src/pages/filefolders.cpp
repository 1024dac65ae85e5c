#include "pages/filefolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "pages/dialogtable.h"

namespace {

QString Key(FileKind kind) {
  return kind == FileKind::kSettings ? QStringLiteral("files/cfgFolder") : QStringLiteral("files/hstFolder");
}

// The same settings file as the panel password (link/settings.cpp).
QSettings UserSettings() { return QSettings(QSettings::IniFormat, QSettings::UserScope, "brenta", "brenta"); }

}  // namespace

QString DefaultFileFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/brenta");
}

QString FileFolder(FileKind kind) {
  const QString last = UserSettings().value(Key(kind)).toString();
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString folder = DefaultFileFolder();
  QDir().mkpath(folder);
  return folder;
}

void RememberFileFolder(FileKind kind, const QString& chosenPath) {
  if (chosenPath.isEmpty()) return;
  QSettings settings = UserSettings();
  settings.setValue(Key(kind), QFileInfo(chosenPath).absolutePath());
}

QString LoadErrorText(const QFileDevice& file, const QString& reason) {
  constexpr int kStrLoadError = 29;     // "chyba načtení nastavení"
  constexpr int kStrLoadErrorWhy = 974;  // "chyba načtení nastavení: %1"
  return file.error() != QFileDevice::NoError ? Str(kStrLoadError) : Str(kStrLoadErrorWhy).arg(reason);
}
