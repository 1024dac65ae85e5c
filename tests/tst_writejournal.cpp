// The write journal: an entry read back holds what was written into it, a
// record cut short by a kill tells no more than happened, each computer
// keeps twenty entries of its own and leaves the others', entries are
// ordered by their time (an earlier brenta's numbered ones among them), an
// entry that cannot be written says so (and the write must not start), and
// the undo and resume plans taken from an entry.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

#include "panel/cfglayout.h"
#include "panel/fields.h"
#include "panel/fieldtext.h"
#include "panel/knownpanel.h"
#include "panel/writejournal.h"

Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

QByteArray Bytes(int n, char first) {
  QByteArray b(n, '\0');
  for (int i = 0; i < n; ++i) b[i] = char(first + i);
  return b;
}

// Three chunks: the basic block (earlier bytes known), a wired chunk
// (known) and a keypad chunk (unknown).
std::vector<JournalChunk> ThreeChunks() {
  return {{0x0, Bytes(26, 'a'), Bytes(26, 'A'), false},
          {0x1000, Bytes(512, 1), Bytes(512, 2), false},
          {0x22000, Bytes(512, 3), std::nullopt, false}};
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// This computer, as the entries name it; `Elsewhere` writes as another one.
const char* const kHere = "laptop-3";
struct Elsewhere {
  explicit Elsewhere(const char* machine) { qputenv("BRENTA_MACHINE", machine); }
  ~Elsewhere() { qputenv("BRENTA_MACHINE", kHere); }
};

// An entry an earlier brenta named: its number, the local time of `utc`.
QString Numbered(int number, const QDateTime& utc) {
  return QStringLiteral("%1_%2.txt")
      .arg(number, 6, 10, QLatin1Char('0'))
      .arg(utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss")));
}
// An entry named now: `utc`, the computer, the random part.
QString Named(const QDateTime& utc, const char* machine, const char* unique) {
  return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd_HHmmss.zzz")) + QStringLiteral("Z_%1_%2.txt").arg(
             QLatin1String(machine), QLatin1String(unique));
}
QDateTime Utc(const char* text) { return QDateTime::fromString(QLatin1String(text), Qt::ISODateWithMs).toUTC(); }

}  // namespace

class WriteJournalTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qputenv("BRENTA_MACHINE", kHere);
    // In the system's own encoding: Windows reads narrow variables so.
    qputenv("BRENTA_INSTALLER", QStringLiteral("Jana Nováková").toLocal8Bit());
  }
  void entryRoundTrip();
  void killed_data();
  void killed();
  void resumedEntry_data();
  void resumedEntry();
  void keepsTwenty();
  void cannotBegin();
  void malformed_data();
  void malformed();
  void beforeFromKnown();
  void undoDecision_data();
  void undoDecision();
  void undoOverlap_data();
  void undoOverlap();
  void changedFields();
  void entryWrites();
  void fieldLabels();
  void numbering_data();
  void numbering();
  void newestUnreadable_data();
  void newestUnreadable();
  void imageDigest();
};

