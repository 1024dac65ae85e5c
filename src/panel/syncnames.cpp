#include "panel/syncnames.h"

#include <QRegularExpression>

namespace {

// The name with its extension split off: "notes", ".txt".
std::pair<QString, QString> SplitExtension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot <= 0) return {name, QString()};
  return {name.left(dot), name.mid(dot)};
}

}  // namespace

QString ConflictOriginal(const QString& fileName, const std::function<bool(const QString&)>& isOwnName) {
  if (isOwnName(fileName)) return {};
  static const QRegularExpression marks[] = {
      // Syncthing: the mark before the extension.
      QRegularExpression(QStringLiteral("^(.+)\\.sync-conflict-\\d{8}-\\d{6}-[A-Z0-9]{7}(\\.[^.]*)?$")),
      // A note in brackets that says "conflict" (any case, any language's
      // words around it): Dropbox, Nextcloud, ownCloud, Seafile, Google Drive.
      QRegularExpression(QStringLiteral("^(.+?) \\([^()]*[Cc]onflict[^()]*\\)(\\.[^.]*)?$")),
      QRegularExpression(QStringLiteral("^(.+)_conflict-\\d{8}-\\d{6}(\\.[^.]*)?$")),
  };
  for (const QRegularExpression& re : marks) {
    const QRegularExpressionMatch m = re.match(fileName);
    if (m.hasMatch()) return m.captured(1) + m.captured(2);
  }
  // OneDrive: "-" and the computer's name before the extension; the
  // computer's name may hold dashes itself.
  const auto [stem, ext] = SplitExtension(fileName);
  for (qsizetype dash = stem.lastIndexOf(QLatin1Char('-')); dash > 0;
       dash = stem.lastIndexOf(QLatin1Char('-'), dash - 1)) {
    const QString original = stem.left(dash) + ext;
    if (isOwnName(original)) return original;
  }
  return {};
}
