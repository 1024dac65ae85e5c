// brenta-cli as a program, against brenta-sim as a program and against a
// line on which nobody answers.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "clitest.h"
#include "clitext.h"
#include "link/chunks.h"

using namespace clitest;

namespace {

// brenta-sim with a log of the requests it received.
class Sim {
 public:
  // Once the program runs, its first output line is taken as the port name. If it does not start
  // or prints nothing in time, port() stays empty, so each test checks port() before using the
  // simulator.
  explicit Sim(const QStringList& extraArgs = {}) {
    log_ = dir_.filePath(QStringLiteral("requests.log"));
    process_.start(QStringLiteral(BRENTA_SIM_PATH),
                   QStringList{"--log", log_, "--seed", "7"} + extraArgs);
    if (!process_.waitForStarted(kRunLimitMs)) return;
    port_ = ReadLine();
  }
  // Asks the simulator to leave by itself and kills it only when it does not finish within the
  // limit. A process that never started or already ended is left alone.
  ~Sim() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.write("quit\n");
    if (!process_.waitForFinished(kRunLimitMs)) process_.kill();
  }

  QString port() const { return port_; }

  // A control command; true when the panel took it.
  bool Command(const QString& line) {
    // One command line gets one reply line. A reply that does not come in time reads as an empty
    // string and so counts as a refusal.
    process_.write(line.toLatin1() + '\n');
    return ReadLine() == QLatin1String("ok");
  }

  // Request lines of the log, e.g. "cmd 1 r addr 0x0000b000 len 564 pw **** ok".
  QStringList Requests() const {
    // Read anew from the file on each call, while the simulator still runs. A log that cannot be
    // opened gives an empty list, the same as no requests.
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }

 private:
  // Waits until a whole line is there, so a line arriving in pieces is not cut. The limit applies
  // to each wait for more output, not to the whole line; running out of it, or the end of the
  // process, gives an empty string.
  QString ReadLine() {
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(kRunLimitMs)) return {};
    return QString::fromLocal8Bit(process_.readLine()).trimmed();
  }

  // Declared before process_, so it is destroyed after it: the folder with the log is removed only
  // once the process object is gone.
  QTemporaryDir dir_;
  QString log_;
  QProcess process_;
  QString port_;
};

// A pseudo-terminal nobody answers on; everything sent to it can be read back.
using SilentLine = PseudoTerminal;

// The bytes differ from run to run, so a failure seen with one set of them need not come back with
// the next.
QByteArray RandomBytes(int n) {
  QByteArray b(n, '\0');
  for (char& c : b) c = static_cast<char>(QRandomGenerator::global()->bounded(256));
  return b;
}

int CountPrefixed(const QStringList& lines, const QString& prefix) {
  int n = 0;
  for (const QString& l : lines) n += l.startsWith(prefix);
  return n;
}

}  // namespace

// Runs the real program in each case and judges it by exit code, stdout, stderr and what reached
// the other end of the line. Each data row gets its own simulator or silent line, so a fault set
// by one row cannot reach the next; only the home folder is shared.
class CliRunTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();

  void commands_data();
  void commands();
  void roundTrip_data();
  void roundTrip();
  void resends_data();
  void resends();
  void silentLine_data();
  void silentLine();
  void portSearch_data();
  void portSearch();
  void passwordSetting_data();
  void passwordSetting();

 private:
  CliRun Run(const QStringList& args, const QString& ports = {});
  QString WriteFile(const QString& name, const QByteArray& bytes);

  // One folder for the whole class. Files of an earlier row are still there in the next one, so a
  // test that depends on a file being absent has to remove it first.
  QTemporaryDir home_;
};

// When one of these checks fails, Qt Test runs none of the test functions, so a missing program
// shows up here once and not as a failure of each row.
void CliRunTest::initTestCase() {
  QVERIFY(home_.isValid());
  QVERIFY(QFile::exists(QStringLiteral(BRENTA_CLI_PATH)));
  QVERIFY(QFile::exists(QStringLiteral(BRENTA_SIM_PATH)));
}

// Runs brenta-cli with its own settings folder; `ports` becomes BRENTA_PORTS.
CliRun CliRunTest::Run(const QStringList& args, const QString& ports) {
  QProcess p;
  if (!StartCli(p, home_, args, ports)) return {};
  return FinishCli(p);
}

