#include "panel/writejournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <climits>

#include "link/safefile.h"
#include "panel/bookentry.h"
#include "panel/syncnames.h"
#include "panel/whoami.h"
#include "panel/cfgdiff.h"
#include "panel/cfglayout.h"
#include "panel/fields.h"
#include "panel/fieldtext.h"
#include "panel/knownpanel.h"
#include "panel/paneltext.h"

namespace {

const QByteArray kTitle = QByteArrayLiteral("brenta write journal");
const QByteArray kUnknown = QByteArrayLiteral("unknown");
const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
// An entry file is not read past this (a whole configuration written
// twice over in hex is about 0.6 MB).
constexpr qint64 kMaxEntryBytes = 16 << 20;
constexpr int kMaxChunks = 65536;

constexpr int kStrSpoilt = 948;         // "záznam je poškozený na řádku %1"
constexpr int kStrNoFolder = 420;       // "složku %1 nelze vytvořit"
constexpr int kStrChunkTooBig = 421;    // "část na adrese 0x%2 (%1 B) nelze zaznamenat"
constexpr int kStrTooManyChunks = 422;  // "příliš mnoho částí k zaznamenání"
constexpr int kStrNotWritten = 423;     // "záznam zápisu nelze uložit"
constexpr int kStrNotOpen = 424;        // "není otevřen žádný záznam zápisu"
constexpr int kStrEntryUnreadable = 934;  // "nejnovější záznam v deníku %1 nelze přečíst: %2"
constexpr int kStrEntryTooLarge = 935;    // "má víc než %1 bajtů"
constexpr int kStrEntryInPart = 2200;     // "záznam %1 z jiného počítače ještě nedorazil celý: …"
constexpr int kStrEntryConflict = 2201;   // "%1 je konfliktní kopie záznamu …: nepoužita"
const QByteArray kImageKey = QByteArrayLiteral("image sha256");

// "000042_2026-12-15_143205.txt", as an earlier brenta named its entries:
// the number, then the local time the write began.
const QRegularExpression& NumberedName() {
  static const QRegularExpression re(QStringLiteral("^(\\d+)_[0-9_-]*\\.txt$"));
  return re;
}

// An entry file: its time (UTC) and for a numbered one its number, a
// decimal of any length without its leading zeros ("0" for zero), so that
// no number is too long to compare.
struct EntryFile {
  QDateTime time;
  QString number;  // empty: named by bookentry.h
  QString path;
  QString name;
  bool own = false;  // made by this computer
};

bool NumberOlder(const EntryFile& a, const EntryFile& b) {
  if (a.number.size() != b.number.size()) return a.number.size() < b.number.size();
  if (a.number != b.number) return a.number < b.number;
  return a.name < b.name;
}

bool TimeOlder(const EntryFile& a, const EntryFile& b) {
  if (a.time != b.time) return a.time < b.time;
  return a.name < b.name;
}

// The time in a numbered name, local; the Unix epoch when it has none.
QDateTime NumberedTime(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^\\d+_(\\d{4}-\\d{2}-\\d{2}_\\d{6})"));
  const QRegularExpressionMatch m = re.match(name);
  const QDateTime t = m.hasMatch() ? QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd_HHmmss"))
                                   : QDateTime();
  return t.isValid() ? t.toUTC() : QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
}

bool IsJournalName(const QString& name) { return ParseEntryName(name) || NumberedName().match(name).hasMatch(); }

// The entry files of a journal folder, oldest first. The numbered ones keep
// their numbers' order; each stands at its time, or at the time of the one
// numbered before it when that is later. Conflict copies of entries are
// named in *conflicts.
std::vector<EntryFile> EntryFiles(const QString& folder, QStringList* conflicts = nullptr) {
  std::vector<EntryFile> named, numbered;
  for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.txt")}, QDir::Files)) {
    const QString name = f.fileName();
    if (const std::optional<EntryName> n = ParseEntryName(name)) {
      named.push_back({n->time, QString(), f.filePath(), name, n->machine == MachineName()});
      continue;
    }
    const QRegularExpressionMatch m = NumberedName().match(name);
    if (!m.hasMatch()) {
      if (conflicts && !ConflictOriginal(name, IsJournalName).isEmpty()) conflicts->append(f.filePath());
      continue;
    }
    QString number = m.captured(1);
    while (number.size() > 1 && number.front() == u'0') number.remove(0, 1);
    numbered.push_back({NumberedTime(name), number, f.filePath(), name, false});
  }
  std::sort(numbered.begin(), numbered.end(), NumberOlder);
  for (size_t i = 1; i < numbered.size(); ++i)
    numbered[i].time = std::max(numbered[i].time, numbered[i - 1].time);
  std::sort(named.begin(), named.end(), TimeOlder);
  std::vector<EntryFile> out;
  out.reserve(named.size() + numbered.size());
  std::merge(numbered.begin(), numbered.end(), named.begin(), named.end(), std::back_inserter(out), TimeOlder);
  return out;
}

