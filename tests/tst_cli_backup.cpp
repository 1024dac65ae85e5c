// brenta-cli backup and restore as a program, against simulated panels that
// run in this process (so the test can seed, inspect and spoil them); and
// the files brenta-cli writes (backups, memory reads) on a full disk.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>
#include <sys/resource.h>

#include "clitest.h"
#include "panel/cfglayout.h"
#include "panel/fieldtext.h"
#include "panel/language.h"
#include "simthread.h"

Q_DECLARE_METATYPE(SimFaults)

using namespace clitest;

namespace {

// Memory requests of a whole-panel transfer, in order, by block.
constexpr int kFirstWired = 1;
constexpr int kFirstWireless = 86;
constexpr int kOutputs = 98;
constexpr int kFirstNumbers = 99;
constexpr int kFirstSubsystems = 156;
constexpr int kFirstKeypad = 166;
constexpr int kAllRequests = 214;
// A restore asks for the firmware and the IMEI before it writes.
constexpr int kQueries = 2;
// What a restore --no-backup prints first.
const QByteArray kNoBackupNote =
    "no copy of the panel was read (--no-backup): the journal does not know what the panel held\n";

// "r 0x1000 512" for each request the panel received.
QStringList WirePlan(const QList<SimLogEntry>& log) {
  QStringList out;
  for (const SimLogEntry& e : log)
    out << QStringLiteral("%1%2 0x%3 %4")
               .arg(e.header.command == 1 ? QString() : QStringLiteral("cmd %1 ").arg(e.header.command))
               .arg(QChar(e.header.operation))
               .arg(e.header.address, 0, 16)
               .arg(e.header.length);
  return out;
}

// The requests of the seven pages' reads ('r') or writes ('w'), one after
// the other: pieces of `length` bytes at `address`, cut into `chunk`s.
QStringList PagePlan(char op) {
  QStringList out;
  auto piece = [&](uint32_t address, uint32_t length, uint32_t chunk) {
    for (uint32_t offset = 0; offset < length; offset += chunk)
      out << QStringLiteral("%1 0x%2 %3")
                 .arg(QChar(op))
                 .arg(address + offset, 0, 16)
                 .arg(std::min(chunk, length - offset));
  };
  piece(0x0, 26, 512);
  for (uint32_t m = 0; m < 17; ++m) piece(0x1000 + 2410 * m, 2410, 512);
  for (uint32_t g = 0; g < 4; ++g) piece(0x1B000 + 1488 * g, 1488, 512);
  piece(0xB000, 564, 564);
  piece(0x11000, 7424, 512);
  for (uint32_t a = 0; a < 21; ++a) {
    piece(0x12D00 + 512 * a, 512, 512);
    piece(0x15700 + 512 * a, 512, 512);
  }
  piece(0x19000, op == 'r' ? 4936 : 4872, 512);
  for (uint32_t g = 0; g < 16; ++g) {
    piece(0x22000 + 512 * g, 512, 512);
    piece(0x24000 + 16 * g, 16, 16);
    piece(0x24100 + 128 * g, 128, 128);
  }
  return out;
}

// Spoils `times` requests in a row with `fault`, from request number `k` on
// (0 = the next one).
void FaultAt(SimPanelThread& sim, int k, const SimFaults& fault, int times) {
  sim.Call([k, fault, times](SimPanel& p) {
    if (k == 0) p.faults() = fault;
    auto seen = std::make_shared<int>(0);
    p.onRequest = [&p, k, fault, times, seen](const SimLogEntry&) {
      const int next = ++*seen;
      if (next >= k && next < k + times) p.faults() = fault;
    };
  });
}

SimFaults Silent() {
  SimFaults f;
  f.silence = 1;
  return f;
}
SimFaults Refused() {
  SimFaults f;
  f.wrongPassword = true;
  return f;
}
SimFaults Short() {
  SimFaults f;
  f.shortBy = 1;
  return f;
}
SimFaults BadPayloadSum() {
  SimFaults f;
  f.badPayloadChecksum = true;
  return f;
}
SimFaults BadHeaderSum() {
  SimFaults f;
  f.badHeaderChecksum = true;
  return f;
}

QByteArray SeededImage(quint32 seed) {
  QRandomGenerator gen(seed);
  QByteArray b(kCfgFileSize, '\0');
  for (char& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

// The part of a slice a restore writes.
int WrittenSize(int block) {
  return block == kCfgSubsystems ? kSubsystemsWriteSize : kCfgSlices[block].size;
}

QByteArray SliceOf(const QByteArray& image, int block) {
  return image.mid(kCfgSlices[block].fileOffset, WrittenSize(block));
}

// The panel's memory after a restore of `blocks` of `image`, in order. The
// wired inputs slice ends with the first 10 bytes of the outputs block, so
// the outputs slice, written later, decides those.
QByteArray AfterRestore(QByteArray memory, const QByteArray& image, const QList<int>& blocks) {
  for (int b : blocks) memory.replace(kCfgSlices[b].panelAddress, WrittenSize(b), SliceOf(image, b));
  return memory;
}

QByteArray PanelSlice(SimPanelThread& sim, int block) {
  return sim.memory(kCfgSlices[block].panelAddress, uint32_t(WrittenSize(block)));
}

// The panel's bytes outside the seven blocks, and the subsystems bytes a
// restore leaves alone.
QByteArray NotRestored(SimPanelThread& sim) {
  QByteArray all = sim.memory(0, 0x30000);
  for (int b = 0; b < kCfgSliceCount; ++b)
    all.replace(kCfgSlices[b].panelAddress, WrittenSize(b), QByteArray(WrittenSize(b), 'x'));
  return all;
}


}  // namespace

class CliBackupTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();

  void backup_data();
  void backup();
  void clone();
  void failures_data();
  void failures();
  void files_data();
  void files();
  void progress_data();
  void progress();
  void fullDisk_data();
  void fullDisk();

 private:
  CliRun Run(const QStringList& args);
  CliRun RunWithFileSizeLimit(const QStringList& args, rlim_t bytes);
  CliRun RunOnTerminal(const QStringList& args);
  QStringList Args(SimPanelThread& sim, const QString& password = kPassword) const;
  QString WriteFile(const QString& name, const QByteArray& bytes);
  QByteArray ReadFile(const QString& path);

  QTemporaryDir home_;
};

void CliBackupTest::initTestCase() {
  // brenta-cli runs in English (clitest.h): its blocks are named by the
  // pages' English titles.
  SetCurrentLanguage(TextLanguage::kEnglish);
  QVERIFY(home_.isValid());
  QVERIFY(QFile::exists(QStringLiteral(BRENTA_CLI_PATH)));
}

CliRun CliBackupTest::Run(const QStringList& args) {
  QProcess p;
  if (!StartCli(p, home_, args)) return {};
  return FinishCli(p);
}

// Same, with the files brenta-cli writes limited to `bytes`, as on a full
// disk. SIGXFSZ keeps its default action (ending the program), as under a
// user's "ulimit -f": brenta-cli must turn it into a failed write itself.
CliRun CliBackupTest::RunWithFileSizeLimit(const QStringList& args, rlim_t bytes) {
  QProcess p;
  p.setChildProcessModifier([bytes] {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
  });
  if (!StartCli(p, home_, args)) return {};
  return FinishCli(p);
}

// Same, with standard error on a terminal, read while the program runs.
CliRun CliBackupTest::RunOnTerminal(const QStringList& args) {
  PseudoTerminal terminal(/*raw=*/true);
  CliRun run;
  if (terminal.path().isEmpty()) return run;
  QProcess p;
  p.setStandardErrorFile(terminal.path());
  QSocketNotifier readable(terminal.master(), QSocketNotifier::Read);
  QObject::connect(&readable, &QSocketNotifier::activated,
                   [&] { run.err += terminal.Read(); });
  QEventLoop loop;
  QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(kRunLimitMs, &loop, &QEventLoop::quit);
  if (!StartCli(p, home_, args)) return run;
  if (p.state() != QProcess::NotRunning) loop.exec();
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished();
    return run;
  }
  run.err += terminal.Read();
  run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = p.readAllStandardOutput();
  return run;
}