QString CliRunTest::WriteFile(const QString& name, const QByteArray& bytes) {
  return WriteHomeFile(home_, name, bytes);
}

// ---------------------------------------------------------------------------

void CliRunTest::commands_data() {
  QTest::addColumn<QStringList>("simCommands");  // sent to the panel before the run
  QTest::addColumn<QStringList>("args");         // "{port}", "{pw}" and "{file}" (600 bytes) are filled in
  // The codes the rows here and below expect: 0 done, 1 wrong usage or unreadable input file, 2
  // port not opened or no panel found on it, 3 no valid answer after the tries, 4 password
  // refused, 5 write answered with a status other than 'a'.
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("out");  // pattern for the whole of stdout

  const QString clock = QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\. 20\\d\\d  \\d\\d:\\d\\d:\\d\\d\\n$");
  const QStringList pw = {"--port", "{port}", "--password", "{pw}"};
  const QStringList wrong = {"--port", "{port}", "--password", kWrongPassword};

  QTest::newRow("probe") << QStringList() << (pw + QStringList{"probe"}) << 0 << "^{port}\\n$";
  // The probe's request carries four zero bytes where other requests carry the password, see
  // silentLine_data, so a wrong one cannot make it fail.
  QTest::newRow("probe ignores the password") << QStringList() << (wrong + QStringList{"probe"})
                                              << 0 << "^{port}\\n$";
  QTest::newRow("info") << QStringList() << (pw + QStringList{"info"}) << 0
                        << "^firmware: \\S.*\\nimei: \\d+\\nsignal: \\S.*\\n$";
  QTest::newRow("clock") << QStringList() << (pw + QStringList{"clock"}) << 0 << clock;
  QTest::newRow("clock --set") << QStringList() << (pw + QStringList{"clock", "--set"}) << 0
                               << clock;
  // Not anchored at the start, unlike the other patterns: text may come before the code, but the
  // output has to end with the line that holds it.
  QTest::newRow("credit") << QStringList() << (pw + QStringList{"credit", "*22#"}) << 0
                          << "\\*22#.*\\n$";
  // 564 bytes are 35 rows of 16 and 4 bytes more, so the last row starts at 0xB000 + 560 = 0xB230
  // and has four hex pairs and four characters between the bars. [\s\S] is used because a dot does
  // not match a line break.
  QTest::newRow("read of the outputs block")
      << QStringList() << (pw + QStringList{"read", "0xB000", "564"}) << 0
      << "^0000b000  [\\s\\S]*\\n0000b230  (?:[0-9a-f]{2} ){3}[0-9a-f]{2} +\\|.{4}\\|\\n$";
  QTest::newRow("read after short and noisy answers")
      << QStringList{"short 4", "noise 30"} << (pw + QStringList{"read", "0x1000", "1024"}) << 0
      << "^00001000  [\\s\\S]*\\n000013f0  .*\\n$";
  QTest::newRow("wrong password: read") << QStringList() << (wrong + QStringList{"read", "0", "26"})
                                        << 4 << "^$";
  QTest::newRow("wrong password: info") << QStringList() << (wrong + QStringList{"info"}) << 4
                                        << "^$";
  QTest::newRow("wrong password: clock") << QStringList() << (wrong + QStringList{"clock"}) << 4
                                         << "^$";
  QTest::newRow("wrong password: clock --set")
      << QStringList() << (wrong + QStringList{"clock", "--set"}) << 4 << "^$";
  // Only 'a' accepts a write.
  QTest::newRow("clock --set answered with another status byte")
      << QStringList{"writestatus x"} << (pw + QStringList{"clock", "--set"}) << 5 << "^$";
  QTest::newRow("write answered with status byte 0")
      << QStringList{"writestatus 0"} << (pw + QStringList{"write", "0x1000", "{file}"}) << 5 << "^$";
  QTest::newRow("wrong password: credit") << QStringList()
                                          << (wrong + QStringList{"credit", "*22#"}) << 4 << "^$";
  // 2000 bytes need several requests of at most 512. The empty stdout shows that a refused read
  // prints no part of the dump.
  QTest::newRow("refused read of several chunks")
      << QStringList{"wrongpw"} << (pw + QStringList{"read", "0", "2000"}) << 4 << "^$";
  QTest::newRow("usage: nothing") << QStringList() << QStringList() << 1 << "^$";
  QTest::newRow("usage: bad number") << QStringList()
                                     << (pw + QStringList{"read", "0xB0G0", "564"}) << 1 << "^$";
  QTest::newRow("usage: unreadable file")
      << QStringList() << (pw + QStringList{"write", "0", "/nonexistent/basic.bin"}) << 1 << "^$";
  QTest::newRow("port that does not exist")
      << QStringList() << QStringList{"--port", "/dev/nonexistent-brenta", "probe"} << 2 << "^$";
  // Only the beginning is fixed, so the help text can grow without a change here.
  QTest::newRow("help") << QStringList() << QStringList{"--help"} << 0 << "^usage: brenta-cli";
}

