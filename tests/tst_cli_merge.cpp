// restore --changed-from against a simulated panel that changed since the
// old file was read: the changes of the new file are merged field by field
// with what the panel holds now, so the panel's own changes in the same
// chunks survive; a field changed on both sides stops the restore, listed,
// until --take-panel or --take-mine picks a side. A template's parts go into
// a settings file, or into prepared changes of the book's panels, one of
// which is then applied at a visit.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "clitest.h"
#include "link/frame.h"
#include "panel/cfglayout.h"
#include "panel/panelbook.h"
#include "panel/preparedchange.h"
#include "simthread.h"

using namespace clitest;

namespace {

// Panel addresses of the fields the cases change.
constexpr uint32_t kNumber1 = 0x11000;     // phone number 1
constexpr uint32_t kZone0Name = 0x1000;    // wired module 0, input 0
constexpr uint32_t kZone1Name = 0x1040;    // wired module 0, input 1
constexpr uint32_t kUser1Code = 0x24100;   // keypad user 1

int Writes(const QList<SimLogEntry>& log) {
  return int(std::count_if(log.begin(), log.end(), [](const SimLogEntry& e) {
    return e.header.command == kCmdMemory && e.header.operation == kOpWrite;
  }));
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `bytes` put at panel address `address` of a *.cfg image.
void PutAt(QByteArray& image, uint32_t address, const QByteArray& bytes) {
  for (const CfgSlice& s : kCfgSlices)
    if (address >= s.panelAddress && address < s.panelAddress + uint32_t(s.size)) {
      image.replace(s.fileOffset + int(address - s.panelAddress), bytes.size(), bytes);
      return;
    }
  QFAIL("address outside the settings");
}

}  // namespace

class CliMergeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void panelChangesSurvive();
  void conflict();
  void noBackupSaysNotChecked();
  void templateIntoFile();
  void templateRefused_data();
  void templateRefused();
  void templateForThreePanels();
  void templateForNamedPanels();

 private:
  CliRun Run(const QStringList& args);
  QStringList Args(SimPanelThread& sim) const;
  // old.cfg from the panel, new.cfg with number 1 and input 1's name
  // changed; their paths.
  QStringList Prepare(SimPanelThread& sim);

  QString book() const { return home_->filePath(QStringLiteral("book")); }

  std::unique_ptr<QTemporaryDir> home_;
};

#define VERIFY_RUN(run, code)                                                                          \
  QVERIFY2((run).exitCode == (code), qPrintable(QStringLiteral("exit %1: %2 / %3")                     \
                                                    .arg((run).exitCode)                               \
                                                    .arg(QString::fromUtf8((run).err))                 \
                                                    .arg(QString::fromUtf8((run).out).left(2000))));   \
  QVERIFY(!(run).out.contains(kPassword.toLatin1()) && !(run).err.contains(kPassword.toLatin1()))

void CliMergeTest::initTestCase() { QVERIFY(QFile::exists(QStringLiteral(BRENTA_CLI_PATH))); }

void CliMergeTest::init() {
  home_ = std::make_unique<QTemporaryDir>();
  QVERIFY(home_->isValid());
}

CliRun CliMergeTest::Run(const QStringList& args) {
  QProcess p;
  if (!StartCli(p, *home_, args)) return {};
  return FinishCli(p);
}

QStringList CliMergeTest::Args(SimPanelThread& sim) const {
  return {"--port", sim.slavePath(), "--password", kPassword, "--timeout", "5"};
}

QStringList CliMergeTest::Prepare(SimPanelThread& sim) {
  const QString oldPath = home_->filePath("old.cfg");
  const CliRun run = Run(Args(sim) + QStringList{"backup", oldPath});
  if (run.exitCode != 0) return {};
  QByteArray image = ReadFile(oldPath);
  PutAt(image, kNumber1, QByteArray("+420777000111\0", 14));
  PutAt(image, kZone1Name, QByteArray("Loznice\0", 8));
  return {oldPath, WriteHomeFile(*home_, "new.cfg", image)};
}

// The panel renamed input 0 (in the chunk of the change's input 1) and
// changed a keypad code: both survive, both changes land, and only the two
// chunks holding the changes are written.
void CliMergeTest::panelChangesSurvive() {
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(41);
  const QStringList files = Prepare(sim);
  QCOMPARE(files.size(), 2);
  sim.SetMemory(kZone0Name, QByteArray("Zadni vchod\0", 12));
  sim.SetMemory(kUser1Code, QByteArray("4821\0", 5));

  sim.ClearLog();
  const CliRun run = Run(Args(sim) + QStringList{"restore", "--changed-from", files[0], files[1]});
  VERIFY_RUN(run, 0);
  QVERIFY2(run.out.contains("2 of 2 changed chunks written"), run.out.constData());
  QCOMPARE(Writes(sim.log()), 2);
  QCOMPARE(sim.memory(kZone0Name, 12), QByteArray("Zadni vchod\0", 12));
  QCOMPARE(sim.memory(kUser1Code, 5), QByteArray("4821\0", 5));
  QCOMPARE(sim.memory(kNumber1, 14), QByteArray("+420777000111\0", 14));
  QCOMPARE(sim.memory(kZone1Name, 8), QByteArray("Loznice\0", 8));
}

