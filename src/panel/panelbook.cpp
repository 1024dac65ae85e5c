#include "panel/panelbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

#include "link/safefile.h"
#include "panel/cfglayout.h"
#include "panel/inputfile.h"
#include "panel/paneltext.h"

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd_HHmm");
const QString kNotesFile = QStringLiteral("notes.txt");
const QByteArray kNameKey = QByteArrayLiteral("name:");
// Names tried in one minute before a save gives up.
constexpr int kMaxSequence = 1000;

constexpr int kStrNoFolder = 420;    // "složku %1 nelze vytvořit"
constexpr int kStrNotImei = 425;     // "\"%1\" není IMEI"
constexpr int kStrNotWhole = 426;    // "konfigurace má mít %2 bajtů, ne %1"
constexpr int kStrMinuteFull = 427;  // "v té minutě už je uloženo %1 konfigurací"

// "2026-12-15_1432.cfg" or "2026-12-15_1432-7.cfg".
const QRegularExpression& ConfigName() {
  static const QRegularExpression re(
      QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}_\\d{4})(?:-([1-9]\\d{0,5}))?\\.cfg$"));
  return re;
}

}  // namespace

QString BookRoot() {
  const QString fromEnv = qEnvironmentVariable("BRENTA_BOOK");
  if (!fromEnv.isEmpty()) return fromEnv;
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .filePath(QStringLiteral("brenta/panels"));
}

bool IsImei(const QString& text) {
  if (text.size() < 14 || text.size() > 17) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString PanelFolder(const QString& root, const QString& imei) {
  if (!IsImei(imei) || root.isEmpty()) return {};
  return QDir(root).filePath(imei);
}

QString BookFileName(const QDateTime& time, int sequence) {
  const QString stem = time.toString(kTimeFormat);
  return sequence <= 1 ? stem + QStringLiteral(".cfg") : QStringLiteral("%1-%2.cfg").arg(stem).arg(sequence);
}

QList<BookConfig> BookConfigs(const QString& root, const QString& imei) {
  QList<BookConfig> out;
  const QString folder = PanelFolder(root, imei);
  if (folder.isEmpty()) return out;
  const QFileInfoList files =
      QDir(folder).entryInfoList({QStringLiteral("*.cfg")}, QDir::Files | QDir::Readable, QDir::Name);
  for (const QFileInfo& f : files) {
    const QRegularExpressionMatch m = ConfigName().match(f.fileName());
    if (!m.hasMatch() || f.size() != kCfgFileSize) continue;
    const QDateTime time = QDateTime::fromString(m.captured(1), kTimeFormat);
    if (!time.isValid()) continue;
    const int sequence = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    out.append({f.filePath(), time, sequence});
  }
  std::sort(out.begin(), out.end(), [](const BookConfig& a, const BookConfig& b) {
    return a.time != b.time ? a.time < b.time : a.sequence < b.sequence;
  });
  return out;
}

QList<BookPanel> BookPanels(const QString& root) {
  QList<BookPanel> out;
  if (root.isEmpty()) return out;
  for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    if (!IsImei(name)) continue;
    BookPanel p;
    p.imei = name;
    p.folder = PanelFolder(root, name);
    p.name = ReadNotes(root, name).name;
    const QList<BookConfig> configs = BookConfigs(root, name);
    p.configCount = int(configs.size());
    if (!configs.isEmpty()) p.lastVisit = configs.last().time;
    out.append(p);
  }
  std::stable_sort(out.begin(), out.end(), [](const BookPanel& a, const BookPanel& b) {
    if (a.lastVisit.isValid() != b.lastVisit.isValid()) return a.lastVisit.isValid();
    return a.lastVisit > b.lastVisit;
  });
  return out;
}

bool SaveToBook(const QString& root, const QString& imei, const QByteArray& image, const QDateTime& now,
                QString* path, QString* error) {
  const QString folder = PanelFolder(root, imei);
  if (folder.isEmpty()) {
    *error = PanelStr(kStrNotImei).arg(imei);
    return false;
  }
  if (image.size() != kCfgFileSize) {
    *error = PanelStr(kStrNotWhole).arg(image.size()).arg(kCfgFileSize);
    return false;
  }
  if (!QDir().mkpath(folder)) {
    *error = PanelStr(kStrNoFolder).arg(folder);
    return false;
  }
  for (int sequence = 1; sequence <= kMaxSequence; ++sequence) {
    const QString target = QDir(folder).filePath(BookFileName(now, sequence));
    // The name is ours once this exclusive create succeeds.
    QFile claim(target);
    // The bytes include the keypad users' codes: owner-only from the first
    // moment, and the whole file takes the placeholder's permissions.
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      if (QFileInfo::exists(target)) continue;
      *error = claim.errorString();
      return false;
    }
    claim.close();
    SafeFile file(target);
    if (!file.Open(error) || !file.Commit(image, error)) {
      QFile::remove(target);  // the empty placeholder
      return false;
    }
    *path = target;
    return true;
  }
  *error = PanelStr(kStrMinuteFull).arg(kMaxSequence);
  return false;
}

QString NotesPath(const QString& root, const QString& imei) {
  const QString folder = PanelFolder(root, imei);
  return folder.isEmpty() ? QString() : QDir(folder).filePath(kNotesFile);
}

QByteArray NotesFileText(const PanelNotes& notes) {
  QString name = notes.name;
  name.replace(QLatin1String("\r\n"), QLatin1String(" "));
  name.replace(QLatin1Char('\n'), QLatin1Char(' '));
  name.replace(QLatin1Char('\r'), QLatin1Char(' '));
  QByteArray text = kNameKey + ' ' + name.trimmed().toUtf8() + '\n';
  text += notes.notes.toUtf8();
  if (!notes.notes.isEmpty() && !notes.notes.endsWith(QLatin1Char('\n'))) text += '\n';
  return text;
}

PanelNotes NotesFromText(const QByteArray& text) {
  PanelNotes notes;
  const qsizetype end = text.indexOf('\n');
  QByteArray first = end < 0 ? text : text.left(end);
  if (first.endsWith('\r')) first.chop(1);
  QByteArray rest = end < 0 ? QByteArray() : text.mid(end + 1);
  if (first.startsWith(kNameKey)) {
    notes.name = QString::fromUtf8(first.mid(kNameKey.size())).trimmed();
  } else {
    rest = text;  // a file written by hand without a name line: all notes
  }
  notes.notes = QString::fromUtf8(rest);
  if (notes.notes.endsWith(QLatin1Char('\n'))) notes.notes.chop(1);
  if (notes.notes.endsWith(QLatin1Char('\r'))) notes.notes.chop(1);
  return notes;
}

PanelNotes ReadNotes(const QString& root, const QString& imei) {
  // Notes are a few lines; a file far larger is not read past the limit,
  // nor a FIFO or a device at all.
  QString ignored;
  const QString path = NotesPath(root, imei);
  const std::optional<FileStart> read =
      path.isEmpty() ? std::nullopt : ReadRegularFile(path, kMaxNotesBytes, Longer::kTakeStart, &ignored);
  return read ? NotesFromText(read->bytes) : PanelNotes{};
}

bool WriteNotes(const QString& root, const QString& imei, const PanelNotes& notes, QString* error) {
  const QString path = NotesPath(root, imei);
  if (path.isEmpty()) {
    *error = PanelStr(kStrNotImei).arg(imei);
    return false;
  }
  if (!QDir().mkpath(QFileInfo(path).path())) {
    *error = PanelStr(kStrNoFolder).arg(QFileInfo(path).path());
    return false;
  }
  return WriteFileSafely(path, NotesFileText(notes), error);
}
