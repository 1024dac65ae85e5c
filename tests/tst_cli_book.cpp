// brenta-cli with the panel book and its write journal, against simulated
// panels in this process: backup --book keeps the panel's exact bytes, the
// book lists and compares them, undo takes a restore back exactly or writes
// nothing when the panel changed since, a restore cut by a pulled adapter
// is finished by --resume with only the rest, and two programs saving the
// same panel at once keep both files.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

#include "cfgimage.h"
#include "clitest.h"
#include "oddfiles.h"
#include "link/frame.h"
#include "panel/cfglayout.h"
#include "panel/knownpanel.h"
#include "panel/panelbook.h"
#include "panel/text8.h"
#include "panel/writejournal.h"
#include "simthread.h"

using namespace clitest;

namespace {

// The IMEI brenta-sim answers.
const QString kImei = QStringLiteral("356938035643809");
// Requests of a whole-panel transfer, and the two identity queries before.
constexpr int kAllChunks = 214;
constexpr int kQueries = 2;

QByteArray SeededImage(quint32 seed) {
  QRandomGenerator gen(seed);
  QByteArray b(kCfgFileSize, '\0');
  for (char& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

// The part of a slice a restore writes.
int WrittenSize(int block) { return block == kCfgSubsystems ? kSubsystemsWriteSize : kCfgSlices[block].size; }

// What the panel holds of the blocks a restore writes, as a *.cfg image
// would put it (the bytes a restore leaves alone are zero).
QByteArray RestoredPart(SimPanelThread& sim) {
  QByteArray out(kCfgFileSize, '\0');
  for (int b = 0; b < kCfgSliceCount; ++b)
    out.replace(kCfgSlices[b].fileOffset, WrittenSize(b), sim.memory(kCfgSlices[b].panelAddress, WrittenSize(b)));
  return out;
}

// The same of a *.cfg image.
QByteArray RestoredPart(const QByteArray& image) {
  QByteArray out = AsWritten(image);
  for (int b = 0; b < kCfgSliceCount; ++b)
    out.replace(kCfgSlices[b].fileOffset + WrittenSize(b), kCfgSlices[b].size - WrittenSize(b),
                QByteArray(kCfgSlices[b].size - WrittenSize(b), '\0'));
  return out;
}

int Writes(const QList<SimLogEntry>& log) {
  return int(std::count_if(log.begin(), log.end(), [](const SimLogEntry& e) {
    return e.header.command == kCmdMemory && e.header.operation == kOpWrite;
  }));
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString LastLine(const QByteArray& out) {
  const QList<QByteArray> lines = out.trimmed().split('\n');
  return QString::fromUtf8(lines.last());
}

}  // namespace

class CliBookTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void bookFileIsTheBackup();
  void listAndDiff();
  void undo_data();
  void undo();
  void undoRefusedAfterChange();
  void undoUnknown();
  void resumeAfterUnplug();
  void undoAfterUnplug();
  void resumeRefused_data();
  void resumeRefused();
  void noWayBackNoWrite_data();
  void noWayBackNoWrite();
  void concurrentBackups();
  void bookFilesOwnerOnly_data();
  void bookFilesOwnerOnly();
  void notesFromOutside_data();
  void notesFromOutside();
  void nothingClaimed_data();
  void nothingClaimed();
  void notAccepted_data();
  void notAccepted();
  void futureConfig();
  void bookNotes_data();
  void visitRecord();
  void visitRefused_data();
  void visitRefused();
  void bookNotes();
  void shareOutOfReach();
  void notesAndLog();

 private:
  CliRun Run(const QStringList& args);
  QStringList Args(SimPanelThread& sim) const;
  QString WriteFile(const QString& name, const QByteArray& bytes);
  QString book() const { return home_->filePath(QStringLiteral("book")); }
  // Where brenta-cli keeps what the book cannot take (XDG_DATA_HOME unset).
  QString LocalBook() const { return home_->filePath(QStringLiteral(".local/share/brenta/waiting-book")); }

  std::unique_ptr<QTemporaryDir> home_;
};

#define VERIFY_RUN(run, code)                                                                          \
  QVERIFY2((run).exitCode == (code), qPrintable(QStringLiteral("exit %1: %2 / %3")                     \
                                                    .arg((run).exitCode)                               \
                                                    .arg(QString::fromUtf8((run).err))                 \
                                                    .arg(QString::fromUtf8((run).out).left(2000))));   \
  QVERIFY(!(run).out.contains(kPassword.toLatin1()) && !(run).err.contains(kPassword.toLatin1()))

void CliBookTest::initTestCase() {
  QVERIFY(QFile::exists(QStringLiteral(BRENTA_CLI_PATH)));
  // Who and where, as the runs record them; the local book in each run's home.
  qputenv("BRENTA_INSTALLER", "Tomáš Technik");
  qputenv("BRENTA_MACHINE", "laptop-7");
  qunsetenv("BRENTA_LOCAL_BOOK");
  qunsetenv("XDG_DATA_HOME");
}

// Every case starts with an empty book.
void CliBookTest::init() {
  home_ = std::make_unique<QTemporaryDir>();
  QVERIFY(home_->isValid());
}

CliRun CliBookTest::Run(const QStringList& args) {
  QProcess p;
  if (!StartCli(p, *home_, args)) return {};
  return FinishCli(p);
}

QStringList CliBookTest::Args(SimPanelThread& sim) const {
  return {"--port", sim.slavePath(), "--password", kPassword, "--timeout", "5"};
}

QString CliBookTest::WriteFile(const QString& name, const QByteArray& bytes) {
  return WriteHomeFile(*home_, name, bytes);
}

// The book file is byte for byte what a plain backup writes, and the panel
// is asked who it is before anything is read.
void CliBookTest::bookFileIsTheBackup() {
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(21);
  const QString plain = home_->filePath(QStringLiteral("plain.cfg"));
  const QString named = home_->filePath(QStringLiteral("named.cfg"));
  CliRun run = Run(Args(sim) + QStringList{"backup", plain});
  VERIFY_RUN(run, 0);

  sim.ClearLog();
  run = Run(Args(sim) + QStringList{"backup", "--book"});
  VERIFY_RUN(run, 0);
  const QString first = LastLine(run.out);
  QVERIFY2(first.startsWith(book() + "/" + kImei + "/"), qPrintable(first));
  QCOMPARE(ReadFile(first), ReadFile(plain));
  const QList<SimLogEntry> log = sim.log();
  QCOMPARE(log.size(), kQueries + kAllChunks);
  QCOMPARE(int(log[0].header.command), int(kCmdFirmware));
  QCOMPARE(int(log[1].header.command), int(kCmdImei));

  // With a file named too: both files, the same bytes, a new book file.
  run = Run(Args(sim) + QStringList{"backup", "--book", named});
  VERIFY_RUN(run, 0);
  const QString second = LastLine(run.out);
  QVERIFY(second != first);
  QCOMPARE(ReadFile(second), ReadFile(plain));
  QCOMPARE(ReadFile(named), ReadFile(plain));
  QCOMPARE(BookConfigs(book(), kImei).size(), 2);
}

void CliBookTest::listAndDiff() {
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(22);

  CliRun run = Run({"book"});
  VERIFY_RUN(run, 0);
  QCOMPARE(run.out, QByteArray());
  run = Run({"book", "diff", kImei});
  VERIFY_RUN(run, 2);

  run = Run(Args(sim) + QStringList{"backup", "--book"});
  VERIFY_RUN(run, 0);
  run = Run({"book", "diff", kImei});
  VERIFY_RUN(run, 2);  // one configuration only

  run = Run(Args(sim) + QStringList{"backup", "--book"});
  VERIFY_RUN(run, 0);
  run = Run({"book", "diff", kImei});
  VERIFY_RUN(run, 0);
  QCOMPARE(run.out, QByteArray("0 differences\n"));

  // The first wired input's name changes on the panel.
  sim.SetMemory(kCfgSlices[kCfgWired].panelAddress, QByteArray("Garaz\0", 6));
  run = Run(Args(sim) + QStringList{"backup", "--book"});
  VERIFY_RUN(run, 0);
  run = Run({"book", "diff", kImei});
  VERIFY_RUN(run, 1);
  QVERIFY2(run.out.startsWith("1 difference\n") && run.out.contains("Garaz"), run.out.constData());

  QString error;
  QVERIFY(WriteNotes(book(), kImei, {QStringLiteral("Novákovi, Lipová 12"), QStringLiteral("klíč u souseda")}, &error));
  run = Run({"book"});
  VERIFY_RUN(run, 0);
  const QStringList fields = QString::fromUtf8(run.out).trimmed().split('\t');
  QCOMPARE(fields.size(), 4);
  QCOMPARE(fields[0], kImei);
  QCOMPARE(fields[1], QStringLiteral("Novákovi, Lipová 12"));
  QCOMPARE(fields[2], BookConfigs(book(), kImei).last().time.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
  QCOMPARE(fields[3], QStringLiteral("3"));

  run = Run({"book", "diff", QStringLiteral("../") + kImei});
  VERIFY_RUN(run, 2);
  run = Run({"book", "diff", QStringLiteral("35693803564380")});  // no such panel
  VERIFY_RUN(run, 2);
}

void CliBookTest::undo_data() {
  QTest::addColumn<bool>("changedFrom");  // restore --changed-from the panel's own bytes
  QTest::newRow("whole restore") << false;
  QTest::newRow("restore --changed-from") << true;
}

// A restore and its undo leave the panel's memory exactly as it was; a
// second undo writes the restore's bytes again.
void CliBookTest::undo() {
  QFETCH(bool, changedFrom);
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(23);
  const QByteArray memory = sim.memory(0, 0x30000);
  QByteArray image;
  QStringList restore = {"restore"};
  if (changedFrom) {
    CliRun run = Run(Args(sim) + QStringList{"backup", home_->filePath("old.cfg")});
    VERIFY_RUN(run, 0);
    image = ReadFile(home_->filePath("old.cfg"));
    image.replace(kCfgSlices[kCfgKeypad].fileOffset + 100, 4, "1234");
    image.replace(kCfgSlices[kCfgNumbers].fileOffset + 10, 3, "777");
    restore << "--changed-from" << home_->filePath("old.cfg");
  } else {
    image = SeededImage(24);
  }
  restore << WriteFile("new.cfg", image);

  CliRun run = Run(Args(sim) + restore);
  VERIFY_RUN(run, 0);
  QVERIFY2(run.out.contains("copy of the panel: " + book().toUtf8()), run.out.constData());
  if (!changedFrom) QCOMPARE(RestoredPart(sim), RestoredPart(image));
  QVERIFY(sim.memory(0, 0x30000) != memory);

  sim.ClearLog();
  run = Run(Args(sim) + QStringList{"undo"});
  VERIFY_RUN(run, 0);
  QCOMPARE(sim.memory(0, 0x30000), memory);
  if (changedFrom) QCOMPARE(Writes(sim.log()), 2);  // one chunk of each change

  // The undo was a write: undone again, the restore's bytes are back.
  run = Run(Args(sim) + QStringList{"undo"});
  VERIFY_RUN(run, 0);
  QCOMPARE(RestoredPart(sim), RestoredPart(image));
}

// Changed since the write: nothing is written, and the field is named.
void CliBookTest::undoRefusedAfterChange() {
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(25);
  const QByteArray image = SeededImage(26);
  CliRun run = Run(Args(sim) + QStringList{"restore", WriteFile("new.cfg", image)});
  VERIFY_RUN(run, 0);
  // Somebody renames the first wired input at the keypad.
  sim.SetMemory(kCfgSlices[kCfgWired].panelAddress, QByteArray("Garaz\0", 6));
  const QByteArray changed = sim.memory(0, 0x30000);
  sim.ClearLog();
  run = Run(Args(sim) + QStringList{"undo"});
  VERIFY_RUN(run, 1);
  QCOMPARE(Writes(sim.log()), 0);
  QCOMPARE(sim.memory(0, 0x30000), changed);
  QVERIFY2(run.err.contains("nothing was written"), run.err.constData());
  QVERIFY2(run.out.trimmed().endsWith("name"), run.out.constData());
  QCOMPARE(run.out.count('\n'), 1);
}

// Without a copy first, the earlier bytes are unknown: named, left alone,
// and the undo that undoes nothing fails and says so.
void CliBookTest::undoUnknown() {
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(27);
  const QByteArray image = SeededImage(28);
  CliRun run = Run(Args(sim) + QStringList{"restore", "--no-backup", WriteFile("new.cfg", image)});
  VERIFY_RUN(run, 0);
  QVERIFY2(run.out.contains("no copy of the panel was read (--no-backup)"), run.out.constData());
  QCOMPARE(BookConfigs(book(), kImei).size(), 0);
  QCOMPARE(int(sim.log().size()), kQueries + kAllChunks);
  const QByteArray after = sim.memory(0, 0x30000);
  sim.ClearLog();
  run = Run(Args(sim) + QStringList{"undo"});
  VERIFY_RUN(run, 1);
  QCOMPARE(Writes(sim.log()), 0);
  QCOMPARE(sim.memory(0, 0x30000), after);
  QCOMPARE(run.out.count("left alone, what it held before is unknown: "), kAllChunks);
  QVERIFY2(run.err.contains("nothing was undone") && run.err.contains("new.cfg"), run.err.constData());
}

// The adapter is pulled out in the middle of the answer to one write: the
// panel took that chunk, the program never heard so. --resume on the
// replugged panel sends that chunk again and the ones after it, no more.
void CliBookTest::resumeAfterUnplug() {
  constexpr int kCutWrite = 120;  // of the restore's writes, from 1
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(29);
  const QByteArray image = SeededImage(30);
  const QString file = WriteFile("new.cfg", image);
  sim.FaultsAtRequest(kQueries + kAllChunks + kCutWrite, FaultUnplug(8));
  CliRun run = Run(Args(sim) + QStringList{"restore", file});
  VERIFY_RUN(run, 2);
  QVERIFY2(run.err.contains(QStringLiteral("%1 of %2 chunks were written").arg(kCutWrite - 1).arg(kAllChunks).toUtf8()),
           run.err.constData());
  QVERIFY(run.err.contains("restore --resume"));
  QVERIFY(RestoredPart(sim) != RestoredPart(image));

  QVERIFY(sim.Replug());
  sim.ClearLog();
  run = Run(Args(sim) + QStringList{"restore", "--resume", file});
  VERIFY_RUN(run, 0);
  const QList<SimLogEntry> log = sim.log();
  const int rest = kAllChunks - kCutWrite + 1;
  QCOMPARE(Writes(log), rest);
  QCOMPARE(log.size(), kQueries + rest);
  QVERIFY(run.out.contains(QStringLiteral("%1 of %1 remaining chunks written").arg(rest).toUtf8()));
  QCOMPARE(RestoredPart(sim), RestoredPart(image));

  // Finished: nothing more to resume.
  sim.ClearLog();
  run = Run(Args(sim) + QStringList{"restore", "--resume", file});
  VERIFY_RUN(run, 1);
  QCOMPARE(Writes(sim.log()), 0);
}

// A restore cut the same way, then taken back: the chunk in flight, which
// the panel took though the journal does not say so, goes back too.
void CliBookTest::undoAfterUnplug() {
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(38);
  const QByteArray memory = sim.memory(0, 0x30000);
  sim.FaultsAtRequest(kQueries + kAllChunks + 90, FaultUnplug(8));
  CliRun run = Run(Args(sim) + QStringList{"restore", WriteFile("new.cfg", SeededImage(39))});
  VERIFY_RUN(run, 2);
  QVERIFY(sim.Replug());
  sim.ClearLog();
  run = Run(Args(sim) + QStringList{"undo"});
  VERIFY_RUN(run, 0);
  // The 89 chunks taken, the one in flight, and the outputs chunk whose
  // first bytes the last wired chunk wrote over.
  QCOMPARE(Writes(sim.log()), 91);
  QCOMPARE(sim.memory(0, 0x30000), memory);
}

void CliBookTest::resumeRefused_data() {
  QTest::addColumn<bool>("anyWrite");  // a write was journalled before
  QTest::newRow("no write journalled") << false;
  QTest::newRow("the last write was of another file") << true;
}

void CliBookTest::resumeRefused() {
  QFETCH(bool, anyWrite);
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(31);
  const QString other = WriteFile("other.cfg", SeededImage(32));
  const QString file = WriteFile("new.cfg", SeededImage(33));
  if (anyWrite) {
    sim.FaultsAtRequest(kQueries + kAllChunks + 5, FaultUnplug(8));
    const CliRun cut = Run(Args(sim) + QStringList{"restore", other});
    VERIFY_RUN(cut, 2);
    QVERIFY(sim.Replug());
  }
  const QByteArray before = sim.memory(0, 0x30000);
  sim.ClearLog();
  const CliRun run = Run(Args(sim) + QStringList{"restore", "--resume", file});
  VERIFY_RUN(run, 1);
  QCOMPARE(Writes(sim.log()), 0);
  QCOMPARE(sim.memory(0, 0x30000), before);
  QVERIFY2(run.err.contains(anyWrite ? "was not a write of" : "nothing to resume"), run.err.constData());
}

void CliBookTest::noWayBackNoWrite_data() {
  QTest::addColumn<QStringList>("restore");  // the switches before the file
  QTest::addColumn<int>("requests");         // the panel gets before the run ends
  QTest::addColumn<QString>("blocked");       // "book" or the panel's "journal" folder
  QTest::addColumn<QString>("said");
  QTest::newRow("restore, no book, no local book") << QStringList{"restore"} << kQueries << "book"
                                                  << "nothing was saved or written";
  QTest::newRow("restore --no-backup, no book, no local book") << QStringList{"restore", "--no-backup"} << kQueries
                                                               << "book" << "nothing was saved or written";
  QTest::newRow("restore, no journal") << QStringList{"restore"} << kQueries + kAllChunks << "journal"
                                       << "no way back: nothing was written";
  QTest::newRow("restore --no-backup, no journal") << QStringList{"restore", "--no-backup"} << kQueries << "journal"
                                                   << "no way back: nothing was written";
}

// A book that cannot be written (a file where its folder goes), and no
// local book to stand in for it: without a copy or a journal entry, nothing
// is written to the panel; nor is the panel read for a copy that could not
// be kept.
void CliBookTest::noWayBackNoWrite() {
  QFETCH(QStringList, restore);
  QFETCH(int, requests);
  QFETCH(QString, blocked);
  QFETCH(QString, said);
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(36);
  const QByteArray before = sim.memory(0, 0x30000);
  {
    if (blocked == "journal") QVERIFY(QDir().mkpath(PanelFolder(book(), kImei)));
    QFile blocker(blocked == "book" ? book() : JournalFolder(PanelFolder(book(), kImei)));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    if (blocked == "book") {
      QVERIFY(QDir().mkpath(home_->filePath(QStringLiteral(".local/share"))));
      QFile blockLocal(home_->filePath(QStringLiteral(".local/share/brenta")));
      QVERIFY(blockLocal.open(QIODevice::WriteOnly));
    }
  }
  const CliRun run = Run(Args(sim) + restore + QStringList{WriteFile("new.cfg", SeededImage(37))});
  VERIFY_RUN(run, 1);
  QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
  QCOMPARE(int(sim.log().size()), requests);
  QCOMPARE(Writes(sim.log()), 0);
  QCOMPARE(sim.memory(0, 0x30000), before);
}

// Two programs back up one panel at the same moment: both files stay, each
// whole.
void CliBookTest::concurrentBackups() {
  SimPanelThread first, second;  // one IMEI, two lines
  QVERIFY(first.isOpen() && second.isOpen());
  first.SetPassword(kPassword);
  second.SetPassword(kPassword);
  first.FillFromSeed(34);
  second.FillFromSeed(35);
  QProcess a, b;
  QVERIFY(StartCli(a, *home_, Args(first) + QStringList{"backup", "--book"}));
  QVERIFY(StartCli(b, *home_, Args(second) + QStringList{"backup", "--book"}));
  const CliRun runA = FinishCli(a);
  const CliRun runB = FinishCli(b);
  VERIFY_RUN(runA, 0);
  VERIFY_RUN(runB, 0);
  QVERIFY(LastLine(runA.out) != LastLine(runB.out));
  QCOMPARE(BookConfigs(book(), kImei).size(), 2);
  for (auto [run, sim] : {std::pair{&runA, &first}, std::pair{&runB, &second}}) {
    const QByteArray saved = ReadFile(LastLine(run->out));
    QCOMPARE(saved.size(), kCfgFileSize);
    for (const CfgSlice& s : kCfgSlices)
      QVERIFY2(saved.mid(s.fileOffset, s.size) == sim->memory(s.panelAddress, uint32_t(s.size)), s.name);
  }
}

void CliBookTest::bookFilesOwnerOnly_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("backup --book") << "backup";
  QTest::newRow("restore") << "restore";
}

// The configurations in the book hold the keypad users' codes: owner-only,
// whatever the umask, as the journal's entries are.
void CliBookTest::bookFilesOwnerOnly() {
  QFETCH(QString, command);
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(36);
  const QString input = WriteFile(QStringLiteral("in.cfg"), SeededImage(37));
  QVERIFY(!input.isEmpty());
  const mode_t umaskBefore = ::umask(0);
  const CliRun run = Run(Args(sim) + (command == "backup" ? QStringList{"backup", "--book"} : QStringList{"restore", input}));
  ::umask(umaskBefore);
  VERIFY_RUN(run, 0);
  const QList<BookConfig> saved = BookConfigs(book(), kImei);
  QCOMPARE(saved.size(), 1);
  const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  QCOMPARE(QFile::permissions(saved.first().path) & (ownerOnly | others), ownerOnly);
  const QString journal = JournalFolder(PanelFolder(book(), kImei));
  for (const QFileInfo& entry : QDir(journal).entryInfoList(QDir::Files))
    QCOMPARE(entry.permissions() & (ownerOnly | others), ownerOnly);
}

void CliBookTest::notesFromOutside_data() {
  QTest::addColumn<QString>("kind");       // "text" (the bytes below), else oddfiles::Make
  QTest::addColumn<QByteArray>("notes");
  QTest::addColumn<QString>("name");       // as the list shows it

  const QString r(QChar::ReplacementCharacter);
  QTest::newRow("a name") << "text" << QByteArray("name: Novákovi\nklíč u souseda\n") << "Novákovi";
  QTest::newRow("a terminal title escape") << "text" << QByteArray("name: \033]0;owned\007Novákovi\n")
                                           << r + "]0;owned" + r + "Novákovi";
  QTest::newRow("a carriage return") << "text" << QByteArray("name: fake\rNovákovi\n") << "fake" + r + "Novákovi";
  QTest::newRow("a C1 control sequence") << "text" << QByteArray("name: \xC2\x9B" "2JNovákovi\n") << r + "2JNovákovi";
  QTest::newRow("a tab: the column separator") << "text" << QByteArray("name: a\tb\n") << "a b";
  QTest::newRow("notes over 1 MiB") << "text" << QByteArray("name: Škola\n") + QByteArray(2 << 20, 'x') << "Škola";
  QTest::newRow("a FIFO nobody writes to") << "FIFO" << QByteArray() << "-";
  QTest::newRow("a link to /dev/zero") << "link to /dev/zero" << QByteArray() << "-";
}

// brenta-cli book lists a panel whatever its notes file is: a name with
// control characters shows them as U+FFFD, a FIFO or a device is not read.
void CliBookTest::notesFromOutside() {
  QFETCH(QString, kind);
  QFETCH(QByteArray, notes);
  QFETCH(QString, name);
  QString path, error;
  QVERIFY2(SaveToBook(book(), kImei, SeededImage(38), QDateTime::fromString("2026-12-15T14:32", Qt::ISODate), &path,
                      &error),
           qPrintable(error));
  const QString notesPath = NotesPath(book(), kImei);
  if (kind == "text") {
    QFile f(notesPath);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(notes) == notes.size());
  } else {
    QVERIFY(!oddfiles::Make(kind, notesPath).isEmpty());
  }
  const CliRun run = Run({"book"});
  VERIFY_RUN(run, 0);
  QCOMPARE(QString::fromUtf8(run.out), kImei + '\t' + name + QStringLiteral("\t2026-12-15 14:32\t1\n"));
  QCOMPARE(run.err, QByteArray());
}

void CliBookTest::nothingClaimed_data() {
  QTest::addColumn<QString>("before");  // what went on before, see below
  QTest::addColumn<QStringList>("command");
  QTest::addColumn<QStringList>("said");  // on standard error; "%A", "%B": the files, "%E": the newest entry
  // A restore --changed-from of A cut in its second chunk; B is A with one
  // more change, where the cut write does not go.
  QTest::newRow("resume of another file") << "cut A, B one change more" << QStringList{"restore", "--resume", "%B"}
                                          << QStringList{"was not a write of %B", "%A"};
  // A written whole, and the panel holds what it held before again.
  QTest::newRow("undo of a write taken back by hand") << "A, then the panel as before" << QStringList{"undo"}
                                                      << QStringList{"nothing to write back", "%A"};
  // A written, then B; the newest entry, B's, is spoilt or unreadable.
  QTest::newRow("undo, the newest entry spoilt") << "A, B, B's entry spoilt" << QStringList{"undo"}
                                                  << QStringList{"%E cannot be read", "nothing was written"};
  QTest::newRow("undo, the newest entry unreadable") << "A, B, B's entry unreadable" << QStringList{"undo"}
                                                      << QStringList{"%E cannot be read", "nothing was written"};
  // A cut, then B written whole and its entry spoilt: A's cut write is not
  // the panel's last one, and is not finished over B.
  QTest::newRow("resume, the newest entry spoilt") << "cut A, B, B's entry spoilt"
                                                   << QStringList{"restore", "--resume", "%A"}
                                                   << QStringList{"%E cannot be read", "nothing was written"};
}

// Undo and resume that would change nothing, or that cannot tell what the
// panel's last write was, say so, end with 1 and write nothing.
void CliBookTest::nothingClaimed() {
  QFETCH(QString, before);
  QFETCH(QStringList, command);
  QFETCH(QStringList, said);
  if (before.contains("unreadable") && ::geteuid() == 0) QSKIP("root reads a file without read permission");
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(40);
  const QByteArray start = sim.memory(0, 0x30000);
  QString a, b;
  if (before.startsWith("cut A")) {
    CliRun run = Run(Args(sim) + QStringList{"backup", home_->filePath("old.cfg")});
    VERIFY_RUN(run, 0);
    QByteArray image = ReadFile(home_->filePath("old.cfg"));
    image.replace(kCfgSlices[kCfgKeypad].fileOffset + 100, 4, "1234");
    image.replace(kCfgSlices[kCfgNumbers].fileOffset + 10, 3, "777");
    a = WriteFile("a.cfg", image);
    image.replace(kCfgSlices[kCfgWired].fileOffset, 6, QByteArray("Sklep\0", 6));
    if (before.contains("one change more")) b = WriteFile("b.cfg", image);
    // The copy first, then the two changed chunks: the line dies in the
    // answer to the second.
    sim.FaultsAtRequest(kQueries + kAllChunks + 2, FaultUnplug(8));
    run = Run(Args(sim) + QStringList{"restore", "--changed-from", home_->filePath("old.cfg"), a});
    VERIFY_RUN(run, 2);
    QVERIFY(sim.Replug());
  } else {
    a = WriteFile("a.cfg", SeededImage(41));
    const CliRun run = Run(Args(sim) + QStringList{"restore", a});
    VERIFY_RUN(run, 0);
  }
  if (before.contains("the panel as before")) sim.SetMemory(0, start);
  if (before.contains(", B,")) {
    b = WriteFile("b.cfg", SeededImage(42));
    const CliRun run = Run(Args(sim) + QStringList{"restore", b});
    VERIFY_RUN(run, 0);
  }
  const QString newest = JournalEntries(PanelFolder(book(), kImei)).last().path;
  if (before.endsWith("spoilt")) {
    QByteArray text = ReadFile(newest);
    text.replace(text.indexOf("\nsent ") + 7, 1, "g");
    QFile f(newest);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size());
  }
  if (before.endsWith("unreadable")) QVERIFY(QFile::setPermissions(newest, QFileDevice::WriteOwner));

