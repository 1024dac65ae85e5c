#include "panel/panelbook.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <filesystem>

#include "link/safefile.h"
#include "panel/cfglayout.h"
#include "panel/namedigits.h"
#include "panel/inputfile.h"
#include "panel/paneltext.h"
#include "panel/text8.h"
#include "panel/bookindex.h"
#include "panel/booknotes.h"
#include "panel/syncnames.h"
#include "panel/whoami.h"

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
constexpr int kStrNotesTooLarge = 930;    // "%1 má víc než %2: přečten jen začátek, …"
constexpr int kStrNotesUndecodable = 931; // "%1 není text v UTF-8 ani ve Windows-1250: …"
constexpr int kStrNotAFile = 932;         // "%1 není obyčejný soubor: …"
constexpr int kStrNotesUnreadable = 933;  // "%1 nelze přečíst (%2): …"
constexpr int kStrConfigInPart = 2202;    // "%1 má %2 bajtů, ne %3: ještě se synchronizuje? …"

// "2026-12-15_1432" at the start of `s`, read without QDateTime's parser
// (a large book has a hundred thousand names).
QDateTime StemTime(QStringView s) {
  if (s.size() < 15 || s[4] != u'-' || s[7] != u'-' || s[10] != u'_') return {};
  const QDate date(DigitsAt(s, 0, 4), DigitsAt(s, 5, 2), DigitsAt(s, 8, 2));
  const QTime time(DigitsAt(s, 11, 2), DigitsAt(s, 13, 2));
  if (!date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time);
}

struct ConfigName {
  QDateTime time;
  int sequence = 1;
  QString machine;
};

// A configuration's name as the book makes it: "…_143205.123_laptop-3_5f2a9c.cfg"
// now, "…_1432.cfg" and "…_1432-7.cfg" from an earlier brenta.
std::optional<ConfigName> ParseConfigName(const QString& fileName) {
  if (!fileName.endsWith(QLatin1String(".cfg"))) return std::nullopt;
  const QStringView name = QStringView(fileName).chopped(4);
  ConfigName out;
  out.time = StemTime(name);
  if (!out.time.isValid()) return std::nullopt;
  QStringView rest = name.mid(15);
  if (rest.isEmpty()) return out;
  // Seconds and milliseconds: "…_143205.123_laptop-3_5f2a9c".
  if (rest.size() > 6 && rest[2] == u'.' && rest[0].isDigit() && rest[1].isDigit() && rest[3].isDigit() &&
      rest[4].isDigit() && rest[5].isDigit()) {
    const int seconds = rest.left(2).toInt();
    const int ms = rest.mid(3, 3).toInt();
    if (seconds > 59) return std::nullopt;
    out.time = out.time.addMSecs(seconds * 1000 + ms);
    rest = rest.mid(6);
    if (rest.isEmpty() || rest[0] != u'_') return std::nullopt;
  }
  if (rest[0] == u'-') {
    bool ok = false;
    const int n = rest.mid(1).toInt(&ok);
    if (!ok || rest.size() > 7 || n < 2 || rest[1] == u'0' || rest.mid(1).toString() != QString::number(n))
      return std::nullopt;
    out.sequence = n;
    return out;
  }
  if (rest[0] != u'_' || rest.size() < 1 + 1 + 1 + 6 || rest[rest.size() - 7] != u'_') return std::nullopt;
  for (const QChar c : rest.right(6))
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return std::nullopt;
  out.machine = rest.mid(1, rest.size() - 8).toString();
  if (FileNamePart(out.machine) != out.machine) return std::nullopt;
  return out;
}

bool IsConfigName(const QString& fileName) { return ParseConfigName(fileName).has_value(); }

// "2026-12-15_143205.123_laptop-3_5f2a9c.who" beside "….cfg".
QString SaverPath(const QString& cfgPath) { return cfgPath.chopped(4) + QStringLiteral(".who"); }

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

QString NewConfigName(const QDateTime& time, const QString& machine) {
  return QStringLiteral("%1_%2_%3.cfg")
      .arg(time.toString(QStringLiteral("yyyy-MM-dd_HHmmss.zzz")), FileNamePart(machine))
      .arg(QRandomGenerator::system()->bounded(1 << 24), 6, 16, QLatin1Char('0'));
}