void WriteJournalTest::entryRoundTrip() {
  QTemporaryDir folder;
  JournalWriter w;
  QString error;
  const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-15T14:32:05"), Qt::ISODate);
  QVERIFY2(w.Begin(folder.path(), JournalKind::kWrite, QStringLiteral("/tmp/dům.cfg"), ThreeChunks(), now, &error),
           qPrintable(error));
  QVERIFY(w.Accepted(0, &error));
  QVERIFY(w.Accepted(1, &error));

  const std::optional<JournalEntry> e = LastJournalEntry(folder.path());
  QVERIFY(e);
  QCOMPARE(e->path, w.path());
  QCOMPARE(e->number, 1);
  QCOMPARE(e->kind, JournalKind::kWrite);
  QCOMPARE(e->source, QStringLiteral("/tmp/dům.cfg"));
  QCOMPARE(e->started, now);
  QCOMPARE(int(e->chunks.size()), 3);
  const std::vector<JournalChunk> sent = ThreeChunks();
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(e->chunks[i].address, sent[i].address);
    QCOMPARE(e->chunks[i].sent, sent[i].sent);
    QCOMPARE(e->chunks[i].before, sent[i].before);
  }
  QCOMPARE(e->acceptedCount(), 2);
  QVERIFY(!e->finished());
  QCOMPARE(ResumeChunks(*e), std::vector<int>{2});
  // A person reads it without the program.
  const QByteArray text = ReadAll(w.path());
  QVERIFY(text.contains("\nchunk 2 0x1000 512\nbefore 02 03 04 "));
  QVERIFY(text.contains("\nchunk 3 0x22000 512\nbefore unknown\nsent 03 04 "));
  QVERIFY(text.endsWith("begin\naccepted 1\naccepted 2\n"));
  // Named by the time, this computer and a random part; who wrote it, where.
  const QString prefix = now.toUTC().toString(QStringLiteral("yyyy-MM-dd_HHmmss.zzz")) + QStringLiteral("Z_laptop-3_");
  QVERIFY2(QRegularExpression(QStringLiteral("^%1[0-9a-f]{16}\\.txt$").arg(QRegularExpression::escape(prefix)))
               .match(QFileInfo(w.path()).fileName())
               .hasMatch(),
           qPrintable(w.path()));
  QCOMPARE(e->installer, QStringLiteral("Jana Nováková"));
  QCOMPARE(e->machine, QStringLiteral("laptop-3"));
  QVERIFY(text.contains("\ninstaller Jana Nováková\nmachine laptop-3\n"));
  // Keypad codes travel in the bytes: nobody but the owner reads an entry.
  // (On Windows the folder's access list decides that, the user's own in
  // Documents; Qt shows no owner, group or other bits there.)