// Reads and parses one entry file. None with *problem set when it cannot be
// read or is spoilt; none with *problem empty when it was cut short before
// its "begin" (its write never began). Cut short is that only for an entry
// this computer made, or an earlier brenta: another computer's entry cut
// short is one a sync engine has brought only in part.
std::optional<JournalEntry> ReadEntry(const EntryFile& f, int number, QString* problem) {
  problem->clear();
  QFile file(f.path);
  if (!file.open(QIODevice::ReadOnly)) {
    *problem = PanelStr(kStrEntryUnreadable).arg(f.path, file.errorString());
    return std::nullopt;
  }
  const QByteArray text = file.read(kMaxEntryBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    *problem = PanelStr(kStrEntryUnreadable).arg(f.path, file.errorString());
    return std::nullopt;
  }
  if (text.size() > kMaxEntryBytes) {
    *problem = PanelStr(kStrEntryUnreadable).arg(f.path, PanelStr(kStrEntryTooLarge).arg(kMaxEntryBytes));
    return std::nullopt;
  }
  QString why;
  bool cutShort = false;
  std::optional<JournalEntry> e = ParseJournal(text, &why, &cutShort);
  if (!e) {
    const bool foreign = f.number.isEmpty() && !f.own;
    if (foreign && cutShort)
      *problem = PanelStr(kStrEntryInPart).arg(f.path);
    else if (!cutShort)
      *problem = PanelStr(kStrEntryUnreadable).arg(f.path, why);
    return std::nullopt;
  }
  e->path = f.path;
  e->number = number;
  // The text holds the second the write began; a name of this brenta's
  // holds the millisecond, which tells apart a read and a write of the same
  // second (a visit begins with its read).
  if (f.number.isEmpty() && f.time.isValid()) {
    const QDateTime precise = f.time.toLocalTime();
    if (precise.toSecsSinceEpoch() == e->started.toSecsSinceEpoch()) e->started = precise;
  }
  return e;
}

QByteArray KindName(JournalKind kind) { return kind == JournalKind::kUndo ? "undo" : "write"; }

// Bytes as "5a 00 01"; two hex digits per byte, single blanks between.
std::optional<QByteArray> ParseHex(const QByteArray& text) {
  if (text.isEmpty()) return std::nullopt;
  if ((text.size() + 1) % 3 != 0) return std::nullopt;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (i % 3 == 2 ? c != ' ' : !hex) return std::nullopt;
  }
  return QByteArray::fromHex(text);
}

std::optional<uint32_t> ParseNumber(const QByteArray& text) {
  bool ok = false;
  const qulonglong v = text.startsWith("0x") ? text.mid(2).toULongLong(&ok, 16) : text.toULongLong(&ok, 10);
  if (!ok || v > 0xffffffffull) return std::nullopt;
  return uint32_t(v);
}

// The slice that holds all `length` bytes from `address`, or -1.
int SliceHolding(uint32_t address, int length) {
  for (int b = 0; b < kCfgSliceCount; ++b) {
    const CfgSlice& s = kCfgSlices[b];
    if (address >= s.panelAddress && uint64_t(address) + uint64_t(length) <= s.panelAddress + uint64_t(s.size))
      return b;
  }
  return -1;
}

