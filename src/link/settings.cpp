/*
 * Keeps a few user choices and an older stored password in one INI file. Each call builds its own
 * QSettings object through UserSettings(), so no value is cached here, and the setters leave the
 * writing to that object's destructor. The password path goes from the stored value to the factory
 * one.
 */
#include "link/settings.h"

#include <QSettings>

namespace {

const QString kEarlierPasswordKey = QStringLiteral("panel/password");
const QString kRememberKey = QStringLiteral("panel/rememberPasswords");

QSettings UserSettings() { return QSettings(QSettings::IniFormat, QSettings::UserScope, "brenta", "brenta"); }

}  // namespace

QString FactoryPanelPassword() { return QStringLiteral("7590"); }

QString DefaultPanelPassword() { return EarlierPanelPassword().value_or(FactoryPanelPassword()); }

// An entry that exists but is empty comes back as an empty string, not nullopt, so
// DefaultPanelPassword() then returns that and not the factory password.
std::optional<QString> EarlierPanelPassword() {
  const QSettings settings = UserSettings();
  if (!settings.contains(kEarlierPasswordKey)) return std::nullopt;
  return settings.value(kEarlierPasswordKey).toString();
}

bool RemoveEarlierPanelPassword() {
  QSettings settings = UserSettings();
  settings.remove(kEarlierPasswordKey);
  // Writes the file now, so that status() can report a failure; left to the destructor, it would
  // go unseen.
  settings.sync();
  return settings.status() == QSettings::NoError && !settings.contains(kEarlierPasswordKey);
}

bool RememberPasswords() { return UserSettings().value(kRememberKey, true).toBool(); }

void SetRememberPasswords(bool on) {
  QSettings settings = UserSettings();
  settings.setValue(kRememberKey, on);
}

QString LanguageChoice() {
  const QString code = UserSettings().value(QStringLiteral("ui/language")).toString();
  // Any other stored code, such as "de", counts as no choice.
  return code == QLatin1String("cs") || code == QLatin1String("en") ? code : QString();
}

void SetLanguageChoice(const QString& code) {
  QSettings settings = UserSettings();
  if (code.isEmpty())
    settings.remove(QStringLiteral("ui/language"));
  else
    settings.setValue(QStringLiteral("ui/language"), code);
}

QString InstallerSetting() { return UserSettings().value(QStringLiteral("book/installer")).toString(); }

void SetInstallerSetting(const QString& name) {
  QSettings settings = UserSettings();
  if (name.trimmed().isEmpty())
    settings.remove(QStringLiteral("book/installer"));
  else
    settings.setValue(QStringLiteral("book/installer"), name.trimmed());
}
