// brenta-cli against a line that never falls quiet: garbage at the line's
// pace, or a header announcing far more than was asked followed by a byte
// every half second. Each request gives up by its deadline (PanelLink::Ask),
// so the run ends with its usual "no answer" text and exit code instead of
// waiting for the line to stop. The panel runs in this process, so the test
// spoils the answer to one request of its choice.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "clitest.h"
#include "link/panellink.h"
#include "simthread.h"

Q_DECLARE_METATYPE(SimFaults)

using namespace clitest;

namespace {

// brenta-cli's exit code after a request without an answer.
constexpr int kExitNoAnswer = 3;
// What a run may take beyond the deadlines of its requests: the program's
// start under the sanitizers, the requests answered before the spoiled one.
constexpr qint64 kStartMs = 3000;

}  // namespace

class CliEndlessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void endlessLine_data();
  void endlessLine();

 private:
  QTemporaryDir home_;
};

void CliEndlessTest::initTestCase() {
  QVERIFY(home_.isValid());
  QVERIFY(QFile::exists(QStringLiteral(BRENTA_CLI_PATH)));
}

void CliEndlessTest::endlessLine_data() {
  QTest::addColumn<QString>("command");  // info or backup
  QTest::addColumn<int>("timeout");      // --timeout, tenths of a second
  QTest::addColumn<int>("faultAt");      // the request whose answer never comes
  QTest::addColumn<SimFaults>("fault");
  QTest::addColumn<QString>("said");     // the failure text
  QTest::addColumn<int>("sends");        // sends of the request that fails
  QTest::addColumn<uint>("room");        // the most payload its answer may carry

  const uint text = PanelLink::kMaxOtherAnswer;
  const SimFaults garbage = FaultEndless(0);
  const SimFaults hugeHeader = FaultEndless(500, 0xFFFFFFF0);
  // info asks for the firmware, the IMEI and the signal, once each.
  QTest::newRow("info: garbage at the line's pace")
      << "info" << 20 << 1 << garbage << "no answer to the firmware query" << 1 << text;
  QTest::newRow("info: header announcing 0xFFFFFFF0 bytes, then a byte every 500 ms")
      << "info" << 20 << 1 << hugeHeader << "no answer to the firmware query" << 1 << text;
  QTest::newRow("info: garbage instead of the IMEI")
      << "info" << 20 << 2 << garbage << "no answer to the IMEI query" << 1 << text;
  // backup reads the basic block (26 bytes) first, then the wired inputs in
  // chunks of 512; a read is sent four times.
  QTest::newRow("backup: garbage instead of the basic block")
      << "backup" << 5 << 1 << garbage << "no answer to the read of 26 bytes at 0x0, sent 4 times" << 4 << 26u;
  QTest::newRow("backup: header announcing 0xFFFFFFF0 bytes for a wired chunk, then a byte every 500 ms")
      << "backup" << 5 << 2 << hugeHeader << "no answer to the read of 512 bytes at 0x1000, sent 4 times" << 4
      << 512u;
}

// The run ends with the failure text and exit code of a request that got no
// answer, within the deadlines of the sends of the failing request (and the
// time of what came before it), and leaves no backup file.
void CliEndlessTest::endlessLine() {
  QFETCH(QString, command);
  QFETCH(int, timeout);
  QFETCH(int, faultAt);
  QFETCH(SimFaults, fault);
  QFETCH(QString, said);
  QFETCH(int, sends);
  QFETCH(uint, room);

  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.SetBaud(19200);
  sim.FillFromSeed(71);
  sim.FaultsAtRequest(faultAt, fault);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("panel.cfg"));

  QStringList args = {"--port", sim.slavePath(), "--password", kPassword, "--timeout", QString::number(timeout),
                      command};
  if (command == "backup") args << file;
  const qint64 deadlineMs = timeout * 100 + PanelLink::LineTimeMs(0, room);
  const qint64 boundMs = sends * deadlineMs + kStartMs;

  QProcess p;
  QElapsedTimer clock;
  clock.start();
  QVERIFY(StartCli(p, home_, args));
  // A run that waits for the line to stop is stopped well past the bound.
  if (!p.waitForFinished(int(3 * boundMs))) {
    p.kill();
    p.waitForFinished();
    QFAIL(qPrintable(QStringLiteral("still running after %1 ms").arg(3 * boundMs)));
  }
  const qint64 tookMs = clock.elapsed();
  const QByteArray err = p.readAllStandardError();
  const QByteArray out = p.readAllStandardOutput();
  qInfo("ended after %lld ms; each send's deadline %lld ms", tookMs, deadlineMs);

  QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == kExitNoAnswer,
           qPrintable(QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(QString::fromUtf8(err))));
  QVERIFY2(QString::fromUtf8(err).contains(said), err.constData());
  QVERIFY(!out.contains(kPassword.toLatin1()));
  QVERIFY(!err.contains(kPassword.toLatin1()));
  QVERIFY2(tookMs < boundMs, qPrintable(QStringLiteral("%1 ms, bound %2 ms").arg(tookMs).arg(boundMs)));
  QCOMPARE(sim.log().size(), faultAt - 1 + sends);  // nothing after the failing request
  QVERIFY(!QFile::exists(file));
}

QTEST_GUILESS_MAIN(CliEndlessTest)
#include "tst_cli_endless.moc"