  const QByteArray memory = sim.memory(0, 0x30000);
  const QDir journal(JournalFolder(PanelFolder(book(), kImei)));
  const QStringList entries = journal.entryList(QDir::Files);
  for (QString& word : command) word.replace("%A", a).replace("%B", b);
  sim.ClearLog();
  const CliRun run = Run(Args(sim) + command);
  VERIFY_RUN(run, 1);
  for (QString text : said) {
    text.replace("%A", a).replace("%B", b).replace("%E", newest);
    QVERIFY2(run.err.contains(text.toUtf8()), qPrintable(text + " / " + QString::fromUtf8(run.err)));
  }
  QCOMPARE(Writes(sim.log()), 0);
  QCOMPARE(sim.memory(0, 0x30000), memory);
  // Nothing was journalled either.
  QCOMPARE(journal.entryList(QDir::Files), entries);
}

void CliBookTest::notAccepted_data() {
  QTest::addColumn<QString>("command");  // "write" or "restore"
  QTest::addColumn<int>("status");       // the status byte of the answer
  QTest::addColumn<int>("atWrite");      // the write it answers, from 1
  QTest::addColumn<QString>("byte");     // as it is named
  QTest::newRow("write answered 'x'") << "write" << int('x') << 1 << "0x78 'x'";
  QTest::newRow("write answered 0") << "write" << 0x00 << 2 << "0x00";
  QTest::newRow("write answered 'A'") << "write" << int('A') << 1 << "0x41 'A'";
  QTest::newRow("write answered 0xff") << "write" << 0xff << 2 << "0xff";
  QTest::newRow("restore, chunk 3 answered 'x'") << "restore" << int('x') << 3 << "0x78 'x'";
}