void CliRunTest::commands() {
  QFETCH(QStringList, simCommands);
  QFETCH(QStringList, args);
  QFETCH(int, exitCode);
  QFETCH(QString, out);

  Sim sim({"--password", kPassword});
  QVERIFY(!sim.port().isEmpty());
  // The faults have to be set before the program starts, since they act on the requests it sends.
  for (const QString& c : simCommands) QVERIFY2(sim.Command(c), qPrintable(c));
  args.replaceInStrings(QStringLiteral("{port}"), sim.port());
  args.replaceInStrings(QStringLiteral("{pw}"), kPassword);
  // Written for every row, whether or not its arguments name the file.
  args.replaceInStrings(QStringLiteral("{file}"), WriteFile(QStringLiteral("bytes.bin"), QByteArray(600, 'b')));

  const CliRun run = Run(args);
  QVERIFY2(run.exitCode == exitCode,
           qPrintable(QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.err)));
  // The port name goes into a regular expression, so it is escaped to match literally.
  const QRegularExpression pattern(
      QString(out).replace(QStringLiteral("{port}"), QRegularExpression::escape(sim.port())));
  QVERIFY2(pattern.match(QString::fromUtf8(run.out)).hasMatch(), run.out.constData());
  if (exitCode != 0) QVERIFY(!run.err.isEmpty());
  // Checked for every row, successful or not: neither the right nor the wrong password may show up
  // in the output or in an error message.
  for (const QString& secret : {kPassword, kWrongPassword}) {
    QVERIFY(!run.out.contains(secret.toLatin1()));
    QVERIFY(!run.err.contains(secret.toLatin1()));
  }
}

// ---------------------------------------------------------------------------

void CliRunTest::roundTrip_data() {
  QTest::addColumn<uint>("address");
  QTest::addColumn<int>("length");

  QTest::newRow("basic block") << 0x0u << 26;
  QTest::newRow("outputs block") << 0xB000u << 564;
  QTest::newRow("exactly one chunk") << 0x12D00u << 512;
  // The shortest length that needs a second chunk.
  QTest::newRow("one byte more") << 0x11000u << 513;
  // Starts at 4096 + 2410 = 6506 (0x196A), which is not a multiple of 512, and its length is not
  // one either.
  QTest::newRow("wired module 1") << 0x1000u + 2410u << 2410;
  // 65536 is one more than 16 bits can hold, so a length or offset cut to 16 bits would fail here.
  QTest::newRow("64 KiB") << 0x10000u << 65536;
  // 0x2FF00 + 256 = 0x30000: the last byte read is 0x2FFFF.
  QTest::newRow("end of the panel's memory") << 0x2FF00u << 256;
}

