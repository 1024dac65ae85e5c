#include "panel/bookindex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>

#include "link/safefile.h"

namespace {

const QByteArray kTitle = QByteArrayLiteral("brenta book index 2");

// The time of change of `path` in the file system's own ticks; "-" when it
// is not there.
QString ChangeTime(const QString& path) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(std::filesystem::path(path.toStdU16String()), ec);
  if (ec) return QStringLiteral("-");
  return QString::number(qlonglong(t.time_since_epoch().count()));
}

QString Cell(QString text) {
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return text;
}

}  // namespace

QString BookIndexPath(const QString& root) {
  QString folder = qEnvironmentVariable("BRENTA_INDEX");
  if (folder.isEmpty())
    folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                 .filePath(QStringLiteral("brenta/book-index"));
  const QByteArray key = QCryptographicHash::hash(QFileInfo(root).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
  return QDir(folder).filePath(QString::fromLatin1(key.toHex().left(20)) + QStringLiteral(".txt"));
}

QString PanelStamp(const QString& root, const QString& imei) {
  const QString folder = QDir(root).filePath(imei);
  const QString own = ChangeTime(folder);
  if (own == QLatin1String("-")) return {};
  return own + QLatin1Char('/') + ChangeTime(folder + QStringLiteral("/names")) + QLatin1Char('/') +
         ChangeTime(folder + QStringLiteral("/notes")) + QLatin1Char('/') +
         ChangeTime(folder + QStringLiteral("/notes.txt"));
}

QHash<QString, IndexedPanel> ReadBookIndex(const QString& root) {
  QHash<QString, IndexedPanel> out;
  QFile file(BookIndexPath(root));
  if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return out;
  const QByteArray all = file.read(64 << 20);
  const QList<QByteArray> lines = all.split('\n');
  if (lines.isEmpty() || lines.first() != kTitle) return out;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QList<QByteArray> cells = lines[i].split('\t');
    if (cells.size() != 6) continue;
    IndexedPanel p;
    p.stamp = QString::fromLatin1(cells[1]);
    p.name = QString::fromUtf8(cells[2]);
    p.lastVisit = cells[3] == "-" ? QDateTime() : QDateTime::fromMSecsSinceEpoch(cells[3].toLongLong());
    bool ok = false;
    p.configCount = cells[4].toInt(&ok);
    p.notesKnown = cells[5] != "-";
    if (p.notesKnown) p.notes = QString::fromUtf8(QByteArray::fromPercentEncoding(cells[5].mid(1)));
    if (ok) out.insert(QString::fromLatin1(cells[0]), p);
  }
  return out;
}

void WriteBookIndex(const QString& root, const QHash<QString, IndexedPanel>& panels) {
  const QString path = BookIndexPath(root);
  if (!QDir().mkpath(QFileInfo(path).path())) return;
  QByteArray text = kTitle + '\n';
  for (auto it = panels.cbegin(); it != panels.cend(); ++it) {
    const IndexedPanel& p = it.value();
    text += it.key().toLatin1() + '\t' + p.stamp.toLatin1() + '\t' + Cell(p.name).toUtf8() + '\t' +
            (p.lastVisit.isValid() ? QByteArray::number(p.lastVisit.toMSecsSinceEpoch()) : QByteArray("-")) + '\t' +
            QByteArray::number(p.configCount) + '\t' +
            (p.notesKnown ? '=' + p.notes.toUtf8().toPercentEncoding() : QByteArray("-")) + '\n';
  }
  // It holds the panels' names and notes: its owner's only from the first
  // moment, as the book's files (a replacement takes the file's permissions).
  if (!QFileInfo::exists(path)) {
    QFile first(path);
    if (!first.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return;
  }
  QString error;
  WriteFileSafely(path, text, &error);
}