// Only 'a' accepts a write: any other status byte ends the command with 5,
// naming the byte; nothing more is sent, the journal does not mark the chunk
// taken, and a resume sends it again.
void CliBookTest::notAccepted() {
  QFETCH(QString, command);
  QFETCH(int, status);
  QFETCH(int, atWrite);
  QFETCH(QString, byte);
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(43);
  const QByteArray memory = sim.memory(0, 0x30000);
  const QByteArray image = SeededImage(44);
  const QString file = WriteFile("new.cfg", command == "write" ? image.left(1000) : image);
  // The request before the refused write sets the fault for the write after it.
  const int before = (command == "write" ? 0 : kQueries + kAllChunks) + atWrite - 1;
  if (before == 0)
    sim.SetFaults(FaultWriteStatus(status));
  else
    sim.FaultsAtRequest(before, FaultWriteStatus(status));
  const QStringList args = command == "write" ? QStringList{"write", "0x1000", file} : QStringList{"restore", file};
  CliRun run = Run(Args(sim) + args);
  VERIFY_RUN(run, 5);
  QVERIFY2(run.err.contains(("status byte " + byte + ", not 'a'").toUtf8()), run.err.constData());
  QCOMPARE(Writes(sim.log()), atWrite);
  if (command == "write") {
    // The chunks before went; the one refused and the rest did not.
    const int went = (atWrite - 1) * 512;
    QCOMPARE(sim.memory(0x1000, uint32_t(went)), image.left(went));
    QCOMPARE(sim.memory(0x1000 + uint32_t(went), uint32_t(1000 - went)), memory.mid(0x1000 + went, 1000 - went));
    return;
  }
  const std::optional<JournalEntry> entry = LastJournalEntry(PanelFolder(book(), kImei));
  QVERIFY(entry);
  QCOMPARE(entry->acceptedCount(), atWrite - 1);
  QVERIFY(!entry->chunks[size_t(atWrite - 1)].accepted);
  sim.ClearLog();
  run = Run(Args(sim) + QStringList{"restore", "--resume", file});
  VERIFY_RUN(run, 0);
  QCOMPARE(Writes(sim.log()), kAllChunks - atWrite + 1);
  QCOMPARE(RestoredPart(sim), RestoredPart(image));
}