// Number 1 changed on both sides: refused with the field listed and nothing
// written; --take-panel keeps the panel's number and writes the rest,
// --take-mine then writes the file's number.
void CliMergeTest::conflict() {
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(42);
  const QStringList files = Prepare(sim);
  QCOMPARE(files.size(), 2);
  sim.SetMemory(kNumber1, QByteArray("+420602999888\0", 14));
  const QByteArray before = sim.memory(0, 0x30000);
  const QStringList restore = {"restore", "--changed-from", files[0], files[1]};

  sim.ClearLog();
  CliRun run = Run(Args(sim) + restore);
  VERIFY_RUN(run, 1);
  QCOMPARE(Writes(sim.log()), 0);
  QCOMPARE(sim.memory(0, 0x30000), before);
  QVERIFY2(run.out.contains("+420602999888 on the panel, +420777000111 in the prepared change"),
           run.out.constData());
  QVERIFY2(run.err.contains("--take-mine"), run.err.constData());

  sim.ClearLog();
  run = Run(Args(sim) + restore + QStringList{"--take-panel"});
  VERIFY_RUN(run, 0);
  QCOMPARE(Writes(sim.log()), 1);
  QCOMPARE(sim.memory(kNumber1, 14), QByteArray("+420602999888\0", 14));
  QCOMPARE(sim.memory(kZone1Name, 8), QByteArray("Loznice\0", 8));

  sim.ClearLog();
  run = Run(Args(sim) + restore + QStringList{"--take-mine"});
  VERIFY_RUN(run, 0);
  QCOMPARE(Writes(sim.log()), 1);
  QCOMPARE(sim.memory(kNumber1, 14), QByteArray("+420777000111\0", 14));
  QCOMPARE(sim.memory(kZone1Name, 8), QByteArray("Loznice\0", 8));
}

// --no-backup writes as before (the panel's change in the chunk goes back
// to the old file's value) and says that it could not check.
void CliMergeTest::noBackupSaysNotChecked() {
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(43);
  const QStringList files = Prepare(sim);
  QCOMPARE(files.size(), 2);
  const QByteArray old0 = sim.memory(kZone0Name, 12);
  sim.SetMemory(kZone0Name, QByteArray("Zadni vchod\0", 12));
  const CliRun run =
      Run(Args(sim) + QStringList{"restore", "--no-backup", "--changed-from", files[0], files[1]});
  VERIFY_RUN(run, 0);
  QVERIFY2(run.err.contains("could not be checked"), run.err.constData());
  QCOMPARE(sim.memory(kZone0Name, 12), old0);
}

namespace {

// The IMEI brenta-sim answers, and two more panels of the book.
const QString kSimImei = QStringLiteral("356938035643809");
const QStringList kOtherImeis = {QStringLiteral("356938035640001"), QStringLiteral("356938035640002")};

// A template: numbers 1 and 2 the monitoring station's, number 3 one that
// is not among the parts applied.
QByteArray StationTemplate() {
  QByteArray image(kCfgFileSize, '\0');
  PutAt(image, kNumber1, QByteArray("+420800111222\0", 14));
  PutAt(image, kNumber1 + 24, QByteArray("+420800111333\0", 14));
  PutAt(image, kNumber1 + 48, QByteArray("+420999999999\0", 14));
  return image;
}

}  // namespace

// Numbers 1 and 2 from the template, every other field from the file.
void CliMergeTest::templateIntoFile() {
  QByteArray file(kCfgFileSize, 'x');
  const QString templ = WriteHomeFile(*home_, "station.cfg", StationTemplate());
  const QString in = WriteHomeFile(*home_, "house.cfg", file);
  const QString out = home_->filePath("house-new.cfg");
  const CliRun run = Run({"template", "apply", templ, "--parts", "numbers:1-2", in, "-o", out});
  VERIFY_RUN(run, 0);
  const QByteArray written = ReadFile(out);
  QCOMPARE(written.size(), kCfgFileSize);
  QByteArray expected = file;
  PutAt(expected, kNumber1, StationTemplate().mid(kCfgSlices[kCfgNumbers].fileOffset, 48));
  // The other fields of numbers 1 and 2 (ring length, zones, ...) are the
  // template's zeros; compare the number list's first two rows and the rest.
  QCOMPARE(written.mid(kCfgSlices[kCfgNumbers].fileOffset, 48), expected.mid(kCfgSlices[kCfgNumbers].fileOffset, 48));
  QCOMPARE(written.mid(kCfgSlices[kCfgNumbers].fileOffset + 48, 24), file.mid(0, 24));
  QCOMPARE(written.left(kCfgSlices[kCfgNumbers].fileOffset), file.left(kCfgSlices[kCfgNumbers].fileOffset));
}