QStringList CliBackupTest::Args(SimPanelThread& sim, const QString& password) const {
  // --timeout 5: half a second of silence ends a wait.
  return {"--port", sim.slavePath(), "--password", password, "--timeout", "5"};
}

QString CliBackupTest::WriteFile(const QString& name, const QByteArray& bytes) {
  return WriteHomeFile(home_, name, bytes);
}

QByteArray CliBackupTest::ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

#define VERIFY_RUN(run, code)                                                               \
  do {                                                                                      \
    QVERIFY2((run).exitCode == (code),                                                      \
             qPrintable(QStringLiteral("exit %1: %2").arg((run).exitCode).arg((run).err))); \
    for (const QString& secret : {kPassword, kWrongPassword}) {                             \
      QVERIFY(!(run).out.contains(secret.toLatin1()));                                      \
      QVERIFY(!(run).err.contains(secret.toLatin1()));                                      \
    }                                                                                       \
  } while (false)

// ---------------------------------------------------------------------------

void CliBackupTest::backup_data() {
  QTest::addColumn<QByteArray>("memory");    // the panel's memory from 0; empty: seeded
  QTest::addColumn<QByteArray>("existing");  // the file before the backup; empty: none

  QTest::newRow("seeded panel") << QByteArray() << QByteArray();
  // The zero after each answer's payload must not land in the file.
  QTest::newRow("every byte 0xff") << QByteArray(0x30000, '\xff') << QByteArray();
  QTest::newRow("existing file is replaced") << QByteArray() << QByteArray(100000, 'o');
}