// A configuration dated next year (a wrong clock) is named and is neither
// the last visit nor one of the two that book diff compares.
void CliBookTest::futureConfig() {
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(45);
  for (int i = 0; i < 2; ++i) {
    const CliRun run = Run(Args(sim) + QStringList{"backup", "--book"});
    VERIFY_RUN(run, 0);
  }
  const QList<BookConfig> real = BookConfigs(book(), kImei);
  QCOMPARE(real.size(), 2);
  QByteArray other = ReadFile(real.last().path);
  other.replace(kCfgSlices[kCfgWired].fileOffset, 6, QByteArray("Sklep\0", 6));
  const QString future = QDir(PanelFolder(book(), kImei))
                             .filePath(BookFileName(QDateTime::currentDateTime().addYears(1)));
  {
    QFile f(future);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(other) == other.size());
  }
  CliRun run = Run({"book"});
  VERIFY_RUN(run, 0);
  QVERIFY2(run.err.contains((future + " is dated in the future").toUtf8()), run.err.constData());
  const QStringList fields = QString::fromUtf8(run.out).trimmed().split('\t');
  QCOMPARE(fields.value(2), real.last().time.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
  QCOMPARE(fields.value(3), QStringLiteral("3"));
  run = Run({"book", "diff", kImei});
  VERIFY_RUN(run, 0);
  QCOMPARE(run.out, QByteArray("0 differences\n"));
  QVERIFY2(run.err.contains((future + " is dated in the future").toUtf8()), run.err.constData());
}