void CliMergeTest::templateRefused_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("said");
  QTest::newRow("unknown part") << QStringList{"--parts", "phones:1-2", "house.cfg", "-o", "new.cfg"}
                                << "unknown template part";
  QTest::newRow("no parts") << QStringList{"house.cfg", "-o", "new.cfg"} << "--parts";
  QTest::newRow("-o and --panels") << QStringList{"--parts", "numbers", "--panels", "all", "-o", "new.cfg"}
                                   << "either";
  QTest::newRow("a panel that is no IMEI") << QStringList{"--parts", "numbers", "--panels", "12,all"} << "IMEI";
  QTest::newRow("template not found") << QStringList{"--parts", "numbers", "house.cfg", "-o", "new.cfg"}
                                      << "station.cfg";
}

void CliMergeTest::templateRefused() {
  QFETCH(QStringList, args);
  QFETCH(QString, said);
  WriteHomeFile(*home_, "house.cfg", QByteArray(kCfgFileSize, 'x'));
  QProcess p;
  p.setWorkingDirectory(home_->path());
  QVERIFY(StartCli(p, *home_, QStringList{"template", "apply", "station.cfg"} + args));
  const CliRun run = FinishCli(p);
  VERIFY_RUN(run, 1);
  QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
  QVERIFY(!QFile::exists(home_->filePath("new.cfg")));
}

// The monitoring station's numbers for every panel of the book, the
// template kept in the book's templates folder; then a visit to one of
// them, whose customer changed a keypad code meanwhile: the numbers land,
// the code stays.
void CliMergeTest::templateForThreePanels() {
  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(44);
  // The last visit to the simulated panel, and two other panels.
  CliRun run = Run(Args(sim) + QStringList{"backup", "--book"});
  VERIFY_RUN(run, 0);
  QString path, error;
  for (const QString& imei : kOtherImeis)
    QVERIFY(SaveToBook(book(), imei, QByteArray(kCfgFileSize, char(imei.back().unicode())), QDateTime::currentDateTime(),
                       &path, &error));
  QVERIFY(QDir().mkpath(book() + "/templates"));
  WriteHomeFile(*home_, "book/templates/station.cfg", StationTemplate());

  run = Run({"template", "apply", "station", "--parts", "numbers:1-2", "--panels", "all"});
  VERIFY_RUN(run, 0);
  const QList<QByteArray> lines = run.out.trimmed().split('\n');
  QCOMPARE(lines.size(), 3);
  for (const QString& imei : kOtherImeis + QStringList{kSimImei}) {
    const QList<PreparedChange> changes = PreparedChanges(book(), imei);
    QCOMPARE(changes.size(), 1);
    QByteArray base, result;
    QVERIFY(ReadPrepared(changes[0], &base, &result, &error));
    QCOMPARE(result.mid(kCfgSlices[kCfgNumbers].fileOffset, 14), QByteArray("+420800111222\0", 14));
  }

  // The visit.
  sim.SetMemory(kUser1Code, QByteArray("4821\0", 5));
  const PreparedChange change = PreparedChanges(book(), kSimImei).first();
  sim.ClearLog();
  run = Run(Args(sim) + QStringList{"restore", "--changed-from", change.basePath(), change.resultPath()});
  VERIFY_RUN(run, 0);
  QCOMPARE(sim.memory(kNumber1, 14), QByteArray("+420800111222\0", 14));
  QCOMPARE(sim.memory(kNumber1 + 24, 14), QByteArray("+420800111333\0", 14));
  QCOMPARE(sim.memory(kUser1Code, 5), QByteArray("4821\0", 5));
  // The book knows it was applied; the other panels' changes still wait.
  QVERIFY2(run.out.contains("marked applied"), run.out.constData());
  QVERIFY(!WaitingChange(book(), kSimImei));
  QVERIFY(WaitingChange(book(), kOtherImeis[0]));
}

// Named panels: one without a configuration in the book is named and gets
// no change (exit 1), the other gets its change all the same.
void CliMergeTest::templateForNamedPanels() {
  QString path, error;
  QVERIFY(SaveToBook(book(), kOtherImeis[0], QByteArray(kCfgFileSize, 'x'), QDateTime::currentDateTime(), &path, &error));
  const QString templ = WriteHomeFile(*home_, "station.cfg", StationTemplate());
  const CliRun run =
      Run({"template", "apply", templ, "--parts", "numbers:1", "--panels", kOtherImeis[1] + "," + kOtherImeis[0]});
  VERIFY_RUN(run, 1);
  QVERIFY2(run.err.contains(kOtherImeis[1].toUtf8()), run.err.constData());
  QCOMPARE(PreparedChanges(book(), kOtherImeis[0]).size(), 1);
  QVERIFY(PreparedChanges(book(), kOtherImeis[1]).isEmpty());
}

QTEST_GUILESS_MAIN(CliMergeTest)
#include "tst_cli_merge.moc"
