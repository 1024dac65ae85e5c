// brenta-sim as a program: its options, its control commands on standard
// input and how it ends, with brenta's own link code on the other side.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <vector>

#include "link/frame.h"
#include "link/linkstate.h"
#include "link/panellink.h"
#include "simframes.h"

namespace {

constexpr int kWaitMs = 10000;  // upper bound for the program to react, never a measured time

RequestHeader Request(uint8_t command, uint32_t address, uint32_t length, const char* password) {
  RequestHeader h;
  h.command = command;
  h.operation = kOpRead;
  h.address = address;
  h.length = length;
  for (int i = 0; i < 4 && password[i]; ++i) h.password[i] = uint8_t(password[i]);
  return h;
}

}  // namespace

class SimProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void answersAsConfigured_data();
  void answersAsConfigured();
  void linkFileAndLog();
  void controlCommands();
  void ends_data();
  void ends();
  void badOptions_data();
  void badOptions();

 private:
  // Starts brenta-sim with `args`; returns the path it printed.
  QString Start(const QStringList& args);
  bool Connect(const QString& path);

  QTemporaryDir dir;
  std::unique_ptr<QProcess> sim;
  std::unique_ptr<PanelLink> link;
};

void SimProcessTest::init() {
  ResetLink();
  QVERIFY(dir.isValid());
}

void SimProcessTest::cleanup() {
  link.reset();
  if (sim && sim->state() != QProcess::NotRunning) {
    sim->terminate();
    if (!sim->waitForFinished(kWaitMs)) sim->kill();
  }
  sim.reset();
}

QString SimProcessTest::Start(const QStringList& args) {
  sim = std::make_unique<QProcess>();
  sim->setProgram(QStringLiteral(BRENTA_SIM_PATH));
  sim->setArguments(args);
  sim->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  sim->start();
  if (!sim->waitForStarted(kWaitMs)) return {};
  while (!sim->canReadLine())
    if (!sim->waitForReadyRead(kWaitMs)) return {};
  return QString::fromLocal8Bit(sim->readLine()).trimmed();
}

bool SimProcessTest::Connect(const QString& path) {
  link = std::make_unique<PanelLink>();
  link->uart().SetPortTable({path});
  return link->uart().Open(0) == Cuart::kOpened;
}

void SimProcessTest::answersAsConfigured_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QByteArray>("fileContent");  // written to FILE, named by "FILE" in args
  QTest::addColumn<int>("command");
  QTest::addColumn<uint>("address");
  QTest::addColumn<uint>("length");
  QTest::addColumn<QByteArray>("password");
  QTest::addColumn<char>("status");
  QTest::addColumn<QByteArray>("answer");

  QTest::newRow("zeros") << QStringList{} << QByteArray() << 1 << 0x100u << 8u
                         << QByteArray("7590") << 'a' << QByteArray(8, '\0');
  QTest::newRow("seeded") << QStringList{"--seed", "5"} << QByteArray() << 1 << 0x100u << 16u
                          << QByteArray("7590") << 'a' << SeedBytes(5, 0x110).mid(0x100);
  QTest::newRow("filled from a file")
      << QStringList{"--seed", "5", "--fill", "FILE"} << QByteArray("hello") << 1 << 0x3u << 4u
      << QByteArray("7590") << 'a' << QByteArray("lo") + SeedBytes(5, 7).mid(5);
  QTest::newRow("own password") << QStringList{"--password", "1234"} << QByteArray() << 1 << 0u
                                << 2u << QByteArray("1234") << 'a' << QByteArray(2, '\0');
  QTest::newRow("default password refused")
      << QStringList{"--password", "1234"} << QByteArray() << 1 << 0u << 2u << QByteArray("7590")
      << 'h' << QByteArray();
  QTest::newRow("history from a file")
      << QStringList{"--history", "FILE"} << QByteArray("first\r\nsecond\n") << 9 << 0u << 0u
      << QByteArray("7590") << 'a' << QByteArray("first", 6);
  QTest::newRow("paced") << QStringList{"--baud", "19200", "--seed", "2"} << QByteArray() << 1
                         << 0x2FF00u << 64u << QByteArray("7590") << 'a'
                         << SeedBytes(2, 0x2FF40).mid(0x2FF00);
}

void SimProcessTest::answersAsConfigured() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, fileContent);
  QFETCH(int, command);
  QFETCH(uint, address);
  QFETCH(uint, length);
  QFETCH(QByteArray, password);
  QFETCH(char, status);
  QFETCH(QByteArray, answer);

  const QString file = dir.filePath(QStringLiteral("input"));
  QFile f(file);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(fileContent);
  f.close();
  args.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), file);

  const QString path = Start(args);
  QVERIFY(!path.isEmpty());
  QVERIFY(Connect(path));
  std::vector<uint8_t> buffer(1024, 0xEE);
  const PanelAnswer got = link->Ask(Request(uint8_t(command), address, length, password.constData()), {}, buffer, 100);
  QVERIFY(got.arrived);
  QCOMPARE(char(got.status), status);
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer.data()), got.length), answer);
}