void CliRunTest::roundTrip() {
  QFETCH(uint, address);
  QFETCH(int, length);

  Sim sim({"--password", kPassword});
  QVERIFY(!sim.port().isEmpty());
  const QByteArray bytes = RandomBytes(length);
  const QString in = WriteFile(QStringLiteral("in.bin"), bytes);
  const QString out = home_.filePath(QStringLiteral("out.bin"));
  // Without this, a read that wrote no file could pass on the file of the row before.
  QFile::remove(out);
  const QString addr = QStringLiteral("0x%1").arg(address, 0, 16);
  const QStringList common = {"--port", sim.port(), "--password", kPassword};

  CliRun run = Run(common + QStringList{"write", addr, in});
  QVERIFY2(run.exitCode == 0, run.err.constData());
  run = Run(common + QStringList{"read", addr, QString::number(length), "-o", out});
  QVERIFY2(run.exitCode == 0, run.err.constData());
  QFile f(out);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), bytes);
  // The same read again, now with a decimal address and without -o, so both ways to write a number
  // and both kinds of output are covered.
  run = Run(common + QStringList{"read", QString::number(address), QString::number(length)});
  QVERIFY2(run.exitCode == 0, run.err.constData());
  QCOMPARE(QString::fromUtf8(run.out), HexDump(bytes, address));

  // Both directions went in the chunks of the plan, each exactly once.
  QStringList expected;
  // One pass for each of the three runs above, in their order: the write, the read into a file,
  // the read to stdout. For the basic block the first line is "cmd 1 w addr 0x00000000 len 26 pw
  // **** ok". As whole lists are compared, a resent, missing or reordered chunk fails.
  for (const char op : {'w', 'r', 'r'})
    for (const BlockChunk& c : BlockChunks(address, uint32_t(length)))
      expected << QStringLiteral("cmd 1 %1 addr 0x%2 len %3 pw **** ok")
                      .arg(QChar(op))
                      .arg(c.address, 8, 16, QChar('0'))
                      .arg(c.length);
  QStringList got;
  // Cuts off the payload part where a line has one; a line without it stays whole.
  for (const QString& line : sim.Requests()) got << line.section(QStringLiteral(" payload"), 0, 0);
  QCOMPARE(got, expected);
}

// ---------------------------------------------------------------------------

void CliRunTest::resends_data() {
  QTest::addColumn<QStringList>("simCommands");
  QTest::addColumn<QStringList>("command");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<int>("requests");  // memory requests the panel received

  const QStringList write = {"write", "0x100", "{file}"};  // 26 bytes, one chunk
  const QStringList read = {"read", "0x100", "26"};
  // Three requests without an answer and a fourth that gets one: 4 in the log and exit 0. The next
  // row has the fourth silent too, and the count of 4 shows that no fifth try follows.
  QTest::newRow("write: three silent tries, then answered") << QStringList{"silence 3"} << write
                                                            << 0 << 4;
  QTest::newRow("write: four silent tries give up") << QStringList{"silence 4"} << write << 3
                                                    << 4;
  QTest::newRow("write: bad header checksum") << QStringList{"badsum header"} << write << 0 << 2;
  // A refusal is a valid answer, so trying again would bring nothing: one request and exit 4.
  QTest::newRow("write: refused is not resent") << QStringList{"wrongpw"} << write << 4 << 1;
  QTest::newRow("read: four silent tries give up") << QStringList{"silence 4"} << read << 3 << 4;
  QTest::newRow("read: silent once") << QStringList{"silence 1"} << read << 0 << 2;
  QTest::newRow("read: short answer does not count") << QStringList{"short 3"} << read << 0 << 2;
  QTest::newRow("read: long answer does not count") << QStringList{"long 3"} << read << 0 << 2;
  QTest::newRow("read: bad payload checksum") << QStringList{"badsum payload"} << read << 0 << 2;
  // Bytes ahead of the answer are skipped within the same wait, so one request is enough.
  QTest::newRow("read: noise before the answer") << QStringList{"noise 40"} << read << 0 << 1;
  QTest::newRow("read: pause inside the answer")
      << QStringList{"pause 50"} << read << 0 << 1;
  // The answer's 45 bytes 4 ms apart are whole well before the deadline
  // (0.3 s and the line time of 62 bytes); 10 ms apart they are not, though
  // no gap reaches the time-out: the read is sent again.
  QTest::newRow("read: trickling answer inside the deadline")
      << QStringList{"trickle 4"} << read << 0 << 1;
  // 45 bytes 10 ms apart take about 0.45 s, against about 0.18 s at 4 ms. A wait that began anew
  // with each byte would accept this answer after one request, so the count of 2 shows that the
  // deadline covers the whole answer.
  QTest::newRow("read: trickling answer past the deadline is sent again")
      << QStringList{"trickle 10"} << read << 0 << 2;
  // The first chunk is sent twice and the second once, 3 in all: a resend repeats only the chunk
  // that failed, not the whole read.
  QTest::newRow("read of two chunks: silent once")
      << QStringList{"silence 1"} << QStringList{"read", "0x100", "1024"} << 0 << 3;
}