bool Fail(const QString& reason, QString* error) {
  if (error) *error = reason;
  return false;
}

}  // namespace

int JournalEntry::acceptedCount() const {
  return int(std::count_if(chunks.begin(), chunks.end(), [](const JournalChunk& c) { return c.accepted; }));
}

QString JournalFolder(const QString& panelFolder) { return QDir(panelFolder).filePath(QStringLiteral("journal")); }

std::vector<JournalChunk> JournalChunks(const std::vector<ChunkBytes>& sends, const KnownPanel* known) {
  std::vector<JournalChunk> out;
  for (const auto& [address, bytes] : sends) {
    JournalChunk c;
    c.address = address;
    c.sent = bytes;
    const int slice = SliceHolding(address, int(bytes.size()));
    if (known && slice >= 0 && known->Knows(address, uint32_t(bytes.size()))) {
      const auto block = static_cast<CfgSliceIndex>(slice);
      const auto at = qsizetype(address - kCfgSlices[slice].panelAddress);
      c.before = QByteArray(reinterpret_cast<const char*>(known->Block(block).data()) + at, bytes.size());
    }
    out.push_back(c);
  }
  return out;
}

QByteArray JournalText(JournalKind kind, const QString& source, const QDateTime& started,
                       const std::vector<JournalChunk>& chunks, const QByteArray& imageDigest,
                       const JournalWho& who) {
  QByteArray text = kTitle + '\n';
  text += "kind " + KindName(kind) + '\n';
  QString oneLine = source;
  oneLine.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  text += "source " + oneLine.toUtf8() + '\n';
  text += "started " + started.toString(kTimeFormat).toLatin1() + '\n';
  if (!who.installer.isEmpty()) text += "installer " + who.installer.simplified().toUtf8() + '\n';
  if (!who.machine.isEmpty()) text += "machine " + who.machine.toUtf8() + '\n';
  if (!who.resumes.isEmpty()) text += "resumes " + who.resumes.toUtf8() + '\n';
  if (!imageDigest.isEmpty()) text += kImageKey + ' ' + imageDigest.toHex() + '\n';
  text += "chunks " + QByteArray::number(qsizetype(chunks.size())) + '\n';
  for (size_t i = 0; i < chunks.size(); ++i) {
    const JournalChunk& c = chunks[i];
    text += "chunk " + QByteArray::number(qsizetype(i + 1)) + " 0x" + QByteArray::number(c.address, 16) + ' ' +
            QByteArray::number(c.sent.size()) + '\n';
    text += "before " + (c.before ? c.before->toHex(' ') : kUnknown) + '\n';
    text += "sent " + c.sent.toHex(' ') + '\n';
  }
  text += "begin\n";
  return text;
}