void SimProcessTest::linkFileAndLog() {
  const QString linkFile = dir.filePath(QStringLiteral("link"));
  const QString logFile = dir.filePath(QStringLiteral("log"));
  const QString path = Start({"--link", linkFile, "--log", logFile, "--password", "4321"});
  QVERIFY(!path.isEmpty());
  QVERIFY(QFile::exists(path));
  QFile l(linkFile);
  QVERIFY(l.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromLocal8Bit(l.readAll()), path + '\n');

  QVERIFY(Connect(path));
  std::vector<uint8_t> buffer(64);
  QVERIFY(link->Ask(Request(kCmdMemory, 0xB000, 16, "4321"), {}, buffer, 100).arrived);
  QVERIFY(link->Ask(Request(kCmdFirmware, 0, 0, "9999"), {}, buffer, 100).arrived);

  QFile log(logFile);
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QByteArray text = log.readAll();
  QCOMPARE(text, QByteArray("cmd 1 r addr 0x0000b000 len 16 pw **** ok\n"
                            "cmd 4 r addr 0x00000000 len 0 pw **** wrong\n"));
  QVERIFY(!text.contains("4321"));
}

// Each command line is answered on standard output once it has taken effect.
void SimProcessTest::controlCommands() {
  const QString path = Start({});
  QVERIFY(!path.isEmpty());
  QVERIFY(Connect(path));
  QList<QByteArray> codes;
  connect(link.get(), &PanelLink::learntCode, this, [&codes](const QByteArray& c) { codes << c; });

  sim->write("silence 1\nbogus\n");
  for (const QByteArray& expected : {QByteArray("ok\n"), QByteArray("error: unknown command \"bogus\"\n")}) {
    while (!sim->canReadLine()) QVERIFY(sim->waitForReadyRead(kWaitMs));
    QCOMPARE(sim->readLine(), expected);
  }
  std::vector<uint8_t> buffer(64);
  QVERIFY(!link->Ask(Request(kCmdFirmware, 0, 0, "7590"), {}, buffer, 1).arrived);

  sim->write("wrl 0A1B2C\n");
  while (!sim->canReadLine()) QVERIFY(sim->waitForReadyRead(kWaitMs));
  QCOMPARE(sim->readLine(), QByteArray("ok\n"));
  QTRY_COMPARE(codes, QList<QByteArray>{"0A1B2C"});
}

void SimProcessTest::ends_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("quit command") << "quit";
  QTest::newRow("SIGTERM") << "term";
  QTest::newRow("SIGINT") << "int";
}

// The end of standard input does not stop the panel; quit and the two
// signals do, cleanly.
void SimProcessTest::ends() {
  QFETCH(QString, how);
  const QString path = Start({});
  QVERIFY(!path.isEmpty());
  if (how == "quit") {
    sim->write("quit\n");
  } else {
    sim->closeWriteChannel();
    QVERIFY(Connect(path));
    std::vector<uint8_t> buffer(64);
    QVERIFY(link->Ask(Request(kCmdFirmware, 0, 0, "7590"), {}, buffer, 100).arrived);
    QCOMPARE(sim->state(), QProcess::Running);
    ::kill(pid_t(sim->processId()), how == "term" ? SIGTERM : SIGINT);
  }
  QVERIFY(sim->waitForFinished(kWaitMs));
  QCOMPARE(sim->exitStatus(), QProcess::NormalExit);
  QCOMPARE(sim->exitCode(), 0);
}

void SimProcessTest::badOptions_data() {
  QTest::addColumn<QStringList>("args");
  QTest::newRow("baud not a number") << QStringList{"--baud", "fast"};
  QTest::newRow("negative gap") << QStringList{"--history-gap", "-5"};
  QTest::newRow("seed not a number") << QStringList{"--seed", "x1"};
  QTest::newRow("missing fill file") << QStringList{"--fill", "/nonexistent/brenta.bin"};
  QTest::newRow("missing history file") << QStringList{"--history", "/nonexistent/history.txt"};
  QTest::newRow("stray argument") << QStringList{"extra"};
}

void SimProcessTest::badOptions() {
  QFETCH(QStringList, args);
  QProcess p;
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start(QStringLiteral(BRENTA_SIM_PATH), args);
  QVERIFY(p.waitForFinished(kWaitMs));
  QCOMPARE(p.exitCode(), 1);
  QVERIFY(p.readAllStandardOutput().isEmpty());
  QVERIFY(!p.readAllStandardError().isEmpty());
}

QTEST_GUILESS_MAIN(SimProcessTest)
#include "tst_simprocess.moc"