void CliBookTest::bookNotes_data() {
  QTest::addColumn<QString>("kind");      // "file" or "fifo"
  QTest::addColumn<QByteArray>("bytes");  // the notes file's bytes
  QTest::addColumn<QString>("name");      // the name book prints
  QTest::newRow("Windows-1250, as Notepad saves") << "file" << EncodeText8("name: Žluťoučký kůň\r\nklíč u souseda\r\n")
                                                  << "Žluťoučký kůň";
  QByteArray big = "name: Chata\n";
  while (big.size() <= kMaxNotesBytes) big += "voda vypuštěna\n";
  QTest::newRow("over 1 MB") << "file" << big << "Chata";
  // Never opened: it would wait for a writer for ever.
  QTest::newRow("a FIFO") << "fifo" << QByteArray() << "-";
}

// book reads the names from any notes file without hanging on one.
void CliBookTest::bookNotes() {
  QFETCH(QString, kind);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, name);
  const QString path = NotesPath(book(), kImei);
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  if (kind == "file") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
  }
  const CliRun run = Run({"book"});
  VERIFY_RUN(run, 0);
  QCOMPARE(QString::fromUtf8(run.out), kImei + QLatin1Char('\t') + name + QStringLiteral("\t-\t0\n"));
}


// A visit made with brenta-cli alone: its record names the restore, what it
// changed (the code masked), the undo, and the firmware the panel answered.
void CliBookTest::visitRecord() {
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(41);
  CliRun run = Run(Args(sim) + QStringList{"backup", home_->filePath("old.cfg")});
  VERIFY_RUN(run, 0);
  QByteArray image = ReadFile(home_->filePath("old.cfg"));
  cfgimage::Put(image, kMemKeypad, "code", 0, 0, QByteArray("7315\0", 5));
  image.replace(kCfgSlices[kCfgWired].fileOffset, 6, QByteArray("Garaz\0", 6));
  const QString changed = WriteFile("new.cfg", image);
  run = Run(Args(sim) + QStringList{"restore", "--changed-from", home_->filePath("old.cfg"), changed});
  VERIFY_RUN(run, 0);
  run = Run(Args(sim) + QStringList{"undo"});
  VERIFY_RUN(run, 0);

  const QString pdf = home_->filePath(QStringLiteral("visit.pdf"));
  run = Run({"book", "visit", kImei, pdf});
  VERIFY_RUN(run, 0);
  QVERIFY(run.out.isEmpty());
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  QVERIFY(text.waitForFinished(60000));
  const QString record = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  for (const QString& words : {QStringLiteral("record of the visit"), QStringLiteral("BRENTA-SIM 1.00"), changed,
                               QStringLiteral("Garaz"), QStringLiteral("undone at"), QStringLiteral("undo of the write of"),
                               QStringLiteral("user 1 › password •••• ••••"), QStringLiteral("customer's signature")})
    QVERIFY2(record.contains(words), qPrintable(words + QStringLiteral("\n---\n") + record));
  QVERIFY2(!record.contains(QStringLiteral("7315")), qPrintable(record));
}

