// brenta-cli against a panel whose serial adapter is pulled out in the middle
// of an answer: the run ends at once with "port lost" and exit code 2, sends
// nothing more, leaves the files as they were and burns no processor time
// while it ends. The panel runs in this process, so the test knows when the
// adapter went and which requests reached the panel.
//
// The program is started with posix_spawn and reaped with wait4(), because
// its processor time (rusage) is what QProcess does not tell; the end of the
// run is awaited with poll() on a pidfd.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "clitest.h"
#include "panel/cfglayout.h"
#include "link/frame.h"
#include "simthread.h"

using namespace clitest;

namespace {

// The block the read and write commands move: 2410 bytes at 0x1000, in
// chunks of 512 bytes and a last one of 362.
constexpr uint32_t kAddress = 0x1000;
constexpr int kLength = 2410;

// brenta-cli's exit code for a port that cannot be opened or was lost.
constexpr int kExitNoPort = 2;

// How long a run may take after the adapter was pulled out.
constexpr qint64 kEndWithinMs = 2000;
// Processor time a whole run may use.
constexpr double kCpuLimitS = 0.1;  // processor time from the unplug to the end

// The program running now, and its processor time (seconds) when the panel
// was unplugged.
std::atomic<pid_t> g_spawned{-1};
std::atomic<double> g_cpuAtUnplug{-1};

// User and system time of process `pid` so far, from /proc (clock ticks).
double ProcessCpuSeconds(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray line = stat.readAll();
  // Fields after the command name in parentheses; utime and stime are the
  // 14th and 15th fields of the line.
  const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (f.size() < 13) return -1;
  return double(f[11].toLongLong() + f[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}
// A run still going this long after its start is killed and counts as hung.
constexpr int kGiveUpMs = 10000;

// What a run of brenta-cli left behind.
struct SpawnedRun {
  bool ended = false;  // false: it did not end within kGiveUpMs and was killed
  int exitCode = -1;   // -1: it did not exit normally
  QByteArray out;
  QByteArray err;
  qint64 endNs = -1;   // on the test's clock, when the process was seen ended
  double cpuS = -1;    // user and system time of the whole run
};

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Seeded(quint32 seed, int size) {
  QRandomGenerator gen(seed);
  QByteArray b(size, '\0');
  for (char& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

// Runs brenta-cli with its settings below `home` and its output in files in
// `outputs`; `clock` times the end of the run.
SpawnedRun Spawn(const QTemporaryDir& home, const QTemporaryDir& outputs, const QStringList& args,
                 const QElapsedTimer& clock) {
  SpawnedRun run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  SetCliLocale(env);
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("BRENTA_BOOK"), home.filePath(QStringLiteral("book")));
  env.remove(QStringLiteral("BRENTA_PORTS"));
  std::vector<QByteArray> envText;
  for (const QString& e : env.toStringList()) envText.push_back(e.toLocal8Bit());
  std::vector<char*> envp;
  for (QByteArray& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<QByteArray> argText{QByteArrayLiteral(BRENTA_CLI_PATH)};
  for (const QString& a : args) argText.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);

  const QByteArray outPath = QFile::encodeName(outputs.filePath(QStringLiteral("stdout")));
  const QByteArray errPath = QFile::encodeName(outputs.filePath(QStringLiteral("stderr")));
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outPath.constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errPath.constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Nothing else of the test's goes along: a copy of the panel's side of the
  // pseudo-terminal held by the program would keep the line up after the
  // panel let go of it.
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
  pid_t pid = -1;
  g_cpuAtUnplug = -1;
  const int started = ::posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (started != 0) return run;
  g_spawned = pid;

  // The pidfd turns readable when the program has ended.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    pollfd ended{pidfd, POLLIN, 0};
    int ready;
    do ready = ::poll(&ended, 1, kGiveUpMs);
    while (ready < 0 && errno == EINTR);
    run.ended = ready > 0;
    run.endNs = clock.nsecsElapsed();
    ::close(pidfd);
  }
  if (!run.ended) ::kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (run.ended && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.cpuS = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.out = ReadFile(QString::fromLocal8Bit(outPath));
  run.err = ReadFile(QString::fromLocal8Bit(errPath));
  return run;
}

// Pulls the adapter out in the middle of the answer to request number `k`
// (1 = the first one the panel receives): `afterBytes` of it reach the
// program. `firedNs` gets the moment, on `clock`, the panel received that
// request and the unplug was set.
void UnplugAt(SimPanelThread& sim, int k, int afterBytes, const QElapsedTimer& clock,
              std::shared_ptr<std::atomic<qint64>> firedNs) {
  sim.FaultsAtRequest(k, FaultUnplug(afterBytes), [&clock, firedNs] {
    firedNs->store(clock.nsecsElapsed());
    g_cpuAtUnplug = ProcessCpuSeconds(g_spawned);
  });
}

}  // namespace

class CliUnplugTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void unplugged_data();
  void unplugged();

 private:
  QTemporaryDir home_;
  QElapsedTimer clock_;
};

void CliUnplugTest::initTestCase() {
  QVERIFY(home_.isValid());
  QVERIFY(QFile::exists(QStringLiteral(BRENTA_CLI_PATH)));
  clock_.start();
}

void CliUnplugTest::unplugged_data() {
  QTest::addColumn<QString>("command");  // read, write, backup or restore
  QTest::addColumn<bool>("fileBefore");  // the command's file exists before the run
  QTest::addColumn<int>("unplugAt");     // the request whose answer is cut
  QTest::addColumn<int>("afterBytes");   // bytes of that answer that reach the program
  QTest::addColumn<int>("timeout");      // --timeout, tenths of a second

  // With --timeout 30 a program that waited out the silence after the cut
  // would take 3 s for each of its sends, well past kEndWithinMs.
  // A read's answer carries the chunk's bytes: cut inside them.
  QTest::newRow("read over an existing file: chunk 2's bytes cut")
      << "read" << true << 2 << kHeaderSize + 100 << 30;
  // A write's answer is a header alone: cut inside it.
  QTest::newRow("write: chunk 2's answer cut") << "write" << true << 2 << 8 << 30;
  // Request 1 reads the basic block, request 2 the first wired chunk.
  QTest::newRow("backup: the first wired chunk's bytes cut")
      << "backup" << false << 2 << kHeaderSize + 100 << 30;
  QTest::newRow("backup over an existing file: the first wired chunk's bytes cut")
      << "backup" << true << 2 << kHeaderSize + 100 << 30;
  // A restore asks for the firmware and the IMEI, reads the whole panel
  // into the book (214 requests), then writes: request 218 writes the first
  // wired chunk.
  QTest::newRow("restore: the first wired chunk's answer cut") << "restore" << true << 218 << 8 << 30;
  // Nothing of the answer arrives and the program could wait a minute for
  // it: it must neither wait nor spin on the hung-up line.
  QTest::newRow("read, --timeout 600: chunk 2 unanswered") << "read" << true << 2 << 0 << 600;
}

void CliUnplugTest::unplugged() {
  QFETCH(QString, command);
  QFETCH(bool, fileBefore);
  QFETCH(int, unplugAt);
  QFETCH(int, afterBytes);
  QFETCH(int, timeout);

  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  sim.FillFromSeed(61);
  QTemporaryDir dir;  // holds the command's file and nothing else
  QTemporaryDir outputs;
  QVERIFY(dir.isValid() && outputs.isValid());

  QString path;
  QByteArray image;
  if (command == "read") {
    path = dir.filePath(QStringLiteral("read.bin"));
    image = Seeded(62, 700);
  } else if (command == "write") {
    path = dir.filePath(QStringLiteral("write.bin"));
    image = Seeded(63, kLength);
  } else {
    path = dir.filePath(QStringLiteral("panel.cfg"));
    image = Seeded(64, kCfgFileSize);
  }
  if (fileBefore) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(image) == image.size());
  }
  const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