std::optional<JournalEntry> ParseJournal(const QByteArray& text, QString* error, bool* cutShort) {
  const QList<QByteArray> lines = text.split('\n');
  if (cutShort) *cutShort = false;
  qsizetype at = 0;
  auto next = [&]() -> QByteArray { return at < lines.size() ? lines[at++] : QByteArray(); };
  auto valueOf = [&](const QByteArray& line, const char* key) -> std::optional<QByteArray> {
    const QByteArray k = QByteArray(key) + ' ';
    if (!line.startsWith(k)) return std::nullopt;
    return line.mid(k.size());
  };
  // `what` says what was wrong to a person reading this code.
  auto bad = [&](const char* what) {
    Q_UNUSED(what);
    if (error) *error = PanelStr(kStrSpoilt).arg(at);
    // The line that failed was the text's last, or there was none left: the
    // text stops before the entry does.
    if (cutShort) *cutShort = at >= lines.size();
    return std::nullopt;
  };

  JournalEntry e;
  if (next() != kTitle) return bad("not a write journal");
  const auto kind = valueOf(next(), "kind");
  if (!kind || (*kind != "write" && *kind != "undo")) return bad("no kind");
  e.kind = *kind == "undo" ? JournalKind::kUndo : JournalKind::kWrite;
  const QByteArray sourceLine = next();
  if (!sourceLine.startsWith("source")) return bad("no source");
  e.source = QString::fromUtf8(sourceLine.mid(7));
  const auto started = valueOf(next(), "started");
  if (!started) return bad("no start time");
  e.started = QDateTime::fromString(QString::fromLatin1(*started), kTimeFormat);
  QByteArray line = next();
  for (const auto& [key, field] : {std::pair{"installer", &e.installer}, std::pair{"machine", &e.machine},
                                   std::pair{"resumes", &e.resumes}})
    if (const auto value = valueOf(line, key)) {
      *field = QString::fromUtf8(*value);
      line = next();
    }
  if (const auto image = valueOf(line, kImageKey.constData())) {
    e.imageDigest = QByteArray::fromHex(*image);
    if (image->size() != 64 || e.imageDigest.toHex() != image->toLower()) return bad("bad image digest");
    line = next();
  }
  const auto count = valueOf(line, "chunks");
  const std::optional<uint32_t> n = count ? ParseNumber(*count) : std::nullopt;
  if (!n || *n > uint32_t(kMaxChunks)) return bad("no chunk count");
  for (uint32_t i = 0; i < *n; ++i) {
    const auto head = valueOf(next(), "chunk");
    if (!head) return bad("no chunk line");
    const QList<QByteArray> parts = head->split(' ');
    if (parts.size() != 3 || ParseNumber(parts[0]) != i + 1) return bad("chunk out of order");
    const std::optional<uint32_t> address = ParseNumber(parts[1]);
    const std::optional<uint32_t> length = ParseNumber(parts[2]);
    if (!address || !length || *length < 1 || *length > uint32_t(kJournalMaxChunk)) return bad("bad chunk line");
    JournalChunk c;
    c.address = *address;
    const auto before = valueOf(next(), "before");
    if (!before) return bad("no earlier bytes");
    if (*before != kUnknown) {
      c.before = ParseHex(*before);
      if (!c.before || c.before->size() != qsizetype(*length)) return bad("bad earlier bytes");
    }
    const auto sent = valueOf(next(), "sent");
    const std::optional<QByteArray> bytes = sent ? ParseHex(*sent) : std::nullopt;
    if (!bytes || bytes->size() != qsizetype(*length)) return bad("bad sent bytes");
    c.sent = *bytes;
    e.chunks.push_back(c);
  }
  if (next() != "begin") return bad("the write never began");
  // Lines appended as the panel took the chunks; a last line cut short by
  // a kill is no line.
  // The text after the last line break is a line cut short: not counted.
  for (; at + 1 < lines.size(); ++at) {
    // A chunk added while the write went on: its three lines, all whole.
    if (const auto more = valueOf(lines[at], "more")) {
      if (at + 3 >= lines.size()) break;
      const QList<QByteArray> parts = more->split(' ');
      const std::optional<uint32_t> address = parts.size() == 3 ? ParseNumber(parts[1]) : std::nullopt;
      const std::optional<uint32_t> length = parts.size() == 3 ? ParseNumber(parts[2]) : std::nullopt;
      if (parts.size() != 3 || ParseNumber(parts[0]) != e.chunks.size() + 1 || !address || !length ||
          *length < 1 || *length > uint32_t(kJournalMaxChunk))
        return bad("bad added chunk");
      JournalChunk c;
      c.address = *address;
      const auto before = valueOf(lines[at + 1], "before");
      const auto sent = valueOf(lines[at + 2], "sent");
      if (!before || !sent) return bad("bad added chunk");
      if (*before != kUnknown) {
        c.before = ParseHex(*before);
        if (!c.before || c.before->size() != qsizetype(*length)) return bad("bad earlier bytes");
      }
      const std::optional<QByteArray> bytes = ParseHex(*sent);
      if (!bytes || bytes->size() != qsizetype(*length)) return bad("bad sent bytes");
      c.sent = *bytes;
      e.chunks.push_back(c);
      at += 2;
      continue;
    }
    const auto accepted = valueOf(lines[at], "accepted");
    const std::optional<uint32_t> k = accepted ? ParseNumber(*accepted) : std::nullopt;
    if (k && *k >= 1 && *k <= e.chunks.size()) e.chunks[*k - 1].accepted = true;
  }
  return e;
}

