// brenta-cli against a panel whose answers do not come alone or on time: an
// answer later than the time-out, a learnt-code line or a history record
// frame right before an answer. The panel runs in this process, so the test
// can seed it, spoil one answer and compare its memory afterwards.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "clitest.h"
#include "panel/cfglayout.h"
#include "panel/fieldtext.h"
#include "panel/language.h"
#include "simthread.h"

Q_DECLARE_METATYPE(SimFaults)

using namespace clitest;

namespace {

// The block the read and write commands move: 2410 bytes at 0x1000, five
// chunks of 512, 512, 512, 512 and 362 bytes.
constexpr uint32_t kAddress = 0x1000;
constexpr int kLength = 2410;
// The command after the spoiled one reads as many bytes elsewhere, so an
// answer left over from the run before would fit its chunks.
constexpr uint32_t kNextAddress = 0x20000;

// A memory request in the middle of a whole-panel transfer: the second chunk
// of the phone numbers block.
constexpr int kMiddleRequest = 100;

QByteArray Seeded(quint32 seed, int size) {
  QRandomGenerator gen(seed);
  QByteArray b(size, '\0');
  for (char& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

// The part of a slice a restore writes.
int WrittenSize(int block) {
  return block == kCfgSubsystems ? kSubsystemsWriteSize : kCfgSlices[block].size;
}

// The blocks named after "blocks written completely: " in a restore's
// message; all seven when it says nothing.
QList<int> WrittenBlocks(const QByteArray& err) {
  const QString text = QString::fromUtf8(err);
  const QString lead = QStringLiteral("blocks written completely: ");
  const qsizetype at = text.indexOf(lead);
  if (at < 0) return {0, 1, 2, 3, 4, 5, 6};
  const QString list = text.mid(at + lead.size()).section(QLatin1Char(';'), 0, 0);
  QList<int> blocks;
  for (int b = 0; b < kCfgSliceCount; ++b)
    if (list.split(QStringLiteral(", ")).contains(PageLabel(static_cast<MemBlockId>(b)))) blocks << b;
  return blocks;
}

}  // namespace

class CliStrayTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void spoiled_data();
  void spoiled();

 private:
  CliRun Run(const QStringList& args);
  QByteArray ReadFile(const QString& path);

  QTemporaryDir home_;
};

void CliStrayTest::initTestCase() {
  // brenta-cli runs in English (clitest.h): its blocks are named by the
  // pages' English titles.
  SetCurrentLanguage(TextLanguage::kEnglish);
  QVERIFY(home_.isValid());
  QVERIFY(QFile::exists(QStringLiteral(BRENTA_CLI_PATH)));
}

CliRun CliStrayTest::Run(const QStringList& args) {
  QProcess p;
  if (!StartCli(p, home_, args)) return {};
  return FinishCli(p);
}

QByteArray CliStrayTest::ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

#define VERIFY_RUN(run, code)                                                               \
  do {                                                                                      \
    QVERIFY2((run).exitCode == (code),                                                      \
             qPrintable(QStringLiteral("exit %1: %2").arg((run).exitCode).arg((run).err))); \
    QVERIFY(!(run).out.contains(kPassword.toLatin1()));                                     \
    QVERIFY(!(run).err.contains(kPassword.toLatin1()));                                     \
  } while (false)

void CliStrayTest::spoiled_data() {
  QTest::addColumn<QString>("command");  // read, write, backup or restore
  QTest::addColumn<int>("faultAt");      // the request whose answer is spoiled
  QTest::addColumn<SimFaults>("fault");
  QTest::addColumn<int>("baud");         // 0: the line is not paced

  // With --timeout 10 a wait ends after 1 s of silence; an answer 1.5 s late
  // comes while the resent request waits.
  QTest::newRow("read: chunk 2 answered late") << "read" << 2 << FaultLate(1500) << 0;
  // The answer to the resend is still on its way when the read has all its
  // bytes; the next command must not take it.
  QTest::newRow("read: last chunk answered late") << "read" << 5 << FaultLate(1500) << 0;
  QTest::newRow("write: chunk 2 answered late") << "write" << 2 << FaultLate(1500) << 0;
  QTest::newRow("backup: a late answer in the middle")
      << "backup" << kMiddleRequest << FaultLate(1500) << 0;
  // A restore asks for the firmware and the IMEI and reads the whole panel
  // (214 requests) into the book before its writes.
  QTest::newRow("restore: a late answer in the middle")
      << "restore" << 2 + 214 + kMiddleRequest << FaultLate(1500) << 0;
  QTest::newRow("restore: a late answer in the copy read first")
      << "restore" << kMiddleRequest << FaultLate(1500) << 0;
  QTest::newRow("read: learnt code before chunk 2's answer")
      << "read" << 2 << FaultLearntCode("0x00ABCDEF") << 0;
  QTest::newRow("read: learnt code before chunk 2's answer, 19200 Bd")
      << "read" << 2 << FaultLearntCode("0x00ABCDEF") << 19200;
  QTest::newRow("read: history record before chunk 2's answer")
      << "read" << 2 << FaultHistoryRecord("12.3. 10:00  zapnuto") << 0;
}

// The spoiled command ends as if nothing had happened: a read gives the
// panel's bytes, a write leaves the file's bytes in the panel. A backup or a
// restore may instead fail, but then truthfully: a backup leaves no file, a
// restore names only blocks it really wrote. Afterwards a read of as many
// bytes elsewhere gets the panel's bytes from there.
void CliStrayTest::spoiled() {
  QFETCH(QString, command);
  QFETCH(int, faultAt);
  QFETCH(SimFaults, fault);
  QFETCH(int, baud);

  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(51);
  if (baud > 0) sim.SetBaud(baud);
  const QByteArray before = sim.memory(0, 0x30000);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QStringList options = {"--port", sim.slavePath(), "--password", kPassword, "--timeout",
                               "10"};

  QString path;
  QByteArray image;
  if (command == "read") {
    path = dir.filePath(QStringLiteral("read.bin"));
  } else if (command == "write") {
    path = dir.filePath(QStringLiteral("write.bin"));
    image = Seeded(52, kLength);
  } else if (command == "backup") {
    path = dir.filePath(QStringLiteral("panel.cfg"));
  } else {
    path = dir.filePath(QStringLiteral("panel.cfg"));
    image = Seeded(53, kCfgFileSize);
  }
  if (!image.isEmpty()) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(image) == image.size());
  }
  sim.FaultsAtRequest(faultAt, fault);  // request faultAt, resends counted

  QStringList args = options;
  if (command == "read")
    args << "read" << QStringLiteral("0x%1").arg(kAddress, 0, 16) << QString::number(kLength)
         << "-o" << path;
  else if (command == "write")
    args << "write" << QStringLiteral("0x%1").arg(kAddress, 0, 16) << path;
  else
    args << command << path;
  const CliRun run = Run(args);
  // The fault was used up by an answer that went out.
  const SimFaults left = sim.faults();
  QCOMPARE(left.lateMs, 0);
  QVERIFY(left.learntCodeBeforeAnswer.isEmpty());
  QVERIFY(left.historyBeforeAnswer.isEmpty());
  QVERIFY2(sim.log().size() >= faultAt, "the spoiled request was never sent");

  if (command == "read") {
    VERIFY_RUN(run, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(ReadFile(path), before.mid(kAddress, kLength));
    QCOMPARE(sim.memory(0, 0x30000), before);
  } else if (command == "write") {
    VERIFY_RUN(run, 0);
    QCOMPARE(sim.memory(kAddress, kLength), image);
    QCOMPARE(sim.memory(0, 0x30000), QByteArray(before).replace(kAddress, kLength, image));
  } else if (command == "backup") {
    QVERIFY2(run.exitCode == 0 || run.exitCode == 3, run.err.constData());
    VERIFY_RUN(run, run.exitCode);
    if (run.exitCode == 0) {
      const QByteArray file = ReadFile(path);
      QCOMPARE(file.size(), kCfgFileSize);
      for (const CfgSlice& s : kCfgSlices)
        QVERIFY2(file.mid(s.fileOffset, s.size) == before.mid(s.panelAddress, s.size), s.name);
    } else {
      qInfo("backup failed: %s", run.err.constData());
      QVERIFY(run.err.contains("no file was written"));
      QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
    QCOMPARE(sim.memory(0, 0x30000), before);
  } else {
    QVERIFY2(run.exitCode == 0 || run.exitCode == 3, run.err.constData());
    VERIFY_RUN(run, run.exitCode);
    const QList<int> written = WrittenBlocks(run.err);
    if (run.exitCode == 0)
      QCOMPARE(written.size(), int(kCfgSliceCount));
    else
      qInfo("restore failed: %s", run.err.constData());
    // The wired inputs slice ends with the first bytes of the outputs block,
    // which the outputs slice, written later, decides; so each block is
    // compared with the file in the order the restore writes them.
    QByteArray expected = before;
    for (int b : written)
      expected.replace(kCfgSlices[b].panelAddress, WrittenSize(b),
                       image.mid(kCfgSlices[b].fileOffset, WrittenSize(b)));
    for (int b : written)
      QVERIFY2(sim.memory(kCfgSlices[b].panelAddress, uint32_t(WrittenSize(b))) ==
                   expected.mid(kCfgSlices[b].panelAddress, WrittenSize(b)),
               kCfgSlices[b].name);
    if (run.exitCode == 0) QCOMPARE(sim.memory(0, 0x30000), expected);
  }

  // The next command on the same line gets its own answers.
  const QByteArray now = sim.memory(0, 0x30000);
  const QString next = dir.filePath(QStringLiteral("next.bin"));
  const CliRun after = Run(options + QStringList{"read", QStringLiteral("0x%1").arg(kNextAddress, 0, 16),
                                                 QString::number(kLength), "-o", next});
  VERIFY_RUN(after, 0);
  QCOMPARE(ReadFile(next), now.mid(kNextAddress, kLength));
}

QTEST_GUILESS_MAIN(CliStrayTest)
#include "tst_cli_stray.moc"
