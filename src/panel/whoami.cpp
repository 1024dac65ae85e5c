#include "panel/whoami.h"

#include <QSysInfo>

QString MachineName() {
  QString name;
  for (QChar c : QSysInfo::machineHostName())
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-') name += c;
  return name.isEmpty() ? QStringLiteral("pc") : name;
}

QString InstallerName() {
  for (const char* variable : {"BRENTA_INSTALLER", "USER", "USERNAME"}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) return value;
  }
  return {};
}