void CliBookTest::visitRefused_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("said");
  QTest::newRow("not an IMEI") << QStringList{"book", "visit", "../x", "v.pdf"} << "'../x' is not an IMEI";
  QTest::newRow("a panel without a read")
      << QStringList{"book", "visit", "356938035643810", "v.pdf"} << "no whole read of panel 356938035643810";
  QTest::newRow("no read since") << QStringList{"book", "visit", kImei, "v.pdf", "--since", "2999-01-01"}
                                 << "since 2999-01-01";
  QTest::newRow("a PDF that cannot be written") << QStringList{"book", "visit", kImei, "no/such/folder/v.pdf"}
                                                << "no/such/folder/v.pdf";
}

// Refused with the reason, and no file.
void CliBookTest::visitRefused() {
  QFETCH(QStringList, args);
  QFETCH(QString, said);
  QString path, error;
  QVERIFY2(SaveToBook(book(), kImei, QByteArray(kCfgFileSize, '\0'), QDateTime::currentDateTime(), &path, &error),
           qPrintable(error));
  const QDir before(home_->path());
  const QStringList files = before.entryList(QDir::Files);
  args[3] = home_->filePath(args[3]);
  const CliRun run = Run(args);
  VERIFY_RUN(run, 1);
  QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
  QCOMPARE(QDir(home_->path()).entryList(QDir::Files), files);
}