// The file holds the panel's seven blocks in the *.cfg layout, read with the
// pages' requests.
void CliBackupTest::backup() {
  QFETCH(QByteArray, memory);
  QFETCH(QByteArray, existing);

  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  if (memory.isEmpty())
    sim.FillFromSeed(7);
  else
    sim.SetMemory(0, memory);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("panel.cfg"));
  if (!existing.isEmpty()) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(existing) == existing.size());
  }

  const CliRun run = Run(Args(sim) + QStringList{"backup", path});
  VERIFY_RUN(run, 0);
  QCOMPARE(run.out, QByteArray());
  QCOMPARE(run.err, QByteArray());

  const QByteArray file = ReadFile(path);
  QCOMPARE(file.size(), kCfgFileSize);
  for (const CfgSlice& s : kCfgSlices)
    QVERIFY2(file.mid(s.fileOffset, s.size) == sim.memory(s.panelAddress, uint32_t(s.size)), s.name);
  QCOMPARE(WirePlan(sim.log()), PagePlan('r'));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"panel.cfg"});
}

// Backup of one panel, restore to another: the second panel holds the
// first one's blocks, reserved bytes included, except the subsystems bytes a
// write never sends; nothing outside the blocks changes.
void CliBackupTest::clone() {
  SimPanelThread first;
  SimPanelThread second;
  QVERIFY(first.isOpen());
  QVERIFY(second.isOpen());
  first.SetPassword(kPassword);
  second.SetPassword(kPassword);
  first.FillFromSeed(11);
  second.FillFromSeed(12);
  const QByteArray untouched = NotRestored(second);
  const QString path = home_.filePath(QStringLiteral("clone.cfg"));
  QFile::remove(path);

  CliRun run = Run(Args(first) + QStringList{"backup", path});
  VERIFY_RUN(run, 0);
  run = Run(Args(second) + QStringList{"restore", "--no-backup", path});
  VERIFY_RUN(run, 0);
  QCOMPARE(run.out, kNoBackupNote);
  QCOMPARE(run.err, QByteArray());

  for (int b = 0; b < kCfgSliceCount; ++b)
    QVERIFY2(PanelSlice(second, b) == PanelSlice(first, b), kCfgSlices[b].name);
  QCOMPARE(NotRestored(second), untouched);
  QVERIFY(second.memory(0x19000 + 4872, 64) != first.memory(0x19000 + 4872, 64));
  const QStringList wire = WirePlan(second.log());
  QCOMPARE(wire.mid(0, kQueries), (QStringList{"cmd 4 r 0x0 0", "cmd 6 r 0x0 0"}));
  QCOMPARE(wire.mid(kQueries), PagePlan('w'));
}

// ---------------------------------------------------------------------------

