#include "link/settings.h"

#include <QSettings>

namespace {

const QString kEarlierPasswordKey = QStringLiteral("panel/password");
const QString kRememberKey = QStringLiteral("panel/rememberPasswords");

QSettings UserSettings() { return QSettings(QSettings::IniFormat, QSettings::UserScope, "brenta", "brenta"); }

}  // namespace

QString FactoryPanelPassword() { return QStringLiteral("7590"); }

QString DefaultPanelPassword() { return EarlierPanelPassword().value_or(FactoryPanelPassword()); }

std::optional<QString> EarlierPanelPassword() {
  const QSettings settings = UserSettings();
  if (!settings.contains(kEarlierPasswordKey)) return std::nullopt;
  return settings.value(kEarlierPasswordKey).toString();
}

bool RemoveEarlierPanelPassword() {
  QSettings settings = UserSettings();
  settings.remove(kEarlierPasswordKey);
  settings.sync();
  return settings.status() == QSettings::NoError && !settings.contains(kEarlierPasswordKey);
}

bool RememberPasswords() { return UserSettings().value(kRememberKey, true).toBool(); }

void SetRememberPasswords(bool on) {
  QSettings settings = UserSettings();
  settings.setValue(kRememberKey, on);
}