QList<BookConfig> BookConfigs(const QString& root, const QString& imei, const QDateTime& now, QStringList* skipped) {
  QList<BookConfig> out;
  const QString folder = PanelFolder(root, imei);
  if (folder.isEmpty()) return out;
  // A large book has a hundred thousand configurations: the folder is read
  // once, and only a configuration's name asks for its size.
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(folder.toStdU16String()), ec), end; !ec && it != end; it.increment(ec)) {
    const QString fileName = QString::fromStdU16String(it->path().filename().u16string());
    if (!fileName.endsWith(QLatin1String(".cfg"))) continue;
    BookConfig c;
    std::optional<ConfigName> name = ParseConfigName(fileName);
    if (!name) {
      c.conflictOf = ConflictOriginal(fileName, IsConfigName);
      if (c.conflictOf.isEmpty()) continue;
      name = ParseConfigName(c.conflictOf);
    }
    std::error_code sizeError;
    if (!it->is_regular_file(sizeError)) continue;
    const std::uintmax_t size = it->file_size(sizeError);
    const QString path = QDir(folder).filePath(fileName);
    if (sizeError || size != std::uintmax_t(kCfgFileSize)) {
      // A placeholder of a save under way (empty), or a file a sync engine
      // has brought only in part.
      if (skipped && !sizeError && size != 0)
        skipped->append(PanelStr(kStrConfigInPart).arg(path).arg(qulonglong(size)).arg(kCfgFileSize));
      continue;
    }
    c.path = path;
    c.time = name->time;
    c.sequence = name->sequence;
    c.machine = name->machine;
    c.future = now.secsTo(c.time) > kFutureToleranceSeconds;
    out.append(c);
  }
  std::sort(out.begin(), out.end(), [](const BookConfig& a, const BookConfig& b) {
    if (a.time != b.time) return a.time < b.time;
    if (a.sequence != b.sequence) return a.sequence < b.sequence;
    return a.path < b.path;
  });
  return out;
}

ConfigSaver ConfigSaverOf(const QString& cfgPath) {
  ConfigSaver saver;
  QFile file(SaverPath(cfgPath));
  if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return saver;
  for (const QByteArray& line : file.read(4096).split('\n')) {
    if (line.startsWith("installer ")) saver.installer = QString::fromUtf8(line.mid(10)).simplified();
    if (line.startsWith("machine ")) saver.machine = QString::fromUtf8(line.mid(8)).simplified();
    if (line.startsWith("saved ")) saver.saved = QDateTime::fromString(QString::fromUtf8(line.mid(6)), Qt::ISODateWithMs);
  }
  return saver;
}

QList<BookConfig> DatedConfigs(const QList<BookConfig>& configs) {
  QList<BookConfig> out;
  for (const BookConfig& c : configs)
    if (!c.future && c.conflictOf.isEmpty()) out.append(c);
  return out;
}

QList<BookPanel> BookPanels(const QString& root, const QDateTime& now, bool withNotes) {
  QList<BookPanel> out;
  if (root.isEmpty()) return out;
  const QHash<QString, IndexedPanel> index = ReadBookIndex(root);
  QHash<QString, IndexedPanel> kept;
  bool changed = false;
  for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    if (!IsImei(name)) continue;
    BookPanel p;
    p.imei = name;
    p.folder = PanelFolder(root, name);
    const QString stamp = PanelStamp(root, name);
    const auto known = index.constFind(name);
    if (!stamp.isEmpty() && known != index.cend() && known->stamp == stamp && (known->notesKnown || !withNotes)) {
      p.name = known->name;
      p.lastVisit = known->lastVisit;
      p.configCount = known->configCount;
      p.notes = known->notes;
      kept.insert(name, *known);
      out.append(p);
      continue;
    }
    changed = true;
    QStringList skipped;
    p.name = PanelName(root, name, &skipped);
    const QList<BookConfig> configs = BookConfigs(root, name, now, &skipped);
    p.configCount = int(configs.size());
    const QList<BookConfig> dated = DatedConfigs(configs);
    if (!dated.isEmpty()) p.lastVisit = dated.last().time;
    for (const BookConfig& c : configs)
      if (c.future) p.future << c.path;
    if (withNotes)
      for (const BookNote& n : PanelNoteEntries(root, name, false, &skipped)) p.notes += n.text + QLatin1Char('\n');
    // Kept only what will read the same until the folder changes, and not
    // a change so recent that the next one could carry the same time.
    if (!stamp.isEmpty() && skipped.isEmpty() && p.future.isEmpty() && stamp == PanelStamp(root, name) &&
        QFileInfo(p.folder).lastModified().msecsTo(now) > 2000)
      kept.insert(name, {stamp, p.name, p.lastVisit, p.configCount, withNotes, p.notes});
    out.append(p);
  }
  if (changed || kept.size() != index.size()) WriteBookIndex(root, kept);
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
  for (int tries = 0; tries < kMaxSequence; ++tries) {
    const QString target = QDir(folder).filePath(NewConfigName(now, MachineName()));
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
    // Who saved it, beside it, before the configuration is whole: a reader
    // that sees the configuration sees who saved it.
    QFile saver(SaverPath(target));
    const QByteArray who = "installer " + InstallerName().toUtf8() + "\nmachine " + MachineName().toUtf8() +
                           "\nsaved " + now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs).toUtf8() + '\n';
    const bool opened = saver.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (!opened || saver.write(who) != who.size() || !saver.flush()) {
      *error = saver.errorString();
      if (opened) saver.remove();  // ours; one we could not create is not
      QFile::remove(target);
      return false;
    }
    saver.close();
    SafeFile file(target);
    if (!file.Open(error) || !file.Commit(image, error)) {
      QFile::remove(target);  // the empty placeholder
      saver.remove();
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

namespace {

// Whether `bytes` hold a character of two to four bytes as UTF-8 writes it:
// text in Windows-1250 hardly ever does, text in UTF-8 with letters that
// are not ASCII always does.
bool HasUtf8Sequence(const QByteArray& bytes) {
  const auto follows = [&bytes](qsizetype at, int n) {
    for (int k = 1; k <= n; ++k)
      if (at + k >= bytes.size() || (uint8_t(bytes[at + k]) & 0xC0) != 0x80) return false;
    return true;
  };
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const uint8_t b = uint8_t(bytes[i]);
    const int n = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
    if (n > 0 && follows(i, n)) return true;
  }
  return false;
}

}  // namespace