void CliRunTest::resends() {
  QFETCH(QStringList, simCommands);
  QFETCH(QStringList, command);
  QFETCH(int, exitCode);
  QFETCH(int, requests);

  Sim sim({"--password", kPassword});
  QVERIFY(!sim.port().isEmpty());
  for (const QString& c : simCommands) QVERIFY2(sim.Command(c), qPrintable(c));
  command.replaceInStrings(QStringLiteral("{file}"),
                           WriteFile(QStringLiteral("basic.bin"), RandomBytes(26)));

  // --timeout 3: 0.3 s of silence ends a wait (the trickle's gaps are far shorter).
  const CliRun run =
      Run(QStringList{"--port", sim.port(), "--password", kPassword, "--timeout", "3"} + command);
  QVERIFY2(run.exitCode == exitCode,
           qPrintable(QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.err)));
  // Counts unanswered requests too, since the simulator logs what it receives. The space after the
  // 1 keeps out any command number that merely begins with 1.
  QCOMPARE(CountPrefixed(sim.Requests(), QStringLiteral("cmd 1 ")), requests);
}

// ---------------------------------------------------------------------------

void CliRunTest::silentLine_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QByteArray>("sent");  // everything brenta-cli put on the line

  // In these frames the byte before the closing 0a is the low byte of the sum of all bytes before
  // it. Here aa + 04 + 72 = 0x120, which gives 20.
  const QByteArray probe = QByteArray::fromHex("aa 00000000 04 00000000 00000000 72 20 0a");
  // 31323334 is the password 1234 in ASCII and 1a000000 the length 26, low byte first. The sum is
  // 0x201, so the checksum is 01; the write below has 77 ('w') in place of 72 ('r'), 5 more, hence
  // 06.
  const QByteArray read = QByteArray::fromHex("aa 31323334 01 00000000 1a000000 72 01 0a");
  QByteArray write = QByteArray::fromHex("aa 31323334 01 00000000 1a000000 77 06 0a");
  // The payload has a checksum of its own: 26 times 0x77 is 0xC16, so 16, followed by 0a.
  write += QByteArray(26, 'w') + QByteArray::fromHex("16 0a");
  // The length 5 counts the zero byte that ends "*22#"; it adds nothing to the payload's sum 0xB1.
  const QByteArray credit = QByteArray::fromHex("aa 31323334 05 00000000 05000000 77 f5 0a") +
                            QByteArray("*22#\0", 5) + QByteArray::fromHex("b1 0a");

  QTest::newRow("probe") << QStringList{"probe"} << 2 << probe;
  QTest::newRow("read: sent four times") << QStringList{"read", "0", "26"} << 3 << read.repeated(4);
  // The length is 00020000, that is 512, the first chunk of the 1000 bytes. After four tries the
  // read ends and the rest is not asked for.
  QTest::newRow("read: later chunks are not sent") << QStringList{"read", "0", "1000"} << 3
      << QByteArray::fromHex("aa 31323334 01 00000000 00020000 72 e9 0a").repeated(4);
  QTest::newRow("write: sent four times") << QStringList{"write", "0", "{file}"} << 3
                                          << write.repeated(4);
  QTest::newRow("info stops at the first query") << QStringList{"info"} << 3
      << QByteArray::fromHex("aa 31323334 04 00000000 00000000 72 ea 0a");
  // Sent once, unlike the memory reads and writes above, which are tried four times.
  QTest::newRow("credit") << QStringList{"credit", "*22#"} << 3 << credit;
}

void CliRunTest::silentLine() {
  QFETCH(QStringList, args);
  QFETCH(int, exitCode);
  QFETCH(QByteArray, sent);

  SilentLine line;
  QVERIFY(!line.path().isEmpty());
  args.replaceInStrings(QStringLiteral("{file}"),
                        WriteFile(QStringLiteral("w.bin"), QByteArray(26, 'w')));
  // The password has to be 1234, as the expected frames contain it. The time-out counts tenths of
  // a second, so each silent try costs little.
  const CliRun run =
      Run(QStringList{"--port", line.path(), "--password", "1234", "--timeout", "1"} + args);
  QVERIFY2(run.exitCode == exitCode,
           qPrintable(QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.err)));
  QCOMPARE(run.out, QByteArray());
  // Compared as hex text, so that a failure shows the frames in readable form.
  QCOMPARE(line.Read().toHex(' '), sent.toHex(' '));
}