void CliBackupTest::failures_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("hadFile");  // the file exists before the run
  QTest::addColumn<QString>("password");
  QTest::addColumn<int>("faultAt");  // request number; -1: none
  QTest::addColumn<SimFaults>("fault");
  QTest::addColumn<int>("times");  // requests in a row that get the fault
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<int>("requests");       // requests the panel received
  QTest::addColumn<QStringList>("errors");  // lines expected on stderr, in order
  QTest::addColumn<QList<int>>("restored");  // restore: blocks that take the file's bytes
  QTest::addColumn<QList<int>>("kept");      // restore: blocks that keep the panel's bytes

  const QString pw = kPassword;
  const QList<int> all = {0, 1, 2, 3, 4, 5, 6};
  const QList<int> none;
  const SimFaults no;

  QTest::newRow("backup: a chunk silent four times")
      << "backup" << false << pw << kFirstWireless << Silent() << 4 << 3 << kFirstWireless + 4
      << QStringList{"wireless inputs block: no answer to the read of 512 bytes at 0x1b000, "
                     "sent 4 times",
                     "no file was written"}
      << none << none;
  QTest::newRow("backup: silent three times, then answered")
      << "backup" << true << pw << kFirstKeypad << Silent() << 3 << 0 << kAllRequests + 3 << QStringList()
      << none << none;
  QTest::newRow("backup: short answers, the old file stays")
      << "backup" << true << pw << kFirstNumbers << Short() << 4 << 3 << kFirstNumbers + 4
      << QStringList{"phone numbers block: the read of 512 bytes at 0x11000 was answered with "
                     "511 bytes",
                     "{file} was left as it was"}
      << none << none;
  QTest::newRow("backup: bad payload checksum once")
      << "backup" << true << pw << kFirstWired + 3 << BadPayloadSum() << 1 << 0 << kAllRequests + 1
      << QStringList() << none << none;
  QTest::newRow("backup: refused in the last block")
      << "backup" << true << pw << kAllRequests - 1 << Refused() << 1 << 4 << kAllRequests
      << QStringList{"the panel refused the password", "{file} was left as it was"} << none
      << none;
  QTest::newRow("backup: wrong password")
      << "backup" << true << kWrongPassword << -1 << no << 0 << 4 << 1
      << QStringList{"the panel refused the password", "{file} was left as it was"} << none
      << none;

  // Restores run with --no-backup: the writes follow the two identity queries.
  const int q = kQueries;
  QTest::newRow("restore: a chunk silent four times")
      << "restore" << true << pw << q + kFirstSubsystems + 4 << Silent() << 4 << 3 << q + kFirstSubsystems + 8
      << QStringList{"subsystems block: no answer to the write of 512 bytes at 0x19800, sent 4 "
                     "times",
                     "blocks written completely: basic settings, wired inputs, wireless inputs, outputs, "
                     "phone numbers; not written completely: subsystems, keypad",
                     "160 of 214 chunks were written; \"brenta-cli restore --resume {file}\" writes the rest"}
      << QList<int>{0, 1, 2, 3, 4} << QList<int>{6};
  QTest::newRow("restore: silent three times, then answered")
      << "restore" << true << pw << q << Silent() << 3 << 0 << q + kAllRequests + 3 << QStringList() << all
      << none;
  QTest::newRow("restore: header checksum spoiled once")
      << "restore" << true << pw << q + kOutputs << BadHeaderSum() << 1 << 0 << q + kAllRequests + 1
      << QStringList() << all << none;
  QTest::newRow("restore: refused once, the rest is written")
      << "restore" << true << pw << q + kFirstWired + 2 << Refused() << 1 << 4 << q + kAllRequests
      << QStringList{"the panel refused the password for 1 of 214 writes",
                     "blocks written completely: basic settings, wireless inputs, outputs, phone numbers, "
                     "subsystems, keypad; not written completely: wired inputs",
                     "213 of 214 chunks were written; \"brenta-cli restore --resume {file}\" writes the rest"}
      << QList<int>{0, 2, 3, 4, 5, 6} << none;
  // Refused at the identity query: nothing is written.
  QTest::newRow("restore: wrong password")
      << "restore" << true << kWrongPassword << -1 << no << 0 << 4 << 1
      << QStringList{"the panel refused the password",
                     "the panel is not known by its IMEI: nothing was saved or written"}
      << none << all;
}

