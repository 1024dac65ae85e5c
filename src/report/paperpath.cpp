#include "report/paperpath.h"

#include <QStandardPaths>

QString PaperFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/brenta");
}

// The name keeps its letters, digits and blanks. Characters that Windows or
// Linux refuse in a file name (the slashes, < > : " | ? *) and control
// characters become '-'; blanks and dots at either end go (Windows drops
// them), runs of '-' become one, and a name nothing is left of is "brenta".
// Windows' device names (CON, NUL, COM1 …) get a '_' after them.
QString PaperFileName(const QString& panelName, const QDate& date) {
  static const QString kRefused = QStringLiteral("/\\<>:\"|?*");
  QString name;
  // By code point: a half of a pair cut apart comes as U+FFFD, a letter
  // spoilt on its way here, and goes too.
  for (const char32_t c : panelName.toUcs4()) {
    const QChar::Category kind = QChar::category(c);
    const bool refused = (c < 0x80 && kRefused.contains(QChar(c))) || kind == QChar::Other_Control ||
                         kind == QChar::Other_Format || kind == QChar::Other_Surrogate ||
                         kind == QChar::Other_NotAssigned || c == QChar::LineSeparator ||
                         c == QChar::ParagraphSeparator || c == QChar::ReplacementCharacter;
    if (refused) {
      if (!name.endsWith(QLatin1Char('-'))) name += QLatin1Char('-');
      continue;
    }
    name += QString::fromUcs4(&c, 1);
  }
  while (!name.isEmpty() && (name.front().isSpace() || name.front() == QLatin1Char('.') ||
                             name.front() == QLatin1Char('-')))
    name.remove(0, 1);
  while (!name.isEmpty() && (name.back().isSpace() || name.back() == QLatin1Char('.') || name.back() == QLatin1Char('-')))
    name.chop(1);
  if (name.isEmpty()) name = QStringLiteral("brenta");
  static const QStringList kDevices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                       QStringLiteral("NUL")};
  const QString upper = name.toUpper();
  const bool device = kDevices.contains(upper) ||
                      ((upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT"))) &&
                       upper.size() == 4 && upper[3].isDigit());
  if (device) name += QLatin1Char('_');
  // A long name is cut so that the whole stays well within a file name's 255.
  constexpr int kMaxName = 120;
  if (name.size() > kMaxName) name = name.left(kMaxName).trimmed();
  return name + QLatin1Char('-') + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}
