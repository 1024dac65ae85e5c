#include "panel/preparedchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "link/safefile.h"
#include "panel/cfglayout.h"
#include "panel/inputfile.h"
#include "panel/panelbook.h"
#include "panel/paneltext.h"

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd_HHmmss");
// Changes one computer may save in one second before a save gives up.
constexpr int kMaxSequence = 100;
// A done file is a few short lines.
constexpr qint64 kMaxDoneBytes = 4096;

constexpr int kStrNotImei = 425;      // "\"%1\" není IMEI"
constexpr int kStrNotWhole = 426;     // "konfigurace má mít %2 bajtů, ne %1"
constexpr int kStrNoFolder = 420;     // "složku %1 nelze vytvořit"
constexpr int kStrSecondFull = 2306;  // "v té sekundě už je uloženo %1 připravených změn"
constexpr int kStrAppliedAlready = 2307;  // "připravená změna %1 už byla použita"

// "2026-12-19_223512_office-pc.cfg" or "…_office-pc_2.cfg".
const QRegularExpression& ResultName() {
  static const QRegularExpression re(QStringLiteral(
      "^(\\d{4}-\\d{2}-\\d{2}_\\d{6})_([A-Za-z0-9-]+)(?:_([1-9]\\d{0,5}))?\\.cfg$"));
  return re;
}

// Claims `path` (an exclusive create, owner-only) and puts `bytes` there
// whole.
bool CreateOnce(const QString& path, const QByteArray& bytes, QString* error) {
  QFile claim(path);
  if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    *error = claim.errorString();
    return false;
  }
  claim.close();
  SafeFile file(path);
  if (!file.Open(error) || !file.Commit(bytes, error)) {
    QFile::remove(path);
    return false;
  }
  return true;
}

bool WholeFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.size() == kCfgFileSize;
}

// The done file: "who: …" and "when: …" lines.
void ReadDone(PreparedChange& change) {
  QFile file(change.donePath());
  QString reason;
  if (!QFileInfo(file.fileName()).exists()) return;
  change.done = true;
  const std::optional<FileStart> read = ReadRegularFile(&file, kMaxDoneBytes, Longer::kTakeStart, &reason);
  if (!read) return;
  for (const QByteArray& line : read->bytes.split('\n')) {
    if (line.startsWith("who: ")) change.doneBy = QString::fromUtf8(line.mid(5)).trimmed();
    if (line.startsWith("when: "))
      change.doneAt = QDateTime::fromString(QString::fromUtf8(line.mid(6)).trimmed(), Qt::ISODate);
  }
}

}  // namespace

QString PreparedFolder(const QString& root, const QString& imei) {
  const QString folder = PanelFolder(root, imei);
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("prepared"));
}

bool SavePrepared(const QString& root, const QString& imei, const QByteArray& base, const QByteArray& result,
                  const QDateTime& now, const QString& machine, PreparedChange* change, QString* error) {
  const QString folder = PreparedFolder(root, imei);
  if (folder.isEmpty()) {
    *error = PanelStr(kStrNotImei).arg(imei);
    return false;
  }
  for (const QByteArray* image : {&base, &result})
    if (image->size() != kCfgFileSize) {
      *error = PanelStr(kStrNotWhole).arg(image->size()).arg(kCfgFileSize);
      return false;
    }
  if (!QDir().mkpath(folder)) {
    *error = PanelStr(kStrNoFolder).arg(folder);
    return false;
  }
  const QString name = now.toString(kTimeFormat) + QLatin1Char('_') + machine;
  for (int sequence = 1; sequence <= kMaxSequence; ++sequence) {
    PreparedChange c;
    c.stem = QDir(folder).filePath(sequence == 1 ? name : QStringLiteral("%1_%2").arg(name).arg(sequence));
    c.time = QDateTime::fromString(now.toString(kTimeFormat), kTimeFormat);
    c.machine = machine;
    // The base's name is the claim on the stem; the result completes it.
    if (QFileInfo::exists(c.basePath()) || QFileInfo::exists(c.resultPath())) continue;
    if (!CreateOnce(c.basePath(), base, error)) {
      if (QFileInfo::exists(c.basePath())) continue;
      return false;
    }
    if (!CreateOnce(c.resultPath(), result, error)) {
      QFile::remove(c.basePath());
      return false;
    }
    *change = c;
    return true;
  }
  *error = PanelStr(kStrSecondFull).arg(kMaxSequence);
  return false;
}

QList<PreparedChange> PreparedChanges(const QString& root, const QString& imei) {
  QList<PreparedChange> out;
  const QString folder = PreparedFolder(root, imei);
  if (folder.isEmpty()) return out;
  struct Named {
    PreparedChange change;
    int sequence;
  };
  QList<Named> found;
  for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name)) {
    const QRegularExpressionMatch m = ResultName().match(f.fileName());
    if (!m.hasMatch()) continue;
    PreparedChange c;
    c.stem = f.filePath().chopped(4);  // ".cfg"
    c.time = QDateTime::fromString(m.captured(1), kTimeFormat);
    c.machine = m.captured(2);
    if (!c.time.isValid() || !WholeFile(c.resultPath()) || !WholeFile(c.basePath())) continue;
    ReadDone(c);
    found.append({c, m.captured(3).isEmpty() ? 1 : m.captured(3).toInt()});
  }
  std::stable_sort(found.begin(), found.end(), [](const Named& a, const Named& b) {
    if (a.change.time != b.change.time) return a.change.time < b.change.time;
    if (a.change.machine != b.change.machine) return a.change.machine < b.change.machine;
    return a.sequence < b.sequence;
  });
  for (const Named& n : found) out.append(n.change);
  return out;
}

std::optional<PreparedChange> WaitingChange(const QString& root, const QString& imei) {
  for (const PreparedChange& c : PreparedChanges(root, imei))
    if (!c.done) return c;
  return std::nullopt;
}

bool ReadPrepared(const PreparedChange& change, QByteArray* base, QByteArray* result, QString* error) {
  for (auto [path, out] : {std::pair{change.basePath(), base}, std::pair{change.resultPath(), result}}) {
    QFile file(path);
    const std::optional<FileStart> read = ReadRegularFile(&file, kCfgFileSize, Longer::kTakeStart, error);
    if (!read) {
      if (file.error() != QFileDevice::NoError) *error = file.errorString();
      return false;
    }
    if (read->bytes.size() != kCfgFileSize || !read->whole()) {
      *error = PanelStr(kStrNotWhole).arg(read->size).arg(kCfgFileSize);
      return false;
    }
    *out = read->bytes;
  }
  return true;
}

bool MarkApplied(const PreparedChange& change, const QString& who, const QDateTime& when, QString* error) {
  if (QFileInfo::exists(change.donePath())) {
    *error = PanelStr(kStrAppliedAlready).arg(QFileInfo(change.stem).fileName());
    return false;
  }
  QString name = who;
  name.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  const QByteArray text = "who: " + name.toUtf8() + "\nwhen: " + when.toString(Qt::ISODate).toUtf8() + '\n';
  return CreateOnce(change.donePath(), text, error);
}