bool JournalWriter::Begin(const QString& panelFolder, JournalKind kind, const QString& source,
                          const std::vector<JournalChunk>& chunks, const QDateTime& now, QString* error,
                          const QByteArray& imageDigest) {
  if (file_.isOpen()) file_.close();
  for (const JournalChunk& c : chunks)
    if (c.sent.isEmpty() || c.sent.size() > kJournalMaxChunk || (c.before && c.before->size() != c.sent.size()))
      return Fail(PanelStr(kStrChunkTooBig)
                      .arg(c.sent.size())
                      .arg(c.address, 0, 16),
                  error);
  if (chunks.size() > size_t(kMaxChunks)) return Fail(PanelStr(kStrTooManyChunks), error);
  const QString folder = JournalFolder(panelFolder);
  if (!QDir().mkpath(folder)) return Fail(PanelStr(kStrNoFolder).arg(folder), error);
  const QByteArray text =
      JournalText(kind, source, now, chunks, imageDigest, {InstallerName(), MachineName(), resumes_});
  resumes_.clear();
  QString reason;
  if (!CreateEntryFile(folder, now, &file_, &reason)) return Fail(reason, error);
  // The bytes include the keypad users' codes: the entry is its owner's only.
  // The whole plan is on disk before the first chunk goes.
  if (file_.write(text) != text.size() ||
      !file_.flush() || !SyncToDisk(file_.handle(), true, nullptr)) {
    const QString reason = file_.errorString();
    file_.close();
    file_.remove();
    return Fail(reason.isEmpty() ? PanelStr(kStrNotWritten) : reason, error);
  }
  // This computer's newest kJournalKeep stay, this one among them; what
  // other computers made is theirs to keep.
  std::vector<EntryFile> own;
  for (const EntryFile& f : EntryFiles(folder))
    if (f.own) own.push_back(f);
  for (size_t i = 0; i + kJournalKeep < own.size(); ++i) QFile::remove(own[i].path);
  return true;
}

bool JournalWriter::Continue(const JournalEntry& entry, QString* error) {
  if (file_.isOpen()) file_.close();
  if (!IsOwnEntry(QFileInfo(entry.path).fileName())) {
    // Another computer's entry, or an earlier brenta's: a new one of ours
    // holds the whole write, with what the panel took already.
    resumes_ = QFileInfo(entry.path).fileName();
    const QString panelFolder = QFileInfo(QFileInfo(entry.path).path()).path();
    if (!Begin(panelFolder, entry.kind, entry.source, entry.chunks, QDateTime::currentDateTime(), error,
               entry.imageDigest))
      return false;
    for (size_t i = 0; i < entry.chunks.size(); ++i)
      if (entry.chunks[i].accepted && !Accepted(int(i), error)) return false;
    return true;
  }
  file_.setFileName(entry.path);
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) return Fail(file_.errorString(), error);
  // A line cut short by a kill ("accepted 1" of "accepted 12") is ended so
  // that it reads as no line.
  QFile read(entry.path);
  if (read.open(QIODevice::ReadOnly) && read.size() > 0 && read.seek(read.size() - 1) && read.read(1) != "\n")
    file_.write(" cut off\n");
  return true;
}

bool JournalWriter::Add(const std::vector<JournalChunk>& chunks, int already, QString* error) {
  if (!file_.isOpen()) return Fail(PanelStr(kStrNotOpen), error);
  QByteArray text;
  for (size_t i = 0; i < chunks.size(); ++i) {
    const JournalChunk& c = chunks[i];
    if (c.sent.isEmpty() || c.sent.size() > kJournalMaxChunk || (c.before && c.before->size() != c.sent.size()))
      return Fail(PanelStr(kStrChunkTooBig).arg(c.sent.size()).arg(c.address, 0, 16),
                  error);
    text += "more " + QByteArray::number(qsizetype(already + int(i) + 1)) + " 0x" + QByteArray::number(c.address, 16) +
            ' ' + QByteArray::number(c.sent.size()) + '\n';
    text += "before " + (c.before ? c.before->toHex(' ') : kUnknown) + '\n';
    text += "sent " + c.sent.toHex(' ') + '\n';
  }
  if (file_.write(text) != text.size() || !file_.flush() || !SyncToDisk(file_.handle(), true, nullptr))
    return Fail(file_.errorString(), error);
  return true;
}

