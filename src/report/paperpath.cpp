#include "report/paperpath.h"

#include <QByteArrayView>
#include <QList>
#include <QStandardPaths>

namespace {

// Longest name part kept; with the date and ".pdf" the whole name stays
// far below what any file system takes.
constexpr int kMaxNameLength = 80;

// Characters a file name cannot hold on Windows or Linux, or that would make
// it a path.
bool Forbidden(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:  // half of a pair cut apart
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      // U+FFFD: a letter spoilt on its way here.
      return c == 0xFFFD || (c < 0x80 && QByteArrayView("<>:\"/\\|?*").contains(char(c)));
  }
}

}  // namespace

QString PaperFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/brenta");
}

QString PaperFileName(const QString& panelName, const QDate& date) {
  QList<char32_t> kept;
  for (char32_t c : panelName.toUcs4()) {
    // A character that parted two words still parts them.
    if (Forbidden(c) || QChar::isSpace(c)) c = U' ';
    if (c == U' ' && (kept.isEmpty() || kept.back() == U' ')) continue;
    kept << c;
    if (kept.size() == kMaxNameLength) break;
  }
  QString name = QString::fromUcs4(kept.constData(), kept.size());
  // Windows drops dots and blanks at the end of a name; a dot in front
  // hides the file on Linux.
  while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))) name.chop(1);
  while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' '))) name.remove(0, 1);
  if (name.isEmpty()) name = QStringLiteral("brenta");
  return name + QLatin1Char('-') + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}
