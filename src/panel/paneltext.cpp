#include "panel/paneltext.h"

#include <QFile>
#include <QHash>
#include <QStringList>

// Outside any namespace: the resource's initialiser is a global function.
static void InitResource() { Q_INIT_RESOURCE(panelstrings); }

namespace {

// "\n", "\t" and "\\" in a text of the table.
QString Unescape(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
      const QChar n = s[i + 1];
      if (n == QLatin1Char('n') || n == QLatin1Char('t') || n == QLatin1Char('\\')) {
        out += n == QLatin1Char('n') ? QLatin1Char('\n') : n == QLatin1Char('t') ? QLatin1Char('\t') : n;
        ++i;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

QHash<int, QString> ReadTable() {
  InitResource();
  QHash<int, QString> table;
  QFile file(QStringLiteral(":/panel/strings.tsv"));
  if (!file.open(QIODevice::ReadOnly)) return table;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  for (QString line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.startsWith(QLatin1Char('#'))) continue;
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    bool ok = false;
    const int id = tab > 0 ? line.left(tab).toInt(&ok) : 0;
    if (ok && id >= 1) table.insert(id, Unescape(line.mid(tab + 1)));
  }
  return table;
}

}  // namespace

QString PanelStr(int id) {
  static const QHash<int, QString> table = ReadTable();
  return table.value(id, QStringLiteral(" "));
}

QString PanelLabel(int id) { return PanelStr(id).simplified(); }