std::optional<QString> DecodeNotes(const QByteArray& bytes) {
  if (bytes.contains('\0')) return std::nullopt;
  static const QByteArray kBom("\xEF\xBB\xBF");
  const bool bom = bytes.startsWith(kBom);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bom ? bytes.mid(kBom.size()) : bytes);
  if (!utf8.hasError()) return text;
  if (bom) return std::nullopt;  // marked UTF-8, and not
  // UTF-8 in part and not in whole: a UTF-8 file with a broken byte, which
  // Windows-1250 would turn into other letters everywhere.
  if (HasUtf8Sequence(bytes)) return std::nullopt;
  for (const char c : bytes)
    for (const uint8_t missing : {0x81, 0x83, 0x88, 0x90, 0x98})
      if (uint8_t(c) == missing) return std::nullopt;
  return DecodeWindows1250(bytes);
}

namespace {

// The notes out of decoded text: a first line "name: …", then the notes.
PanelNotes NotesFromString(const QString& text) {
  static const QString kName = QString::fromLatin1(kNameKey);
  PanelNotes notes;
  const qsizetype end = text.indexOf(QLatin1Char('\n'));
  QString first = end < 0 ? text : text.left(end);
  if (first.endsWith(QLatin1Char('\r'))) first.chop(1);
  QString rest = end < 0 ? QString() : text.mid(end + 1);
  if (first.startsWith(kName)) {
    notes.name = first.mid(kName.size()).trimmed();
  } else {
    rest = text;  // a file written by hand without a name line: all notes
  }
  notes.notes = rest;
  if (notes.notes.endsWith(QLatin1Char('\n'))) notes.notes.chop(1);
  if (notes.notes.endsWith(QLatin1Char('\r'))) notes.notes.chop(1);
  return notes;
}

}  // namespace

PanelNotes NotesFromText(const QByteArray& text) { return NotesFromString(QString::fromUtf8(text)); }

NotesFileRead ReadNotesFile(const QString& root, const QString& imei) {
  NotesFileRead read;
  const QString path = NotesPath(root, imei);
  if (path.isEmpty()) return read;
  // A FIFO would block the open, a device never end: only a regular file
  // is opened (the check goes first; its type is asked without opening it).
  const QFileInfo info(path);
  if (!info.exists()) return read;
  if (!info.isFile()) {
    read.problem = PanelStr(kStrNotAFile).arg(path);
    return read;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    read.problem = PanelStr(kStrNotesUnreadable).arg(path, file.errorString());
    return read;
  }
  QByteArray bytes = file.read(kMaxNotesBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    read.problem = PanelStr(kStrNotesUnreadable).arg(path, file.errorString());
    return read;
  }
  if (bytes.size() > kMaxNotesBytes) {
    read.problem = PanelStr(kStrNotesTooLarge).arg(path, QStringLiteral("1 MB"));
    // Its first whole lines are shown all the same.
    bytes.truncate(std::max<qsizetype>(bytes.lastIndexOf('\n', kMaxNotesBytes - 1) + 1, 0));
  }
  const std::optional<QString> text = DecodeNotes(bytes);
  if (!text) {
    if (read.problem.isEmpty()) read.problem = PanelStr(kStrNotesUndecodable).arg(path);
    read.notes = NotesFromString(QString::fromUtf8(bytes));
    return read;
  }
  read.notes = NotesFromString(*text);
  return read;
}

PanelNotes ReadNotes(const QString& root, const QString& imei) {
  PanelNotes notes = ReadNotesFile(root, imei).notes;
  notes.name = PanelName(root, imei);
  return notes;
}

bool WriteNotes(const QString& root, const QString& imei, const PanelNotes& notes, QString* error) {
  const QString path = NotesPath(root, imei);
  if (path.isEmpty()) {
    *error = PanelStr(kStrNotImei).arg(imei);
    return false;
  }
  // What was not read whole, or not understood, is not written over.
  const NotesFileRead there = ReadNotesFile(root, imei);
  if (!there.problem.isEmpty()) {
    *error = there.problem;
    return false;
  }
  if (!QDir().mkpath(QFileInfo(path).path())) {
    *error = PanelStr(kStrNoFolder).arg(QFileInfo(path).path());
    return false;
  }
  return WriteFileSafely(path, NotesFileText(notes), error);
}