// ---------------------------------------------------------------------------

void CliRunTest::portSearch_data() {
  QTest::addColumn<QString>("ports");  // BRENTA_PORTS; {sim} and {silent} are filled in
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("out");  // pattern for stdout

  QTest::newRow("first entry answers") << "{sim}" << QStringList{"probe"} << "^{sim}\\n$";
  QTest::newRow("a port that cannot be opened is passed over")
      << "/dev/nonexistent-brenta:{sim}" << QStringList{"probe"} << "^{sim}\\n$";
  QTest::newRow("a silent port is given up")
      << "{silent}:{sim}" << QStringList{"probe"} << "^{sim}\\n$";
  // The dot matches no line break, so stdout has to be the single dump row of 16 bytes, with
  // nothing printed about the search.
  QTest::newRow("the found port serves the command")
      << "{silent}:{sim}" << QStringList{"read", "0xB000", "16"} << "^0000b000  .*\\|\\n$";
}

void CliRunTest::portSearch() {
  QFETCH(QString, ports);
  QFETCH(QStringList, args);
  QFETCH(QString, out);

  Sim sim({"--password", kPassword});
  QVERIFY(!sim.port().isEmpty());
  SilentLine silent;
  QVERIFY(!silent.path().isEmpty());
  ports.replace(QStringLiteral("{sim}"), sim.port()).replace(QStringLiteral("{silent}"), silent.path());

  // No --port is given, so the program has to find the panel among the entries of BRENTA_PORTS.
  const CliRun run = Run(QStringList{"--password", kPassword} + args, ports);
  QVERIFY2(run.exitCode == 0, run.err.constData());
  const QRegularExpression pattern(
      out.replace(QStringLiteral("{sim}"), QRegularExpression::escape(sim.port())));
  QVERIFY2(pattern.match(QString::fromUtf8(run.out)).hasMatch(), run.out.constData());
}

// ---------------------------------------------------------------------------

void CliRunTest::passwordSetting_data() {
  QTest::addColumn<QString>("panelPassword");  // empty: the panel's default
  QTest::addColumn<QString>("setting");        // empty: no settings file
  QTest::addColumn<int>("exitCode");

  QTest::newRow("default on both sides") << "" << "" << 0;
  QTest::newRow("setting matches the panel") << kPassword << kPassword << 0;
  QTest::newRow("default does not match the panel") << kPassword << "" << 4;
  QTest::newRow("setting does not match the panel") << "" << kWrongPassword << 4;
}

void CliRunTest::passwordSetting() {
  QFETCH(QString, panelPassword);
  QFETCH(QString, setting);
  QFETCH(int, exitCode);

  const QString folder = home_.filePath(QStringLiteral("config/brenta"));
  QVERIFY(QDir().mkpath(folder));
  QFile ini(folder + QStringLiteral("/brenta.ini"));
  // A row that failed early may have left its file behind. Usually there is none, so the result is
  // not checked.
  ini.remove();
  if (!setting.isEmpty()) {
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[panel]\npassword=" + setting.toLatin1() + "\n");
    // Closing writes the buffered text to disk; the program started below would otherwise find an
    // empty file.
    ini.close();
  }
  Sim sim(panelPassword.isEmpty() ? QStringList() : QStringList{"--password", panelPassword});
  QVERIFY(!sim.port().isEmpty());

  // Run without --password, so the password comes from the settings file or, without one, from the
  // program's default.
  const CliRun run = Run({"--port", sim.port(), "read", "0xB000", "8"});
  // Removed before the checks, because a failed check returns at once and would leave the file to
  // later runs in the same home folder.
  ini.remove();
  QVERIFY2(run.exitCode == exitCode, run.err.constData());
  // An empty string is contained in any output, so the search makes sense only for rows with a
  // setting.
  if (!setting.isEmpty()) {
    QVERIFY(!run.out.contains(setting.toLatin1()));
    QVERIFY(!run.err.contains(setting.toLatin1()));
  }
}

QTEST_GUILESS_MAIN(CliRunTest)
#include "tst_cli_run.moc"