bool JournalWriter::Accepted(int index, QString* error) {
  if (!file_.isOpen()) return Fail(PanelStr(kStrNotOpen), error);
  const QByteArray line = "accepted " + QByteArray::number(index + 1) + '\n';
  // Flushed at once: the system has it even if this program is killed.
  if (file_.write(line) != line.size() || !file_.flush()) return Fail(file_.errorString(), error);
  return true;
}

QList<JournalEntry> JournalEntries(const QString& panelFolder, QStringList* skipped) {
  QList<JournalEntry> out;
  QString problem;
  QStringList conflicts;
  const auto files = EntryFiles(JournalFolder(panelFolder), &conflicts);
  for (size_t i = 0; i < files.size(); ++i) {
    if (std::optional<JournalEntry> e = ReadEntry(files[i], int(i) + 1, &problem))
      out.append(*e);
    else if (skipped && !problem.isEmpty())
      skipped->append(problem);
  }
  if (skipped)
    for (const QString& path : conflicts) skipped->append(PanelStr(kStrEntryConflict).arg(path));
  return out;
}

QStringList JournalFileNames(const QString& panelFolder) {
  QStringList out;
  for (const EntryFile& f : EntryFiles(JournalFolder(panelFolder))) out << f.name;
  return out;
}

NewestEntry NewestJournalEntry(const QString& panelFolder) {
  const auto files = EntryFiles(JournalFolder(panelFolder));
  NewestEntry newest;
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    newest.entry = ReadEntry(*it, int(files.rend() - it), &newest.problem);
    // A write that never began is no write; anything else is the last one.
    if (newest.entry || !newest.problem.isEmpty()) break;
  }
  return newest;
}

std::optional<JournalEntry> LastJournalEntry(const QString& panelFolder) {
  return NewestJournalEntry(panelFolder).entry;
}

QByteArray SettingsDigest(const QByteArray& image) {
  return QCryptographicHash::hash(image, QCryptographicHash::Sha256);
}

UndoPlan PlanUndo(const JournalEntry& entry) {
  UndoPlan plan;
  for (size_t i = 0; i < entry.chunks.size(); ++i) {
    const JournalChunk& c = entry.chunks[i];
    if (!c.before) {
      plan.unknown.push_back(c);
      continue;
    }
    std::vector<QByteArray> overlaps;
    const uint64_t end = uint64_t(c.address) + uint64_t(c.sent.size());
    for (size_t j = 0; j < entry.chunks.size(); ++j) {
      const JournalChunk& other = entry.chunks[j];
      const uint64_t from = std::max<uint64_t>(c.address, other.address);
      const uint64_t to = std::min<uint64_t>(end, uint64_t(other.address) + uint64_t(other.sent.size()));
      if (j == i || from >= to) continue;
      QByteArray over = c.sent;
      for (uint64_t a = from; a < to; ++a) over[qsizetype(a - c.address)] = other.sent[qsizetype(a - other.address)];
      overlaps.push_back(over);
    }
    plan.check.push_back(c);
    plan.overlaps.push_back(overlaps);
  }
  return plan;
}

