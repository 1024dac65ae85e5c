// brenta-sim: a simulated alarm panel on a pseudo-terminal, for tests,
// benchmarks and demonstrations without the hardware.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "simcommands.h"
#include "simdemo.h"
#include "simpanel.h"

namespace {

// Carries a signal into the event loop: OnSignal writes to [1], and a notifier in main watches
// [0]. Both ends are -1 until main creates the pipe, which it does before installing the handlers.
int g_signalPipe[2] = {-1, -1};

// A signal handler may call only async-signal-safe functions; write() is one,
// QCoreApplication::quit() is not. If the pipe is full the byte is dropped, but the bytes already
// in it wake the loop just as well.
void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

void PrintLine(const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stdout);
  std::fputc('\n', stdout);
  // Standard output into a pipe is fully buffered, so without the flush a program waiting for the
  // path or a reply would go on waiting.
  std::fflush(stdout);
}

// Returns the exit code, so that main can write `return Fail(...)`.
int Fail(const QString& text) {
  std::fprintf(stderr, "brenta-sim: %s\n", text.toLocal8Bit().constData());
  return 1;
}

// Reads control commands from standard input as they come. At the end of
// the input the panel keeps running: it ends on "quit", SIGTERM or SIGINT.
class CommandReader : public QObject {
 public:
  // `panel` is kept by reference and has to outlive the reader.
  CommandReader(SimPanel& panel, QObject* parent) : QObject(parent), panel_(panel) {
    // F_GETFD fails on a closed descriptor. notifier_ then stays null, which is fine because Read
    // is reached only through it.
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0) return;  // no standard input at all
    notifier_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &CommandReader::Read);
  }

 private:
  void Read() {
    char buf[4096];
    // One read for each activation, as a second could block. What arrives may be part of a line or
    // several lines.
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0) return;  // interrupted; poll again
    if (n == 0) {
      // A descriptor at its end stays readable, so the notifier would otherwise fire without
      // pause.
      notifier_->setEnabled(false);
      // A last line without a newline is still run.
      if (!pending_.isEmpty()) Run(std::exchange(pending_, {}));
      return;
    }
    pending_.append(buf, n);
    qsizetype end;
    // Runs the complete lines and keeps the remainder: after "abc\nde", "abc" is run and "de"
    // waits for the next read.
    while ((end = pending_.indexOf('\n')) >= 0) {
      const QByteArray line = pending_.left(end);
      pending_.remove(0, end + 1);
      Run(line);
    }
  }

  void Run(const QByteArray& line) {
    bool quit = false;
    const QString reply = RunSimCommand(panel_, QString::fromLatin1(line), &quit);
    if (!reply.isEmpty()) PrintLine(reply);
    // quit() only asks the event loop to end, so complete lines that came in the same read are
    // still run.
    if (quit) QCoreApplication::quit();
  }

  SimPanel& panel_;
  QSocketNotifier* notifier_ = nullptr;
  QByteArray pending_;
};