// A book out of reach (a share gone: here a file where its folder goes):
// the visit keeps its copy and its journal entry in the local book, and
// says so; once the book is back, the next visit moves them in, under the
// same names, and undo finds the write there.
void CliBookTest::shareOutOfReach() {
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(51);
  const QByteArray before = sim.memory(0, 0x30000);
  {
    QFile blocker(book());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
  }
  CliRun run = Run(Args(sim) + QStringList{"restore", WriteFile("new.cfg", SeededImage(52))});
  VERIFY_RUN(run, 0);
  QVERIFY2(run.err.contains("waits in the local book"), run.err.constData());
  QCOMPARE(BookConfigs(LocalBook(), kImei).size(), 1);
  QCOMPARE(JournalEntries(PanelFolder(LocalBook(), kImei)).size(), 1);
  run = Run({"book", "note", kImei, "siréna vyměněna"});
  VERIFY_RUN(run, 0);
  QStringList waiting;
  QDirIterator it(LocalBook(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) waiting << QDir(LocalBook()).relativeFilePath(it.next());
  QCOMPARE(waiting.size(), 4);  // the configuration, who saved it, the entry, the note

  // The book is back, and holds a file of its own of one of those names
  // with other bytes: it is not written over, and that one stays waiting.
  QVERIFY(QFile::remove(book()));
  const QString clash = QDir(book()).filePath(waiting.filter(".who").first());
  QVERIFY(QDir().mkpath(QFileInfo(clash).path()));
  {
    QFile f(clash);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("somebody else's") > 0);
  }
  run = Run(Args(sim) + QStringList{"undo"});
  VERIFY_RUN(run, 0);
  QVERIFY2(run.out.contains("new.cfg"), run.out.constData());
  QVERIFY2(run.err.contains("stays in the local book"), run.err.constData());
  QCOMPARE(ReadFile(clash), QByteArray("somebody else's"));
  for (const QString& name : waiting)
    QCOMPARE(QFileInfo::exists(QDir(LocalBook()).filePath(name)), name.endsWith(".who"));
  QCOMPARE(sim.memory(0, 0x30000), before);
  const QList<JournalEntry> entries = JournalEntries(PanelFolder(book(), kImei));
  QCOMPARE(entries.size(), 2);
  QCOMPARE(entries.last().kind, JournalKind::kUndo);
}

