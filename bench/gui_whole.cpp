// Whole-panel read and write through the main window: "načti vše"/"ulož vše"
// (or the page's read/write where it has no walk) on every configuration
// page against the simulated panel paced at 19200 baud. Prints, per
// direction, the wall time, the line time of every frame on the wire
// (bytes x 10 / 19200 s), their ratio, and the CPU time brenta's thread used
// as a share of the wall time; between the two, "ulož změny" after three
// edits on two pages (only their chunks go); then the CPU share while idle
// with a port open. First of all, "načti celou ústřednu": the whole panel in
// one pass, with its CPU time split: the IMEI and firmware queries (and the
// keyring lookup they start), the blocks on the line, and the end (every
// page filled, the book file saved and compared). "whole" as the second
// argument runs that read alone.
//
// usage: bench_gui_whole [idle-seconds [whole]]     (QT_QPA_PLATFORM=offscreen)
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>

#include "app/cbrentadlg.h"
#include "pages/identify.h"
#include "pages/page.h"
#include "simdemo.h"
#include "simthread.h"

namespace {

struct Command {
  int page;
  int readButton;
  int writeButton;
};

// Page, "read all" (or read), "write all" (or write).
constexpr Command kCommands[] = {
    {0, 1250, 1260}, {1, 1460, 1459}, {2, 1460, 1459}, {3, 1155, 1156},
    {4, 1199, 1198}, {5, 1248, 1249}, {6, 1659, 1660},
};

// Times the thread went to sleep and was woken (voluntary context switches).
long ThreadWakeups() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Bytes both ways for the logged requests.
qint64 WireBytes(const QList<SimLogEntry>& log) {
  qint64 bytes = 0;
  for (const SimLogEntry& e : log) {
    const qint64 payload = e.payload.size();
    bytes += 17 + (payload ? payload + 2 : 0);  // request
    if (e.header.operation == 'r' && e.header.command == 1)
      bytes += 17 + e.header.length + 2;  // answer with the asked bytes
    else
      bytes += 17;
  }
  return bytes;
}

void Run(CBrentaDlg& dlg, SimPanelThread& sim, bool write) {
  sim.ClearLog();
  const double cpu0 = ThreadCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  for (const Command& c : kCommands) {
    dlg.ActivatePage(c.page);
    auto* button = qobject_cast<QAbstractButton*>(dlg.page(c.page)->Control(write ? c.writeButton : c.readButton));
    if (!button) {
      std::fprintf(stderr, "page %d has no button %d\n", c.page, write ? c.writeButton : c.readButton);
      continue;
    }
    button->click();
  }
  const double seconds = wall.nsecsElapsed() / 1e9;
  const double cpu = ThreadCpuSeconds() - cpu0;
  const QList<SimLogEntry> log = sim.log();
  const qint64 bytes = WireBytes(log);
  const double line = bytes * 10.0 / 19200.0;
  std::printf("%-6s requests %5lld  wire %8lld bytes  time %7.2f s  line %7.2f s  ratio %.3f  cpu %.1f%%  (%s)\n",
              write ? "write" : "read", static_cast<long long>(log.size()), static_cast<long long>(bytes),
              seconds, line, seconds / line, 100.0 * cpu / seconds,
              qPrintable(dlg.statusText()));
}

// "ulož změny" after the read: names of rows 0 and 15 of wired module 0 and
// of output 2 edited.
void RunChanges(CBrentaDlg& dlg, SimPanelThread& sim) {
  const struct {
    int page;
    int id;
    const char* text;
  } edits[] = {{1, 1017, "vchod"}, {1, 1032, "garaz"}, {3, 1148, "sirena"}};
  for (const auto& e : edits) {
    dlg.ActivatePage(e.page);
    if (QLineEdit* edit = dlg.page(e.page)->Edit(e.id)) edit->setText(QString::fromLatin1(e.text));
  }
  sim.ClearLog();
  QElapsedTimer wall;
  wall.start();
  if (auto* button = qobject_cast<QAbstractButton*>(dlg.Control(1772))) button->click();
  const double seconds = wall.nsecsElapsed() / 1e9;
  const QList<SimLogEntry> log = sim.log();
  std::printf("changes requests %5lld  wire %8lld bytes  time %7.2f s  (%s)\n", static_cast<long long>(log.size()),
              static_cast<long long>(WireBytes(log)), seconds, qPrintable(dlg.statusText()));
}

// "načti celou ústřednu": the IMEI, the firmware and every block in one pass.
// The progress bar tells where the read is: its first steps are the GSM
// module's queries, its last one the last block.
void RunWhole(CBrentaDlg& dlg, SimPanelThread& sim) {
  sim.ClearLog();
  auto* progress = dlg.findChild<QProgressBar*>(QStringLiteral("transferProgress"));
  double identified = -1, lastBlock = -1;
  QMetaObject::Connection steps;
  if (progress)
    steps = QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
      if (value == kIdentifyRequests) identified = ThreadCpuSeconds();
      if (value == progress->maximum() && value > 0) lastBlock = ThreadCpuSeconds();
    });
  const long wakeups0 = ThreadWakeups();
  const double cpu0 = ThreadCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  if (auto* button = qobject_cast<QAbstractButton*>(dlg.Control(1780))) button->click();
  const double seconds = wall.nsecsElapsed() / 1e9;
  const double cpu1 = ThreadCpuSeconds();
  const double cpu = cpu1 - cpu0;
  QObject::disconnect(steps);
  const QList<SimLogEntry> log = sim.log();
  const qint64 bytes = WireBytes(log);
  const double line = bytes * 10.0 / 19200.0;
  std::printf("whole  requests %5lld  wire %8lld bytes  time %7.2f s  line %7.2f s  ratio %.3f  cpu %.2f%%  (%s)\n",
              static_cast<long long>(log.size()), static_cast<long long>(bytes), seconds, line, seconds / line,
              100.0 * cpu / seconds, qPrintable(dlg.statusText()));
  if (identified >= 0 && lastBlock >= identified)
    std::printf("       cpu ms: identity %.1f  blocks %.1f  pages and book %.1f;  wakeups %ld (%.0f/s)\n",
                1000 * (identified - cpu0), 1000 * (lastBlock - identified), 1000 * (cpu1 - lastBlock),
                ThreadWakeups() - wakeups0, (ThreadWakeups() - wakeups0) / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The whole read keeps what it reads in a panel book of its own.
  QTemporaryDir book;
  qputenv("BRENTA_BOOK", book.path().toLocal8Bit());
  const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 5;
  SimPanelThread sim;
  // The demonstration house: a panel whose bytes the pages show exactly, so
  // that "ulož změny" sends the edited chunks only (bytes the controls cannot
  // hold, as random ones, would go once after a read, as the pages store them).
  sim.Call([](SimPanel& p) { FillDemo(p.model()); });
  qputenv("BRENTA_PORTS", sim.slavePath().toLocal8Bit());
  CBrentaDlg dlg;
  dlg.show();
  if (!QTest::qWaitFor([&] { return dlg.search().state() == PortSearch::kFound; }, 10000)) {
    std::fprintf(stderr, "the simulated panel was not found\n");
    return 1;
  }
  sim.SetBaud(19200);
  RunWhole(dlg, sim);
  if (argc > 2 && std::strcmp(argv[2], "whole") == 0) return 0;
  Run(dlg, sim, false);
  RunChanges(dlg, sim);
  Run(dlg, sim, true);

  const double cpu0 = ThreadCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  // Sleep in the event loop itself: QTest::qWait would wake every 10 ms on
  // its own and measure its own polling.
  QEventLoop idle;
  QTimer::singleShot(idleSeconds * 1000, &idle, &QEventLoop::quit);
  idle.exec();
  const double seconds = wall.nsecsElapsed() / 1e9;
  std::printf("idle   %.1f s with the port open: cpu %.2f%%\n", seconds,
              100.0 * (ThreadCpuSeconds() - cpu0) / seconds);
  return 0;
}