#ifndef Q_OS_WIN
  QCOMPARE(QFileInfo(w.path()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
           QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

void WriteJournalTest::killed_data() {
  QTest::addColumn<int>("cutFromEnd");  // bytes of the whole record lost
  QTest::addColumn<bool>("whole");      // the entry still reads as an entry
  QTest::addColumn<std::vector<int>>("resume");
  const QByteArray tail = "begin\naccepted 1\naccepted 2\n";
  QTest::newRow("nothing lost") << 0 << true << std::vector<int>{2};
  QTest::newRow("last line without its line break") << 1 << true << std::vector<int>{1, 2};
  QTest::newRow("last line cut in its number") << 2 << true << std::vector<int>{1, 2};
  QTest::newRow("last line cut to its word") << 3 << true << std::vector<int>{1, 2};
  QTest::newRow("accepted lines gone") << int(tail.size()) - 6 << true << std::vector<int>{0, 1, 2};
  QTest::newRow("killed while writing the plan") << int(tail.size()) + 10 << false << std::vector<int>{};
}

// What a kill at any moment leaves: never a chunk marked that the panel did
// not take; an entry whose plan is not whole is none.
void WriteJournalTest::killed() {
  QFETCH(int, cutFromEnd);
  QFETCH(bool, whole);
  QFETCH(std::vector<int>, resume);
  QByteArray text = JournalText(JournalKind::kWrite, QStringLiteral("x.cfg"), QDateTime::currentDateTime(),
                                ThreeChunks()) +
                    "accepted 1\naccepted 2\n";
  text.chop(cutFromEnd);
  const std::optional<JournalEntry> e = ParseJournal(text);
  QCOMPARE(bool(e), whole);
  if (e) QCOMPARE(ResumeChunks(*e), resume);
}

void WriteJournalTest::resumedEntry_data() {
  QTest::addColumn<QString>("maker");  // who made the entry resumed
  QTest::newRow("this computer") << "here";
  QTest::newRow("another computer") << "elsewhere";
  QTest::newRow("an earlier brenta") << "numbered";
}

// A resumed write of this computer's adds its accepted chunks to the same
// entry, after a line cut short by the kill; another's entry stays as it
// was, and a new one of this computer's holds the whole write.
void WriteJournalTest::resumedEntry() {
  QFETCH(QString, maker);
  QTemporaryDir folder;
  QString error, first;
  {
    std::optional<Elsewhere> elsewhere;
    if (maker == "elsewhere") elsewhere.emplace("laptop-9");
    JournalWriter w;
    QVERIFY(w.Begin(folder.path(), JournalKind::kWrite, "f.cfg", ThreeChunks(), QDateTime::currentDateTime(), &error));
    QVERIFY(w.Accepted(0, &error));
    first = w.path();
    QFile f(w.path());
    QVERIFY(f.open(QIODevice::Append) && f.write("accep") == 5);
  }
  if (maker == "numbered") {
    const QString old = QDir(JournalFolder(folder.path())).filePath(Numbered(42, QDateTime::currentDateTime()));
    QVERIFY(QFile::rename(first, old));
    first = old;
  }
  const QByteArray made = ReadAll(first);
  std::optional<JournalEntry> e = LastJournalEntry(folder.path());
  QVERIFY(e);
  QCOMPARE(ResumeChunks(*e), (std::vector<int>{1, 2}));
  JournalWriter w;
  QVERIFY(w.Continue(*e, &error));
  QVERIFY(w.Accepted(1, &error));
  QVERIFY(w.Accepted(2, &error));
  e = LastJournalEntry(folder.path());
  QVERIFY(e && e->finished());
  QCOMPARE(e->path, w.path());
  const int files = int(QDir(JournalFolder(folder.path())).entryList(QDir::Files).size());
  if (maker == "here") {
    QCOMPARE(files, 1);
    QCOMPARE(w.path(), first);
    return;
  }
  QCOMPARE(files, 2);
  QCOMPARE(ReadAll(first), made);
  QCOMPARE(e->resumes, QFileInfo(first).fileName());
  QCOMPARE(e->machine, QStringLiteral("laptop-3"));
  QCOMPARE(int(e->chunks.size()), 3);
}

// Each computer deletes only its own entries past its last twenty; those
// of other computers and of an earlier brenta stay.
void WriteJournalTest::keepsTwenty() {
  QTemporaryDir folder;
  QString error;
  const QDateTime start = QDateTime::currentDateTime();
  QVERIFY(QDir().mkpath(JournalFolder(folder.path())));
  const QString old = QDir(JournalFolder(folder.path())).filePath(Numbered(7, start.addDays(-1)));
  {
    QFile f(old);
    const QByteArray text = JournalText(JournalKind::kWrite, "old", start, ThreeChunks());
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
  }
  constexpr int kWrites = kJournalKeep + 6;
  for (int i = 0; i < kWrites; ++i) {
    std::optional<Elsewhere> elsewhere;
    if (i % 8 == 0) elsewhere.emplace("laptop-9");
    JournalWriter w;
    QVERIFY(w.Begin(folder.path(), JournalKind::kWrite, QString::number(i), ThreeChunks(), start.addSecs(i), &error));
  }
  const QList<JournalEntry> entries = JournalEntries(folder.path());
  QStringList sources;
  for (const JournalEntry& e : entries) sources << e.source;
  // laptop-9 wrote 0, 8, 16 and 24; this computer the other 22, deleting
  // its 1 and 2.
  QStringList expected{"old", "0"};
  for (int i = 3; i < kWrites; ++i) expected << QString::number(i);
  QCOMPARE(sources, expected);
  QCOMPARE(entries.first().number, 1);
  QCOMPARE(entries.last().number, int(entries.size()));
  QCOMPARE(LastJournalEntry(folder.path())->source, QString::number(kWrites - 1));
}

// No entry, no write: a journal that cannot be written is reported, and no
// half entry stays to be taken for the last write.
void WriteJournalTest::cannotBegin() {
  QTemporaryDir folder;
  QString error;
  {
    QFile blocker(JournalFolder(folder.path()));  // a file where the folder goes
    QVERIFY(blocker.open(QIODevice::WriteOnly));
  }
  JournalWriter w;
  QVERIFY(!w.Begin(folder.path(), JournalKind::kWrite, "f.cfg", ThreeChunks(), QDateTime::currentDateTime(), &error));
  QVERIFY(!error.isEmpty());
  QVERIFY(!w.Accepted(0, &error));

  // A chunk too large to be a chunk.
  QTemporaryDir other;
  error.clear();
  QVERIFY(!w.Begin(other.path(), JournalKind::kWrite, "f.cfg", {{0, QByteArray(kJournalMaxChunk + 1, 'x'), {}, false}},
                   QDateTime::currentDateTime(), &error));
  QVERIFY(!error.isEmpty());
  QVERIFY(!LastJournalEntry(other.path()));
}

void WriteJournalTest::malformed_data() {
  QTest::addColumn<QByteArray>("from");
  QTest::addColumn<QByteArray>("to");
  QTest::newRow("not hex") << QByteArray("sent 61 62") << QByteArray("sent 6g 62");
  QTest::newRow("a byte missing") << QByteArray("sent 61 62 63") << QByteArray("sent 61 62");
  QTest::newRow("chunk count too high") << QByteArray("chunks 3") << QByteArray("chunks 4");
  QTest::newRow("chunk count huge") << QByteArray("chunks 3") << QByteArray("chunks 99999999999");
  QTest::newRow("chunk length zero") << QByteArray("chunk 1 0x0 26") << QByteArray("chunk 1 0x0 0");
  QTest::newRow("address past 32 bits") << QByteArray("chunk 1 0x0 26") << QByteArray("chunk 1 0x100000000 26");
  QTest::newRow("not a journal") << QByteArray("brenta write journal") << QByteArray("hello");
}

// Entry files come from a shared folder: a spoilt one is no entry.
void WriteJournalTest::malformed() {
  QFETCH(QByteArray, from);
  QFETCH(QByteArray, to);
  QByteArray text = JournalText(JournalKind::kWrite, "f", QDateTime::currentDateTime(), ThreeChunks());
  QVERIFY(ParseJournal(text));
  QVERIFY(text.contains(from));
  text.replace(text.indexOf(from), from.size(), to);
  QString error;
  QVERIFY(!ParseJournal(text, &error));
  QVERIFY(!error.isEmpty());
}

// "before" comes from what the program knows the panel holds, only where it
// knows every byte of the chunk.
void WriteJournalTest::beforeFromKnown() {
  KnownPanel known;
  const QByteArray held = Bytes(300, 7);
  known.Record(0x1000, {reinterpret_cast<const uint8_t*>(held.constData()), size_t(held.size())});
  const std::vector<JournalChunk> chunks =
      JournalChunks({{0x1000, Bytes(256, 1)}, {0x1100, Bytes(256, 2)}, {0x0, Bytes(26, 3)}}, &known);
  QCOMPARE(int(chunks.size()), 3);
  QCOMPARE(chunks[0].before, std::optional<QByteArray>(held.left(256)));
  QCOMPARE(chunks[0].sent, Bytes(256, 1));
  QVERIFY(!chunks[1].before);  // only 44 of its bytes were read
  QVERIFY(!chunks[2].before);
  QVERIFY(!JournalChunks({{0x1000, Bytes(10, 1)}}, nullptr)[0].before);
}

void WriteJournalTest::undoDecision_data() {
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QByteArray>("sent");
  QTest::addColumn<QByteArray>("now");
  QTest::addColumn<QString>("outcome");  // "back", "nothing" or "changed"
  QTest::newRow("panel holds what was sent") << QByteArray("old") << QByteArray("new") << QByteArray("new") << "back";
  QTest::newRow("the chunk never arrived") << QByteArray("old") << QByteArray("new") << QByteArray("old") << "nothing";
  QTest::newRow("changed since") << QByteArray("old") << QByteArray("new") << QByteArray("xyz") << "changed";
  QTest::newRow("sent what it held") << QByteArray("same") << QByteArray("same") << QByteArray("same") << "nothing";
  QTest::newRow("no answer to the read") << QByteArray("old") << QByteArray("new") << QByteArray() << "changed";
}

void WriteJournalTest::undoDecision() {
  QFETCH(QByteArray, before);
  QFETCH(QByteArray, sent);
  QFETCH(QByteArray, now);
  QFETCH(QString, outcome);
  JournalEntry e;
  e.chunks = {{0x1000, sent, before, true}, {0x2000, QByteArray("zz"), std::nullopt, true}};
  const UndoPlan plan = PlanUndo(e);
  QCOMPARE(int(plan.check.size()), 1);
  QCOMPARE(int(plan.unknown.size()), 1);
  QCOMPARE(plan.unknown[0].address, 0x2000u);
  const UndoDecision d = DecideUndo(plan, {now});
  QString got = d.changed.empty() ? (d.writeBack.empty() ? "nothing" : "back") : "changed";
  QCOMPARE(got, outcome);
  if (outcome == "back") {
    QCOMPARE(d.writeBack[0].address, 0x1000u);
    QCOMPARE(d.writeBack[0].sent, before);
    QCOMPARE(d.writeBack[0].before, std::optional<QByteArray>(sent));
  }
  if (outcome == "changed") QCOMPARE(d.changed[0].before, std::optional<QByteArray>(now));
}

// The refusal of an undo names the fields the panel changed, from the
// bytes the read-back found.
void WriteJournalTest::changedFields() {
  QByteArray sent(512, '\0'), before(512, '\0'), now(512, '\0');
  sent.replace(0, 5, "Vchod");
  before.replace(0, 4, "Dvur");
  now.replace(0, 5, "Vchod");
  now.replace(64, 6, "Garaz");  // the second input's name, changed at the keypad
  JournalEntry e;
  e.chunks = {{0x1000, sent, before, true}};
  const UndoDecision d = DecideUndo(PlanUndo(e), {now});
  QCOMPARE(int(d.changed.size()), 1);
  const QStringList labels = ChangedFieldLabels(d);
  const Field* name = FindField(kMemWired, "name");
  QVERIFY(name);
  QCOMPARE(labels, QStringList{FullLabel(kMemWired, *name, 0, 1)});
}

void WriteJournalTest::undoOverlap_data() {
  QTest::addColumn<QByteArray>("first");   // what the panel holds at the first chunk
  QTest::addColumn<QByteArray>("second");  // and at the second
  QTest::addColumn<int>("writeBack");      // chunks written back; -1: refused
  // Chunk 1 "abcdef" at 0x100 over "ABCDEF", chunk 2 "xyz" at 0x104 over "EFG".
  QTest::newRow("both written") << QByteArray("abcdxy") << QByteArray("xyz") << 2;
  QTest::newRow("stopped after the first") << QByteArray("abcdef") << QByteArray("efG") << 2;
  QTest::newRow("nothing written") << QByteArray("ABCDEF") << QByteArray("EFG") << 0;
  QTest::newRow("a shared byte changed since") << QByteArray("abcdxQ") << QByteArray("xQz") << -1;
  QTest::newRow("a byte of the first alone changed") << QByteArray("Qbcdxy") << QByteArray("xyz") << -1;
}

// Chunks of one write that share addresses: the panel holds the bytes of
// whichever came last, or of the first when the write stopped between
// them; neither is a change since.
void WriteJournalTest::undoOverlap() {
  QFETCH(QByteArray, first);
  QFETCH(QByteArray, second);
  QFETCH(int, writeBack);
  JournalEntry e;
  e.chunks = {{0x100, QByteArray("abcdef"), QByteArray("ABCDEF"), true},
              {0x104, QByteArray("xyz"), QByteArray("EFG"), false}};
  const UndoDecision d = DecideUndo(PlanUndo(e), {first, second});
  QCOMPARE(d.changed.empty(), writeBack >= 0);
  if (writeBack >= 0) {
    QCOMPARE(int(d.writeBack.size()), writeBack);
    if (writeBack > 0) QCOMPARE(d.writeBack[0].sent, QByteArray("ABCDEF"));
  }
}

// A resume is only offered for the file the entry wrote.
void WriteJournalTest::entryWrites() {
  QByteArray image(kCfgFileSize, '\0');
  for (int i = 0; i < image.size(); ++i) image[i] = char(i * 7);
  const CfgSlice& wired = kCfgSlices[kCfgWired];
  JournalEntry e;
  e.chunks = {{wired.panelAddress + 512, image.mid(wired.fileOffset + 512, 512), std::nullopt, false}};
  QVERIFY(EntryWrites(e, image));
  QByteArray other = image;
  other[wired.fileOffset + 700] = char(other[wired.fileOffset + 700] + 1);
  QVERIFY(!EntryWrites(e, other));
  // The wired block's last chunk carries the file's wired bytes over the
  // addresses the outputs block shares.
  const uint32_t lastWired = wired.panelAddress + uint32_t(wired.size) - 362;
  e.chunks.push_back({lastWired, image.mid(wired.fileOffset + wired.size - 362, 362), std::nullopt, false});
  QVERIFY(EntryWrites(e, image));
  QVERIFY(!EntryWrites(JournalEntry{}, image));
  QVERIFY(!EntryWrites(e, image.left(100)));
}

void WriteJournalTest::fieldLabels() {
  QByteArray a(512, '\0'), b(512, '\0');
  a.replace(0, 5, "Vchod");
  b.replace(0, 5, "Garáž");
  QStringList labels = DifferingFieldLabels({{0x1000, a}}, {{0x1000, b}});
  QCOMPARE(labels.size(), 1);
  QVERIFY2(labels[0].startsWith(PageLabel(kMemWired)), qPrintable(labels[0]));
  QVERIFY2(labels[0].endsWith(QStringLiteral("název")), qPrintable(labels[0]));
  // Bytes after a text's zero: no field reads differently, the chunk is named.
  a = QByteArray(512, '\0');
  b = a;
  b[40] = 'x';
  labels = DifferingFieldLabels({{0x1000, a}}, {{0x1000, b}});
  QCOMPARE(labels, QStringList{ChunkName(0x1000, 512)});
  QCOMPARE(labels[0], PageLabel(kMemWired) + QStringLiteral(" 0x1000–0x11ff"));
  QVERIFY(DifferingFieldLabels({{0x1000, a}}, {{0x1000, a}}).isEmpty());
}

void WriteJournalTest::numbering_data() {
  QTest::addColumn<QStringList>("existing");  // entry files there, in the order expected
  QTest::addColumn<int>("newAt");             // where an entry begun at 2026-12-15 14:32:05 UTC stands
  const QDateTime t = Utc("2026-12-15T14:32:05.000Z");
  QTest::newRow("empty journal") << QStringList{} << 0;
  // An earlier brenta's entries keep their numbers' order, whatever their
  // clocks said; each stands among the new ones at its time.
  QTest::newRow("numbers, not clocks") << QStringList{Numbered(7, t.addSecs(-60)), Numbered(8, t.addSecs(-120))} << 2;
  QTest::newRow("after 999999999") << QStringList{Numbered(7, t.addSecs(-60)), "999999999_2026-01-01_000000.txt"}
                                   << 2;
  QTest::newRow("a number past 64 bits")
      << QStringList{Numbered(3, t.addSecs(-60)), "18446744073709551616_2026-01-01_000000.txt"} << 2;
  QTest::newRow("leading zeros") << QStringList{Numbered(99, t.addSecs(-60)),
                                                "000000000000000000000123_2026-01-01_000000.txt"}
                                 << 2;
  QTest::newRow("old and new by time")
      << QStringList{Numbered(41, t.addSecs(-60)), Named(t.addSecs(-30), "laptop-9", "00000000000000aa"),
                     Numbered(42, t.addSecs(60)), Named(t.addSecs(90), "laptop-9", "00000000000000ab")}
      << 2;
  // The one numbered after stands no earlier than the one before.
  QTest::newRow("an old entry dated before the one numbered before it")
      << QStringList{Numbered(5, t.addSecs(60)), Numbered(6, t.addSecs(-60))} << 0;
  QTest::newRow("two computers in one millisecond, by name")
      << QStringList{Named(t.addSecs(-1), "laptop-1", "ffffffffffffffff"),
                     Named(t.addSecs(-1), "laptop-2", "0000000000000000")}
      << 2;
  QTest::newRow("a later entry from another computer")
      << QStringList{Named(t.addSecs(-5), "laptop-9", "0000000000000001"),
                     Named(t.addSecs(3600), "laptop-9", "0000000000000002")}
      << 1;
}

// Entries are ordered by their time, then by name; a new entry stands at
// its time, and no entry is hidden from the listing.
void WriteJournalTest::numbering() {
  QFETCH(QStringList, existing);
  QFETCH(int, newAt);
  QTemporaryDir folder;
  QVERIFY(QDir().mkpath(JournalFolder(folder.path())));
  // Made in another order than expected: the folder does not order them.
  for (auto it = existing.crbegin(); it != existing.crend(); ++it) {
    QFile f(QDir(JournalFolder(folder.path())).filePath(*it));
    const QByteArray text = JournalText(JournalKind::kWrite, *it, QDateTime::currentDateTime(), ThreeChunks());
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
  }
  JournalWriter w;
  QString error;
  const QDateTime now = Utc("2026-12-15T14:32:05.000Z").toLocalTime();
  QVERIFY2(w.Begin(folder.path(), JournalKind::kWrite, "new.cfg", ThreeChunks(), now, &error), qPrintable(error));
  QStringList expected = existing;
  expected.insert(newAt, QFileInfo(w.path()).fileName());
  QCOMPARE(JournalFileNames(folder.path()), expected);
  const QList<JournalEntry> entries = JournalEntries(folder.path());
  QCOMPARE(entries.size(), existing.size() + 1);
  QCOMPARE(entries.at(newAt).path, w.path());
  QCOMPARE(entries.at(newAt).number, newAt + 1);
  QCOMPARE(LastJournalEntry(folder.path())->path, entries.last().path);
}

void WriteJournalTest::newestUnreadable_data() {
  QTest::addColumn<QString>("damage");     // done to the newest entry's file
  QTest::addColumn<bool>("olderTaken");    // the entry before stands in for it
  QTest::newRow("spoilt in the middle") << "spoilt" << false;
  QTest::newRow("larger than an entry can be") << "huge" << false;
  QTest::newRow("no read permission") << "unreadable" << false;
  // Its plan never reached the disk whole: its write never began.
  QTest::newRow("cut short before it began") << "cut" << true;
  // Another computer's: a sync engine has brought only part of it.
  QTest::newRow("another computer's, arrived in part") << "cut elsewhere" << false;
}

// The newest entry is the panel's last write: when it cannot be read, an
// older one is not taken for it (an undo would undo the write before); it
// is named instead.
void WriteJournalTest::newestUnreadable() {
  QFETCH(QString, damage);
  QFETCH(bool, olderTaken);
#ifdef Q_OS_WIN
  if (damage == "unreadable") QSKIP("the file modes take no read permission away here");
#else
  if (damage == "unreadable" && ::geteuid() == 0) QSKIP("root reads a file without read permission");
#endif
  QTemporaryDir folder;
  QString error, newest;
  for (const char* source : {"older.cfg", "newer.cfg"}) {
    std::optional<Elsewhere> elsewhere;
    if (damage == "cut elsewhere" && QByteArray(source) == "newer.cfg") elsewhere.emplace("laptop-9");
    JournalWriter w;
    QVERIFY(w.Begin(folder.path(), JournalKind::kWrite, source, ThreeChunks(), QDateTime::currentDateTime(), &error));
    QVERIFY(w.Accepted(0, &error));
    newest = w.path();
  }
  QByteArray text = ReadAll(newest);
  if (damage == "spoilt") text.replace("sent 61 62", "sent 6g 62");
  if (damage == "huge") text += QByteArray(16 << 20, '\n');
  if (damage.startsWith("cut")) text.truncate(text.indexOf("begin\n"));
  {
    QFile f(newest);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size());
  }
  if (damage == "unreadable") QVERIFY(QFile::setPermissions(newest, QFileDevice::WriteOwner));
  const NewestEntry got = NewestJournalEntry(folder.path());
  if (olderTaken) {
    QVERIFY(got.entry);
    QCOMPARE(got.entry->source, QStringLiteral("older.cfg"));
    QVERIFY(got.problem.isEmpty());
  } else {
    QVERIFY(!got.entry);
    QVERIFY2(got.problem.contains(QFileInfo(newest).fileName()), qPrintable(got.problem));
    QVERIFY(!LastJournalEntry(folder.path()));
  }
}

// The digest of a settings file written whole comes back from the entry; a
// digest line that is not one spoils the entry.
void WriteJournalTest::imageDigest() {
  const QByteArray digest = SettingsDigest(QByteArray(kCfgFileSize, 'x'));
  QCOMPARE(digest.size(), 32);
  const QByteArray text = JournalText(JournalKind::kWrite, "f.cfg", QDateTime::currentDateTime(), ThreeChunks(), digest);
  std::optional<JournalEntry> e = ParseJournal(text);
  QVERIFY(e);
  QCOMPARE(e->imageDigest, digest);
  e = ParseJournal(JournalText(JournalKind::kWrite, "f.cfg", QDateTime::currentDateTime(), ThreeChunks()));
  QVERIFY(e && e->imageDigest.isEmpty());
  QByteArray spoilt = text;
  spoilt.replace(digest.toHex(), digest.toHex().left(60));
  QVERIFY(!ParseJournal(spoilt));
}

QTEST_GUILESS_MAIN(WriteJournalTest)
#include "tst_writejournal.moc"
