#include "link/settings.h"

#include <QSettings>

QString DefaultPanelPassword() {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, "brenta", "brenta");
  return settings.value("panel/password", QStringLiteral("7590")).toString();
}