  auto firedNs = std::make_shared<std::atomic<qint64>>(-1);
  UnplugAt(sim, unplugAt, afterBytes, clock_, firedNs);

  QStringList args = {"--port", sim.slavePath(), "--password", kPassword, "--timeout",
                      QString::number(timeout)};
  if (command == "read")
    args << "read" << QStringLiteral("0x%1").arg(kAddress, 0, 16) << QString::number(kLength)
         << "-o" << path;
  else if (command == "write")
    args << "write" << QStringLiteral("0x%1").arg(kAddress, 0, 16) << path;
  else
    args << command << path;
  const SpawnedRun run = Spawn(home_, outputs, args, clock_);

  QVERIFY2(run.ended,
           qPrintable(QStringLiteral("still running %1 ms after its start (unplug %2, %3 requests "
                                     "received); stderr: %4")
                          .arg(kGiveUpMs)
                          .arg(firedNs->load() >= 0 ? QStringLiteral("done") : QStringLiteral("never due"))
                          .arg(sim.log().size())
                          .arg(QString::fromUtf8(run.err))));
  // The adapter really went, in the middle of the answer meant.
  QVERIFY2(firedNs->load() >= 0, "the request to cut was never sent");
  QVERIFY(!sim.isOpen());
  const QList<SimLogEntry> log = sim.log();
  QVERIFY(log.size() >= unplugAt);
  const RequestHeader& cut = log[unplugAt - 1].header;
  const int answerSize = cut.operation == kOpRead ? kHeaderSize + int(cut.length) + 2 : kHeaderSize;
  QVERIFY(afterBytes < answerSize);

  QVERIFY2(run.exitCode == kExitNoPort,
           qPrintable(QStringLiteral("exit %1: %2").arg(run.exitCode).arg(QString::fromUtf8(run.err))));
  QVERIFY2(run.err.contains("port lost"), run.err.constData());
  QVERIFY(!run.out.contains(kPassword.toLatin1()));
  QVERIFY(!run.err.contains(kPassword.toLatin1()));

  const qint64 afterUnplugMs = (run.endNs - firedNs->load()) / 1'000'000;
  qInfo("ended %lld ms after the unplug, %.3f s of processor time", afterUnplugMs, run.cpuS);
  QVERIFY2(afterUnplugMs < kEndWithinMs, qPrintable(QStringLiteral("%1 ms").arg(afterUnplugMs)));
  // The start (and under sanitizers the start is costly) is not counted.
  QVERIFY(g_cpuAtUnplug >= 0);
  const double afterUnplugS = run.cpuS - g_cpuAtUnplug;
  QVERIFY2(afterUnplugS < kCpuLimitS,
           qPrintable(QStringLiteral("%1 s after the unplug (%2 s in all)").arg(afterUnplugS).arg(run.cpuS)));

  // Nothing was sent once the answer was cut: no resend, no next chunk.
  QCOMPARE(log.size(), unplugAt);

  // The files are as they were: an existing one byte for byte, and no new
  // or temporary one.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
  if (fileBefore) QCOMPARE(ReadFile(path), image);
}

QTEST_GUILESS_MAIN(CliUnplugTest)
#include "tst_cli_unplug.moc"