bool ReadHistoryFile(const QString& path, QList<QByteArray>* records) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray data = file.readAll();
  // The newline ending the last line would otherwise add an empty record: "a\r\nb\n" gives the two
  // records "a" and "b". Blank lines in between do become empty records.
  if (data.endsWith('\n')) data.chop(1);
  // Splitting empty data would yield one empty piece, and so a record, where the file has none.
  if (data.isEmpty()) return true;
  for (QByteArray line : data.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    *records << line;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("brenta-sim"));

  QCommandLineParser cli;
  cli.setApplicationDescription(
      QStringLiteral("Simulated alarm panel on a pseudo-terminal. Prints the path of its serial "
                     "side as the first line of standard output; brenta and brenta-cli open "
                     "that path as the panel's port.\n"
                     "It runs until \"quit\" on standard input, SIGTERM or SIGINT; the end of "
                     "standard input does not stop it.\n\n"
                     "The panel answers every request it hears: memory reads (command 1) with "
                     "exactly the asked bytes (at most 0x30000; addresses past 0x2FFFF read as "
                     "0), memory writes by storing the bytes that fall inside 0 to 0x2FFFF, the "
                     "clock (2), signal (3), firmware (4), credit (5), IMEI (6) and history (9). "
                     "A wrong password gets status 'h', no payload and no change. Zeros written "
                     "at 0x20000 clear the history. A request broken off for a second is "
                     "forgotten.\n\n"
                     "Without --seed and --fill the memory holds a demonstration house: named "
                     "wired zones and wireless detectors, relay outputs, phone numbers, "
                     "subsystems, keypad users and counters, every other byte at its factory "
                     "value, and a history of a few days (--history replaces it).\n\n") +
      SimCommandHelp());
  cli.addHelpOption();
  const QCommandLineOption linkOpt("link", "Also write the serial side's path to FILE.", "FILE");
  const QCommandLineOption passwordOpt("password", "The panel's password (default: the factory password).", "PW");
  const QCommandLineOption seedOpt("seed", "Fill the memory with pseudo-random bytes from seed N.", "N");
  const QCommandLineOption fillOpt("fill", "Load FILE's bytes into the memory from address 0.", "FILE");
  const QCommandLineOption baudOpt("baud", "Pace answers at N baud, e.g. 19200 (default: no pacing).", "N");
  const QCommandLineOption gapOpt("history-gap", "Time between history frames (default 0).", "MS");
  const QCommandLineOption historyOpt("history", "History records, one per line of FILE.", "FILE");
  const QCommandLineOption logOpt("log", "Write the requests received to FILE (password masked).", "FILE");
  cli.addOptions({linkOpt, passwordOpt, seedOpt, fillOpt, baudOpt, gapOpt, historyOpt, logOpt});
  cli.process(app);
  if (!cli.positionalArguments().isEmpty()) return Fail("unexpected argument: " + cli.positionalArguments().first());

  SimPanel panel;
  bool ok = true;
  // The demonstration house comes first, so that the password and history options below act on top
  // of it.
  if (!cli.isSet(seedOpt) && !cli.isSet(fillOpt)) FillDemo(panel.model());
  if (cli.isSet(passwordOpt)) panel.model().SetPassword(cli.value(passwordOpt));
  if (cli.isSet(seedOpt)) {
    // Base 0 goes by the prefix: "0x10" is 16, "010" is octal 8 and "10" is ten.
    const qulonglong seed = cli.value(seedOpt).toULongLong(&ok, 0);
    if (!ok) return Fail("--seed takes a whole number");
    panel.model().FillFromSeed(seed);
  }
  // Follows --seed, so with both options the file's bytes are laid over the seeded ones.
  if (cli.isSet(fillOpt)) {
    QFile file(cli.value(fillOpt));
    if (!file.open(QIODevice::ReadOnly)) return Fail(cli.value(fillOpt) + ": " + file.errorString());
    // Reads no more than the memory holds; the rest of a longer file is ignored.
    panel.model().SetMemory(0, file.read(SimModel::kMemorySize));
  }
  if (cli.isSet(baudOpt)) {
    const int baud = cli.value(baudOpt).toInt(&ok);
    if (!ok || baud < 0) return Fail("--baud takes a whole number of baud");
    panel.SetBaud(baud);
  }
  if (cli.isSet(gapOpt)) {
    const int gap = cli.value(gapOpt).toInt(&ok);
    if (!ok || gap < 0) return Fail("--history-gap takes a whole number of milliseconds");
    panel.SetHistoryGap(gap);
  }
  if (cli.isSet(historyOpt)) {
    QList<QByteArray> records;
    if (!ReadHistoryFile(cli.value(historyOpt), &records)) return Fail(cli.value(historyOpt) + ": cannot read");
    panel.model().SetHistory(records);
  }
  // Declared outside the `if` because the callback holds a reference to it and runs until the
  // event loop ends.
  QFile logFile;
  if (cli.isSet(logOpt)) {
    logFile.setFileName(cli.value(logOpt));
    // Appending: a test that empties the log while the panel runs gets the
    // next lines from its start, not after a run of zeros.
    if (!logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Append | QIODevice::Text))
      return Fail(cli.value(logOpt) + ": " + logFile.errorString());
    panel.onRequest = [&logFile](const SimLogEntry& entry) {
      logFile.write(FormatLogEntry(entry).toLatin1() + '\n');
      // Lets a test read each request from the log while the panel is still running.
      logFile.flush();
    };
  }

  // O_NONBLOCK keeps OnSignal from hanging on a full pipe, and O_CLOEXEC keeps the pipe out of
  // programs started by exec.
  if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return Fail("cannot create the signal pipe");
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  ::sigemptyset(&sa.sa_mask);
  // System calls interrupted by the signal are restarted where possible instead of failing with
  // EINTR.
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  // The quit happens in the event loop, outside the handler. A signal that arrives before exec()
  // leaves its byte in the pipe and ends the loop as soon as it starts.
  QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

  // Opened only after the options are applied, so a client does not meet a half-filled memory.
  if (!panel.Open()) return Fail(panel.errorString());
  if (cli.isSet(linkOpt)) {
    // QSaveFile puts the file in place on commit, so a program waiting for it does not find half a
    // path. It is written before the path is printed, so whoever sees that line can rely on the
    // file.
    QSaveFile link(cli.value(linkOpt));
    if (!link.open(QIODevice::WriteOnly) || link.write(panel.slavePath().toLocal8Bit() + '\n') < 0 ||
        !link.commit())
      return Fail(cli.value(linkOpt) + ": " + link.errorString());
  }
  PrintLine(panel.slavePath());
  // Created after the path is printed, so that no command reply can come before that first line.
  CommandReader commands(panel, &app);

  // Ending by "quit" or by a signal gives exit code 0, as both go through
  // QCoreApplication::quit().
  return app.exec();
}