// Notes and names as entries of their own, the newest first, with who and
// where; the log holds the visits and writes too.
void CliBookTest::notesAndLog() {
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(53);
  {
    QVERIFY(QDir().mkpath(PanelFolder(book(), kImei)));
    QFile legacy(NotesPath(book(), kImei));
    QVERIFY(legacy.open(QIODevice::WriteOnly) && legacy.write("name: Chata\nvoda vypuštěna\n") > 0);
  }
  CliRun run = Run(Args(sim) + QStringList{"restore", WriteFile("new.cfg", SeededImage(54))});
  VERIFY_RUN(run, 0);
  run = Run({"book", "note", kImei, "klíč u souseda\npes neštěká"});
  VERIFY_RUN(run, 0);
  run = Run({"book", "name", kImei, "Chata u lesa"});
  VERIFY_RUN(run, 0);
  for (const QStringList& bad : {QStringList{"book", "note", "12345", "x"}, QStringList{"book", "note", kImei, " "},
                                 QStringList{"book", "notes"}, QStringList{"book", "log", "../etc"}}) {
    run = Run(bad);
    VERIFY_RUN(run, 1);
  }
  run = Run({"book", "notes", kImei});
  VERIFY_RUN(run, 0);
  QStringList lines = QString::fromUtf8(run.out).split('\n');
  QVERIFY2(lines.size() >= 5, run.out.constData());
  QVERIFY2(lines[0].endsWith("\tTomáš Technik\tlaptop-7"), run.out.constData());
  QCOMPARE(lines[1], QStringLiteral("  klíč u souseda"));
  QCOMPARE(lines[2], QStringLiteral("  pes neštěká"));
  QVERIFY2(lines[3].startsWith("-\t-\t-"), run.out.constData());  // the notes file of an earlier brenta
  QCOMPARE(lines[4], QStringLiteral("  voda vypuštěna"));
  run = Run({"book"});
  VERIFY_RUN(run, 0);
  QVERIFY2(run.out.startsWith((kImei + "\tChata u lesa\t").toUtf8()), run.out.constData());
  run = Run({"book", "log", kImei});
  VERIFY_RUN(run, 0);
  QStringList kinds, who;
  for (const QString& line : QString::fromUtf8(run.out).trimmed().split('\n')) {
    const QStringList cells = line.split('\t');
    QCOMPARE(cells.size(), 5);
    kinds << cells[1];
    who << cells[2] + QLatin1Char('@') + cells[3];
  }
  // The newest first; the earlier notes file's name and notes last.
  QCOMPARE(kinds, (QStringList{"name", "note", "write", "visit", "note", "name"}));
  QCOMPARE(who, (QStringList(4, QStringLiteral("Tomáš Technik@laptop-7")) << "-@-" << "-@-"));
}

QTEST_GUILESS_MAIN(CliBookTest)
#include "tst_cli_book.moc"