UndoDecision DecideUndo(const UndoPlan& plan, const std::vector<QByteArray>& panelNow) {
  UndoDecision d;
  for (size_t i = 0; i < plan.check.size(); ++i) {
    const JournalChunk& c = plan.check[i];
    static const std::vector<QByteArray> kNone;
    const std::vector<QByteArray>& overlaps = i < plan.overlaps.size() ? plan.overlaps[i] : kNone;
    const QByteArray now = i < panelNow.size() ? panelNow[i] : QByteArray();
    if (now.size() != c.sent.size()) {
      d.changed.push_back({c.address, c.sent, now, false});
      continue;
    }
    // What the write may have left, taken from the panel where it fits.
    QByteArray left = c.sent;
    bool unexplained = false;
    for (qsizetype k = 0; k < now.size(); ++k) {
      const bool fits = now[k] == (*c.before)[k] || now[k] == c.sent[k] ||
                        std::any_of(overlaps.begin(), overlaps.end(), [&](const QByteArray& o) { return now[k] == o[k]; });
      if (fits)
        left[k] = now[k];
      else
        unexplained = true;
    }
    if (unexplained)
      d.changed.push_back({c.address, left, now, false});
    else if (now != *c.before)
      d.writeBack.push_back({c.address, *c.before, now, false});
  }
  return d;
}

std::vector<int> ResumeChunks(const JournalEntry& entry) {
  std::vector<int> out;
  for (size_t i = 0; i < entry.chunks.size(); ++i)
    if (!entry.chunks[i].accepted) out.push_back(int(i));
  return out;
}

bool EntryWrites(const JournalEntry& entry, const QByteArray& cfgImage) {
  if (cfgImage.size() < kCfgFileSize || entry.chunks.empty()) return false;
  // A chunk is a slice's bytes of the file; which slice, the address alone
  // does not tell where two slices share addresses.
  const auto fromSlice = [&cfgImage](const JournalChunk& c) {
    for (const CfgSlice& s : kCfgSlices) {
      if (c.address < s.panelAddress ||
          uint64_t(c.address) + uint64_t(c.sent.size()) > s.panelAddress + uint64_t(s.size))
        continue;
      const qsizetype at = s.fileOffset + qsizetype(c.address - s.panelAddress);
      if (cfgImage.mid(at, c.sent.size()) == c.sent) return true;
    }
    return false;
  };
  return std::all_of(entry.chunks.begin(), entry.chunks.end(), fromSlice);
}

QString ChunkName(uint32_t address, int length) {
  const QString range = QStringLiteral("0x%1–0x%2").arg(address, 0, 16).arg(address + uint32_t(std::max(length, 1)) - 1, 0, 16);
  const int slice = SliceHolding(address, length);
  if (slice < 0) return range;
  return PageLabel(static_cast<MemBlockId>(slice)) + QLatin1Char(' ') + range;
}

QStringList ChangedFieldLabels(const UndoDecision& decision) {
  std::vector<ChunkBytes> written, held;
  for (const JournalChunk& c : decision.changed) {
    written.emplace_back(c.address, c.sent);
    held.emplace_back(c.address, c.before.value_or(QByteArray(c.sent.size(), '\0')));
  }
  return DifferingFieldLabels(written, held);
}

QStringList DifferingFieldLabels(const std::vector<ChunkBytes>& a, const std::vector<ChunkBytes>& b) {
  // Both sides laid into otherwise equal images, compared field by field.
  KnownPanel knownA, knownB;
  auto span = [](const QByteArray& bytes) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
  };
  for (const ChunkBytes& c : a) knownA.Record(c.first, span(c.second));
  for (const ChunkBytes& c : b) knownB.Record(c.first, span(c.second));
  const QByteArray blank(kCfgFileSize, '\0');
  const QList<FieldDifference> differences = Differences(knownA.Over(blank), knownB.Over(blank));

  QStringList labels;
  for (const FieldDifference& d : differences)
    if (!labels.contains(d.label)) labels << d.label;
  // A differing chunk no field difference falls in is named itself.
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i].second == b[i].second) continue;
    const uint64_t from = a[i].first;
    const uint64_t to = from + uint64_t(a[i].second.size());
    const bool named = std::any_of(differences.begin(), differences.end(), [&](const FieldDifference& d) {
      const BlockFields& t = FieldsOf(d.block);
      const uint64_t at = memmap::kBlocks[d.block].address + uint64_t(t.OffsetOf(*d.field, d.unit, d.row));
      return at < to && from < at + uint64_t(d.field->size);
    });
    if (!named) labels << ChunkName(a[i].first, int(a[i].second.size()));
  }
  return labels;
}