void CliBackupTest::failures() {
  QFETCH(QString, command);
  QFETCH(bool, hadFile);
  QFETCH(QString, password);
  QFETCH(int, faultAt);
  QFETCH(SimFaults, fault);
  QFETCH(int, times);
  QFETCH(int, exitCode);
  QFETCH(int, requests);
  QFETCH(QStringList, errors);
  QFETCH(QList<int>, restored);
  QFETCH(QList<int>, kept);

  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(21);
  const QByteArray before = sim.memory(0, 0x30000);
  const QByteArray untouched = NotRestored(sim);
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("panel.cfg"));
  const QByteArray image = SeededImage(22);
  const QByteArray old("an older configuration");
  if (hadFile) {
    QFile f(path);
    const QByteArray content = command == "restore" ? image : old;
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
  }
  if (faultAt >= 0) FaultAt(sim, faultAt, fault, times);

  const QStringList args = command == "restore" ? QStringList{command, "--no-backup", path} : QStringList{command, path};
  const CliRun run = Run(Args(sim, password) + args);
  VERIFY_RUN(run, exitCode);
  QCOMPARE(run.out, command == "restore" && password == kPassword ? kNoBackupNote : QByteArray());
  QCOMPARE(sim.log().size(), requests);
  QStringList said;
  for (const QString& e : errors)
    said << QStringLiteral("brenta-cli: ") + QString(e).replace(QStringLiteral("{file}"), path);
  QCOMPARE(QString::fromUtf8(run.err).split('\n', Qt::SkipEmptyParts), said);

  if (command == "backup") {
    if (exitCode == 0) {
      const QByteArray file = ReadFile(path);
      QCOMPARE(file.size(), kCfgFileSize);
      for (const CfgSlice& s : kCfgSlices)
        QVERIFY2(file.mid(s.fileOffset, s.size) == before.mid(s.panelAddress, s.size), s.name);
    } else if (hadFile) {
      QCOMPARE(ReadFile(path), old);
    } else {
      QVERIFY(!QFile::exists(path));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QFile::exists(path) ? QStringList{"panel.cfg"} : QStringList());
    QCOMPARE(sim.memory(0, 0x30000), before);
    return;
  }
  const QByteArray expected = AfterRestore(before, image, restored);
  for (int b : restored + kept)
    QVERIFY2(PanelSlice(sim, b) == expected.mid(kCfgSlices[b].panelAddress, WrittenSize(b)),
             kCfgSlices[b].name);
  QCOMPARE(NotRestored(sim), untouched);
}

// ---------------------------------------------------------------------------

void CliBackupTest::files_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("kind");  // "file", "missing", "folder", "no folder"
  QTest::addColumn<int>("size");      // of the file
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<int>("requests");

  QTest::newRow("restore: no such file") << "restore" << "missing" << 0 << 1 << 0;
  QTest::newRow("restore: a folder") << "restore" << "folder" << 0 << 1 << 0;
  QTest::newRow("restore: empty file") << "restore" << "file" << 0 << 1 << 0;
  QTest::newRow("restore: 1000 bytes") << "restore" << "file" << 1000 << 1 << 0;
  QTest::newRow("restore: one byte short") << "restore" << "file" << kCfgFileSize - 1 << 1 << 0;
  // The identity queries, the copy into the book, the writes.
  QTest::newRow("restore: one byte long") << "restore" << "file" << kCfgFileSize + 1 << 0
                                          << kQueries + 2 * kAllRequests;
  QTest::newRow("backup: into a missing folder") << "backup" << "no folder" << 0 << 1 << 0;
  QTest::newRow("backup: onto a folder") << "backup" << "folder" << 0 << 1 << 0;
}

// A file that cannot be restored whole, or a backup that cannot be saved,
// is refused before anything is sent.
void CliBackupTest::files() {
  QFETCH(QString, command);
  QFETCH(QString, kind);
  QFETCH(int, size);
  QFETCH(int, exitCode);
  QFETCH(int, requests);

  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(31);
  const QByteArray before = sim.memory(0, 0x30000);
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("panel.cfg"));
  const QByteArray image = SeededImage(32).leftJustified(size, 'z', true);
  if (kind == "file") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(image) == image.size());
  } else if (kind == "folder") {
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("panel.cfg")));
  } else if (kind == "no folder") {
    path = dir.filePath(QStringLiteral("missing/panel.cfg"));
  }

  const CliRun run = Run(Args(sim) + QStringList{command, path});
  VERIFY_RUN(run, exitCode);
  QCOMPARE(sim.log().size(), requests);
  if (exitCode != 0) {
    QVERIFY(run.err.startsWith("brenta-cli: "));
    QCOMPARE(sim.memory(0, 0x30000), before);
    if (kind == "no folder") QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    if (kind == "folder") QVERIFY(QFileInfo(path).isDir());
    return;
  }
  // The bytes past the configuration are left out, with a word about them.
  QVERIFY(run.err.contains("ignored"));
  QCOMPARE(sim.memory(0, 0x30000), AfterRestore(before, image, {0, 1, 2, 3, 4, 5, 6}));
}

