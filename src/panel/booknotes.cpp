#include "panel/booknotes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "panel/bookentry.h"
#include "panel/inputfile.h"
#include "panel/panelbook.h"
#include "panel/paneltext.h"
#include "panel/syncnames.h"
#include "panel/whoami.h"

namespace {

const QByteArray kTitle = QByteArrayLiteral("brenta note");
constexpr int kStrNotImei = 425;     // "\"%1\" není IMEI"
constexpr int kStrNoteInPart = 2203;  // "poznámka %1 ještě nedorazila celá …: přeskočena"
constexpr int kStrEmptyNote = 2204;   // "prázdná poznámka: nic nepřidáno"

QString EntryFolder(const QString& root, const QString& imei, bool names) {
  const QString panel = PanelFolder(root, imei);
  return panel.isEmpty() ? QString() : QDir(panel).filePath(names ? QStringLiteral("names") : QStringLiteral("notes"));
}

bool IsNoteName(const QString& name) { return ParseEntryName(name).has_value(); }

bool ReadSmall(const QString& path, QByteArray* bytes) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
  *bytes = file.read(kMaxNotesBytes + 1);
  return file.error() == QFileDevice::NoError && bytes->size() <= kMaxNotesBytes;
}

// The entries of one folder, the newest first; `newestOnly` stops at the
// first whole one.
QList<BookNote> FolderEntries(const QString& folder, bool names, bool newestOnly, QStringList* skipped) {
  struct File {
    QString name;
    QDateTime time;
  };
  std::vector<File> files;
  QList<BookNote> conflicts;
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files)) {
    if (const std::optional<EntryName> n = ParseEntryName(name)) {
      files.push_back({name, n->time});
      continue;
    }
    if (newestOnly) continue;
    const QString original = ConflictOriginal(name, IsNoteName);
    if (original.isEmpty()) continue;
    QByteArray bytes;
    bool ok = false;
    BookNote note = ReadSmall(QDir(folder).filePath(name), &bytes) ? ParseNote(bytes, &ok) : BookNote{};
    if (!ok) continue;
    note.path = QDir(folder).filePath(name);
    note.isName = names;
    note.conflictOf = original;
    conflicts.append(note);
  }
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) {
    return a.time != b.time ? a.time > b.time : a.name > b.name;
  });
  QList<BookNote> out;
  for (const File& f : files) {
    const QString path = QDir(folder).filePath(f.name);
    QByteArray bytes;
    bool ok = false;
    BookNote note;
    if (ReadSmall(path, &bytes)) note = ParseNote(bytes, &ok);
    if (!ok) {
      if (skipped) skipped->append(PanelStr(kStrNoteInPart).arg(path));
      continue;
    }
    note.path = path;
    note.isName = names;
    out.append(note);
    if (newestOnly) return out;
  }
  out += conflicts;
  return out;
}

QString OneLine(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return text.trimmed();
}

bool Add(const QString& root, const QString& imei, bool names, const QString& text, const QDateTime& now,
         QString* error) {
  const QString folder = EntryFolder(root, imei, names);
  if (folder.isEmpty()) {
    *error = PanelStr(kStrNotImei).arg(imei);
    return false;
  }
  BookNote note;
  note.time = now;
  note.installer = InstallerName();
  note.machine = MachineName();
  note.text = names ? OneLine(text) : text;
  if (note.text.trimmed().isEmpty()) {
    *error = PanelStr(kStrEmptyNote);
    return false;
  }
  QString path;
  return WriteNewEntry(folder, now, NoteText(note), &path, error);
}

}  // namespace

QByteArray NoteText(const BookNote& note) {
  QByteArray text = kTitle + '\n';
  text += "time " + note.time.toOffsetFromUtc(note.time.offsetFromUtc()).toString(Qt::ISODateWithMs).toUtf8() + '\n';
  text += "installer " + OneLine(note.installer).toUtf8() + '\n';
  text += "machine " + OneLine(note.machine).toUtf8() + '\n';
  text += "text\n";
  QString body = note.text;
  body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text += body.toUtf8();
  if (!body.endsWith(QLatin1Char('\n'))) text += '\n';
  text += "end\n";
  return text;
}

BookNote ParseNote(const QByteArray& bytes, bool* ok) {
  *ok = false;
  BookNote note;
  if (!bytes.startsWith(kTitle + '\n') || !bytes.endsWith("\nend\n")) return note;
  const qsizetype body = bytes.indexOf("\ntext\n");
  if (body < 0) return note;
  for (const QByteArray& line : bytes.left(body).split('\n')) {
    if (line.startsWith("time ")) note.time = QDateTime::fromString(QString::fromUtf8(line.mid(5)), Qt::ISODateWithMs);
    if (line.startsWith("installer ")) note.installer = QString::fromUtf8(line.mid(10));
    if (line.startsWith("machine ")) note.machine = QString::fromUtf8(line.mid(8));
  }
  const qsizetype from = body + 6;
  const qsizetype to = bytes.size() - 4;  // the line break before "end" ends the text
  note.text = to > from ? QString::fromUtf8(bytes.mid(from, to - from - 1)) : QString();
  *ok = note.time.isValid();
  return note;
}

QList<BookNote> PanelNoteEntries(const QString& root, const QString& imei, bool names, QStringList* skipped) {
  const QString folder = EntryFolder(root, imei, names);
  if (folder.isEmpty()) return {};
  QList<BookNote> out = FolderEntries(folder, names, false, skipped);
  // The notes file an earlier brenta kept, and its conflict copies.
  const QString panel = PanelFolder(root, imei);
  const NotesFileRead legacy = ReadNotesFile(root, imei);
  BookNote first;
  first.path = NotesPath(root, imei);
  first.isName = names;
  first.text = names ? legacy.notes.name : legacy.notes.notes;
  if (!first.text.trimmed().isEmpty()) out.append(first);
  const auto isNotesFile = [](const QString& name) { return name == QLatin1String("notes.txt"); };
  for (const QString& name : QDir(panel).entryList({QStringLiteral("notes*.txt")}, QDir::Files)) {
    const QString original = ConflictOriginal(name, isNotesFile);
    if (original.isEmpty()) continue;
    QByteArray bytes;
    if (!ReadSmall(QDir(panel).filePath(name), &bytes)) continue;
    const std::optional<QString> text = DecodeNotes(bytes);
    if (!text) continue;
    const PanelNotes copy = NotesFromText(text->toUtf8());
    BookNote c;
    c.path = QDir(panel).filePath(name);
    c.isName = names;
    c.text = names ? copy.name : copy.notes;
    c.conflictOf = original;
    c.time = QFileInfo(c.path).lastModified();
    if (!c.text.trimmed().isEmpty()) out.append(c);
  }
  return out;
}

QString PanelName(const QString& root, const QString& imei, QStringList* skipped) {
  const QString folder = EntryFolder(root, imei, true);
  if (folder.isEmpty()) return {};
  if (QFileInfo(folder).isDir()) {
    const QList<BookNote> newest = FolderEntries(folder, true, true, skipped);
    if (!newest.isEmpty()) return newest.first().text;
  }
  return ReadNotesFile(root, imei).notes.name;
}

bool AddNote(const QString& root, const QString& imei, const QString& text, const QDateTime& now, QString* error) {
  return Add(root, imei, false, text, now, error);
}

bool NamePanel(const QString& root, const QString& imei, const QString& name, const QDateTime& now,
               QString* error) {
  return Add(root, imei, true, name, now, error);
}
