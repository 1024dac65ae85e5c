#include "panel/paneltext.h"

#include "panel/language.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QStringList>

// Outside any namespace: the resource's initialiser is a global function.
static void InitResource() { Q_INIT_RESOURCE(panelstrings); }

QStringList TableDataLines(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty()) line.clear();
  }
  return lines;
}

QString UnescapeTableText(const QString& s) {
  if (!s.contains(QLatin1Char('\\'))) return s;
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c == QLatin1Char('\\') && i + 1 < s.size()) {
      const QChar n = s.at(i + 1);
      if (n == QLatin1Char('n')) { out += QLatin1Char('\n'); ++i; continue; }
      if (n == QLatin1Char('t')) { out += QLatin1Char('\t'); ++i; continue; }
      if (n == QLatin1Char('\\')) { out += QLatin1Char('\\'); ++i; continue; }
    }
    out += c;
  }
  return out;
}

QHash<int, QString> ParseStringTable(const QString& text, QStringList* problems) {
  QHash<int, QString> table;
  const QStringList lines = TableDataLines(text);
  for (int n = 0; n < lines.size(); ++n) {
    const QString& line = lines.at(n);
    if (line.isEmpty()) continue;
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    bool ok = false;
    const int id = tab > 0 ? line.left(tab).toInt(&ok) : 0;
    if (!ok || id < 1) {
      if (problems) problems->append(QStringLiteral("line %1: expected id<TAB>text").arg(n + 1));
      continue;
    }
    if (table.contains(id) && problems) problems->append(QStringLiteral("line %1: id %2 used twice").arg(n + 1).arg(id));
    table.insert(id, UnescapeTableText(line.mid(tab + 1)));
  }
  return table;
}

namespace {
QHash<int, QString> LoadStringTable(const QString& name) {
  InitResource();
  QFile file(QStringLiteral(":/panel/") + name);
  QStringList problems;
  QHash<int, QString> t;
  if (file.open(QIODevice::ReadOnly)) t = ParseStringTable(QString::fromUtf8(file.readAll()), &problems);
  for (const QString& p : problems) qWarning("%s %s", qPrintable(name), qPrintable(p));
  return t;
}
}  // namespace

QString CzechStr(int id) {
  static const QHash<int, QString> table = LoadStringTable(QStringLiteral("strings.tsv"));
  return table.value(id, QStringLiteral(" "));
}

QString EnglishStr(int id) {
  static const QHash<int, QString> table = LoadStringTable(QStringLiteral("strings.en.tsv"));
  const auto it = table.constFind(id);
  return it != table.constEnd() ? *it : CzechStr(id);
}

QString PanelStr(int id) { return CurrentLanguage() == TextLanguage::kEnglish ? EnglishStr(id) : CzechStr(id); }

QString PanelLabel(int id) { return PanelStr(id).simplified(); }

QString PanelCount(qint64 n, int idOne, int idFew, int idMany) {
  // English has one form for 1 and one for every other count: the English
  // of `idFew` and `idMany` is the same plural.
  const bool english = CurrentLanguage() == TextLanguage::kEnglish;
  const int id = n == 1 ? idOne : (!english && n >= 2 && n <= 4) ? idFew : idMany;
  return PanelStr(id).arg(n);
}

QString PanelDateTime(const QDateTime& time) {
  constexpr int kStrDateTimeFormat = 360;  // "d. M. yyyy H:mm"
  const bool english = CurrentLanguage() == TextLanguage::kEnglish;
  return QLocale(english ? QLocale::English : QLocale::Czech).toString(time, PanelStr(kStrDateTimeFormat));
}