// ---------------------------------------------------------------------------

void CliBackupTest::progress_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("terminal");

  QTest::newRow("backup on a terminal") << "backup" << true;
  QTest::newRow("restore on a terminal") << "restore" << true;
  QTest::newRow("backup into a pipe") << "backup" << false;
  QTest::newRow("restore into a pipe") << "restore" << false;
}

// On a terminal one line per block, rewritten after every chunk; elsewhere
// nothing.
void CliBackupTest::progress() {
  QFETCH(QString, command);
  QFETCH(bool, terminal);

  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  const QString path = WriteFile(QStringLiteral("progress.cfg"), SeededImage(41));
  QVERIFY(!path.isEmpty());

  const QStringList args =
      Args(sim) + (command == "restore" ? QStringList{command, "--no-backup", path} : QStringList{command, path});
  const CliRun run = terminal ? RunOnTerminal(args) : Run(args);
  VERIFY_RUN(run, 0);
  QCOMPARE(run.out, command == "restore" ? kNoBackupNote : QByteArray());
  if (!terminal) {
    QCOMPARE(run.err, QByteArray());
    return;
  }
  const int chunks[kCfgSliceCount] = {1, 85, 12, 1, 57, 10, 48};
  QByteArray expected;
  for (int b = 0; b < kCfgSliceCount; ++b) {
    for (int done = 0; done <= chunks[b]; ++done)
      expected += QStringLiteral("\r%1: %2/%3 chunks")
                      .arg(PageLabel(static_cast<MemBlockId>(b)))
                      .arg(done)
                      .arg(chunks[b])
                      .toLatin1();
    expected += '\n';
  }
  QCOMPARE(run.err, expected);
}

// ---------------------------------------------------------------------------

void CliBackupTest::fullDisk_data() {
  QTest::addColumn<QStringList>("command");  // "{file}" is the output file
  QTest::addColumn<bool>("hadFile");         // the file exists before the run
  QTest::addColumn<int>("limit");            // bytes the disk takes

  const QStringList backup = {"backup", "{file}"};
  const QStringList read = {"read", "0x1000", "2410", "-o", "{file}"};
  // The port's lock file needs room for a few bytes too.
  QTest::newRow("backup: room for 200 bytes") << backup << true << 200;
  QTest::newRow("backup: room for 4096 bytes") << backup << true << 4096;
  QTest::newRow("backup: one byte short, no file before") << backup << false << kCfgFileSize - 1;
  QTest::newRow("read -o: room for 200 bytes") << read << true << 200;
  QTest::newRow("read -o: room for 1000 bytes") << read << true << 1000;
  QTest::newRow("read -o: one byte short, no file before") << read << false << 2409;
}

// A file that does not fit: brenta-cli names the system's reason, the file
// on disk stays byte for byte, no temporary file is left.
void CliBackupTest::fullDisk() {
  QFETCH(QStringList, command);
  QFETCH(bool, hadFile);
  QFETCH(int, limit);

  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(51);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("panel.cfg"));
  const QByteArray old = SeededImage(52);
  if (hadFile) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
  }

  const CliRun run =
      RunWithFileSizeLimit(Args(sim) + command.replaceInStrings(QStringLiteral("{file}"), path),
                           rlim_t(limit));
  VERIFY_RUN(run, 1);
  QCOMPARE(run.out, QByteArray());
  QStringList said = {QStringLiteral("brenta-cli: cannot write %1: File too large").arg(path)};
  if (command[0] == "backup") {
    QCOMPARE(sim.log().size(), kAllRequests);
    said << (hadFile ? QStringLiteral("brenta-cli: %1 was left as it was").arg(path)
                     : QStringLiteral("brenta-cli: no file was written"));
  }
  QCOMPARE(QString::fromUtf8(run.err).split('\n', Qt::SkipEmptyParts), said);
  if (hadFile) QCOMPARE(ReadFile(path), old);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
           hadFile ? QStringList{"panel.cfg"} : QStringList());
}

QTEST_GUILESS_MAIN(CliBackupTest)
#include "tst_cli_backup.moc"
