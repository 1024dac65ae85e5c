#include "panel/whoami.h"

#include <QSysInfo>

#include "link/account.h"
#include "link/settings.h"

QString FileNamePart(const QString& text) {
  QString out;
  for (const QChar c : text)
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-') out += c;
  // A name of dashes alone would read as nothing.
  while (out.startsWith(u'-')) out.remove(0, 1);
  while (out.endsWith(u'-')) out.chop(1);
  if (out.size() > 40) out.truncate(40);
  return out.isEmpty() ? QStringLiteral("pc") : out;
}

QString MachineName() {
  const QString given = qEnvironmentVariable("BRENTA_MACHINE");
  if (!given.isEmpty()) return FileNamePart(given);
  // "laptop3.firma.local" is "laptop3".
  return FileNamePart(QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0));
}

QString InstallerName() {
  // One line, whatever the source held.
  const auto line = [](QString s) { return s.simplified(); };
  for (const QString& name : {qEnvironmentVariable("BRENTA_INSTALLER"), InstallerSetting(), AccountFullName(),
                              AccountLoginName()})
    if (!line(name).isEmpty()) return line(name);
  return QStringLiteral("?");
}
