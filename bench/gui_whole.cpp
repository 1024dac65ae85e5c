// Whole-panel read and write through the main window: "načti vše"/"ulož vše"
// (or the page's read/write where it has no walk) on every page against the
// simulated panel paced at 19200 baud. Prints, per page and per direction,
// the wall time, the line time of every frame on the wire (bytes x 10 /
// 19200 s), their ratio, and brenta's CPU share: the CPU time (user and
// system) of the process less the simulated panel's thread, over the wall
// time, with the GUI thread's own share beside it. A read's measure ends once
// the window has also painted what the read left to paint. Between the two
// directions, "ulož změny" after three edits on two pages (only their chunks
// go); then the CPU share while idle with a port open. First of all,
// "načti celou ústřednu": the whole panel in one pass, with its CPU time
// split: the IMEI and firmware queries (and the keyring lookup they start),
// the blocks on the line, and the end (every page filled, the book file
// saved and compared).
//
// usage: bench_gui_whole [--idle S] [--only whole|reads] [--page P] [--runs N]
//   --idle S   seconds of the idle measurement (default 5)
//   --only     whole: the whole read alone; reads: the whole read and the
//              page reads, no writes
//   --page P   the read of page P (0 basic ... 8 history) alone, no whole read
//   --runs N   every read N times (default 1); with more than one, each
//              figure's median follows its runs
// (QT_QPA_PLATFORM=offscreen)
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "app/cbrentadlg.h"
#include "pages/identify.h"
#include "pages/page.h"
#include "simdemo.h"
#include "simthread.h"

namespace {

struct Command {
  int page;
  int readButton;
  int writeButton;  // 0: none
  const char* name;
};

// Page, "read all" (or read), "write all" (or write).
constexpr Command kCommands[] = {
    {0, 1250, 1260, "basic"},        {1, 1460, 1459, "wired inputs"}, {2, 1460, 1459, "wireless inputs"},
    {3, 1155, 1156, "outputs"},      {4, 1199, 1198, "phone numbers"}, {5, 1248, 1249, "subsystems"},
    {6, 1659, 1660, "keypad users"}, {7, 1312, 0, "counters"},        {8, 1597, 0, "history"},
};
constexpr int kHistoryPage = 8;
constexpr int kHistoryView = 1596;

// Times the thread went to sleep and was woken (voluntary context switches).
long ThreadWakeups() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

double Seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double ThreadCpuSeconds() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }

// CPU time so far: the process's, the simulated panel's thread's and the GUI
// thread's. brenta's is the process's less the panel's.
struct CpuClock {
  double process = 0, sim = 0, gui = 0;

  static CpuClock Now(SimPanelThread& panel) {
    CpuClock c;
    c.gui = ThreadCpuSeconds();
    c.sim = panel.Call([](SimPanel&) { return ThreadCpuSeconds(); });
    c.process = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    return c;
  }
  double brenta() const { return process - sim; }
};

// Shares of one measured span, in per cent of a core.
struct Share {
  double brenta = 0, gui = 0;
};

Share ShareOf(const CpuClock& from, const CpuClock& to, double seconds) {
  if (seconds <= 0) return {};
  return {100.0 * (to.brenta() - from.brenta()) / seconds, 100.0 * (to.gui - from.gui) / seconds};
}

// Each figure's runs, by name, in the order first seen.
class Figures {
 public:
  void Add(const std::string& name, Share share) {
    if (!runs_.count(name)) order_.push_back(name);
    runs_[name].push_back(share);
  }
  void PrintMedians() const {
    std::printf("\nmedians of the runs (cpu: brenta's process less the panel thread; gui: its GUI thread)\n");
    for (const std::string& name : order_) {
      std::vector<Share> runs = runs_.at(name);
      const auto median = [&runs](double Share::*field) {
        std::vector<double> v;
        for (const Share& s : runs) v.push_back(s.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
      };
      std::printf("  %-22s cpu %5.2f%%  gui %5.2f%%  (%zu runs)\n", name.c_str(), median(&Share::brenta),
                  median(&Share::gui), runs.size());
    }
  }

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::vector<Share>> runs_;
};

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

// The history's read ends with its request's answer, and its records go on
// coming after it: the measure ends when the view shows the last of them
// (the page shows the records that come close together in one go).
void WaitForHistory(CBrentaDlg& dlg, SimPanelThread& sim, const int& records) {
  const int expected = int(sim.history().size());
  auto* view = qobject_cast<QPlainTextEdit*>(dlg.page(kHistoryPage)->Control(kHistoryView));
  // The text ends with a line break: one block more than records.
  const auto shown = [&] { return !view || view->document()->blockCount() - 1 >= expected; };
  if (records >= expected && shown()) return;
  QEventLoop loop;
  const auto check = [&] {
    if (records >= expected && shown()) loop.quit();
  };
  const QMetaObject::Connection done = QObject::connect(&dlg.link(), &PanelLink::historyRecord, &loop, check);
  QMetaObject::Connection lines;
  if (view) lines = QObject::connect(view->document(), &QTextDocument::blockCountChanged, &loop, check);
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  QObject::disconnect(done);
  QObject::disconnect(lines);
}

// What a command leaves due when it returns (the paint of its last texts,
// values and controls) is part of its work: done before its measure ends.
void FinishDue() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Lets the window finish what is due (a page switch's paint) before a
// measure starts, sleeping in the event loop.
void Settle() {
  QEventLoop settle;
  QTimer::singleShot(200, &settle, &QEventLoop::quit);
  settle.exec();
}

// "načti vše" (or "načti") of one page.
void ReadPage(CBrentaDlg& dlg, SimPanelThread& sim, const Command& c, Figures& figures) {
  dlg.ActivatePage(c.page);
  Settle();
  auto* button = qobject_cast<QAbstractButton*>(dlg.page(c.page)->Control(c.readButton));
  if (!button) {
    std::fprintf(stderr, "page %d has no button %d\n", c.page, c.readButton);
    return;
  }
  int records = 0;
  const QMetaObject::Connection counting =
      QObject::connect(&dlg.link(), &PanelLink::historyRecord, [&records] { ++records; });
  sim.ClearLog();
  const CpuClock cpu0 = CpuClock::Now(sim);
  const long wakeups0 = ThreadWakeups();
  QElapsedTimer wall;
  wall.start();
  button->click();
  if (c.page == kHistoryPage) WaitForHistory(dlg, sim, records);
  FinishDue();
  const double seconds = wall.nsecsElapsed() / 1e9;
  const Share share = ShareOf(cpu0, CpuClock::Now(sim), seconds);
  const long wakeups = ThreadWakeups() - wakeups0;
  QObject::disconnect(counting);
  const QList<SimLogEntry> log = sim.log();
  const qint64 bytes = WireBytes(log);
  const double line = bytes * 10.0 / 19200.0;
  std::printf("  %-16s requests %4lld  wire %7lld bytes  time %6.2f s  ratio %.3f  cpu %5.2f%%  gui %5.2f%%  wakeups %5ld  (%s)\n",
              c.name, static_cast<long long>(log.size()), static_cast<long long>(bytes), seconds,
              line > 0 ? seconds / line : 0.0, share.brenta, share.gui, wakeups, qPrintable(dlg.statusText()));
  std::fflush(stdout);
  figures.Add(std::string("read ") + c.name, share);
}

// Every page's read, one after the other, and all of them as one figure.
void ReadPages(CBrentaDlg& dlg, SimPanelThread& sim, Figures& figures, int onlyPage) {
  if (onlyPage >= 0) {
    for (const Command& c : kCommands)
      if (c.page == onlyPage) ReadPage(dlg, sim, c, figures);
    return;
  }
  std::printf("read, page by page\n");
  sim.ClearLog();
  const CpuClock cpu0 = CpuClock::Now(sim);
  QElapsedTimer wall;
  wall.start();
  for (const Command& c : kCommands) ReadPage(dlg, sim, c, figures);
  const double seconds = wall.nsecsElapsed() / 1e9;
  const Share share = ShareOf(cpu0, CpuClock::Now(sim), seconds);
  std::printf("read   all pages  time %7.2f s  cpu %.2f%%  gui %.2f%%\n", seconds, share.brenta, share.gui);
  figures.Add("read all pages", share);
}

void WritePages(CBrentaDlg& dlg, SimPanelThread& sim, Figures& figures) {
  sim.ClearLog();
  const CpuClock cpu0 = CpuClock::Now(sim);
  QElapsedTimer wall;
  wall.start();
  for (const Command& c : kCommands) {
    if (!c.writeButton) continue;
    dlg.ActivatePage(c.page);
    auto* button = qobject_cast<QAbstractButton*>(dlg.page(c.page)->Control(c.writeButton));
    if (!button) {
      std::fprintf(stderr, "page %d has no button %d\n", c.page, c.writeButton);
      continue;
    }
    button->click();
  }
  const double seconds = wall.nsecsElapsed() / 1e9;
  const Share share = ShareOf(cpu0, CpuClock::Now(sim), seconds);
  const QList<SimLogEntry> log = sim.log();
  const qint64 bytes = WireBytes(log);
  const double line = bytes * 10.0 / 19200.0;
  std::printf("write  requests %5lld  wire %8lld bytes  time %7.2f s  line %7.2f s  ratio %.3f  cpu %.2f%%  gui %.2f%%  (%s)\n",
              static_cast<long long>(log.size()), static_cast<long long>(bytes), seconds, line, seconds / line,
              share.brenta, share.gui, qPrintable(dlg.statusText()));
  figures.Add("write all pages", share);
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
void RunWhole(CBrentaDlg& dlg, SimPanelThread& sim, Figures& figures) {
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
  const CpuClock cpu0 = CpuClock::Now(sim);
  QElapsedTimer wall;
  wall.start();
  if (auto* button = qobject_cast<QAbstractButton*>(dlg.Control(1780))) button->click();
  FinishDue();
  const double seconds = wall.nsecsElapsed() / 1e9;
  const CpuClock cpu1 = CpuClock::Now(sim);
  const Share share = ShareOf(cpu0, cpu1, seconds);
  QObject::disconnect(steps);
  const QList<SimLogEntry> log = sim.log();
  const qint64 bytes = WireBytes(log);
  const double line = bytes * 10.0 / 19200.0;
  std::printf("whole  requests %5lld  wire %8lld bytes  time %7.2f s  line %7.2f s  ratio %.3f  cpu %.2f%%  gui %.2f%%  (%s)\n",
              static_cast<long long>(log.size()), static_cast<long long>(bytes), seconds, line, seconds / line,
              share.brenta, share.gui, qPrintable(dlg.statusText()));
  if (identified >= 0 && lastBlock >= identified)
    std::printf("       gui cpu ms: identity %.1f  blocks %.1f  pages and book %.1f;  wakeups %ld (%.0f/s)\n",
                1000 * (identified - cpu0.gui), 1000 * (lastBlock - identified), 1000 * (cpu1.gui - lastBlock),
                ThreadWakeups() - wakeups0, (ThreadWakeups() - wakeups0) / seconds);
  std::fflush(stdout);
  figures.Add("whole panel read", share);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int idleSeconds = 5, runs = 1, onlyPage = -1;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--idle") == 0 && hasValue) {
      idleSeconds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--only") == 0 && hasValue) {
      only = argv[++i];
    } else if (std::strcmp(argv[i], "--page") == 0 && hasValue) {
      onlyPage = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--runs") == 0 && hasValue) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_gui_whole [--idle S] [--only whole|reads] [--page P] [--runs N]\n");
      return 2;
    }
  }
  // The whole read keeps what it reads in a panel book of its own.
  QTemporaryDir book;
  qputenv("BRENTA_BOOK", book.path().toLocal8Bit());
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
  Figures figures;
  if (onlyPage < 0)
    for (int run = 0; run < runs; ++run) RunWhole(dlg, sim, figures);
  if (only != "whole") {
    for (int run = 0; run < runs; ++run) ReadPages(dlg, sim, figures, onlyPage);
    if (only != "reads" && onlyPage < 0) {
      RunChanges(dlg, sim);
      WritePages(dlg, sim, figures);

      const CpuClock cpu0 = CpuClock::Now(sim);
      QElapsedTimer wall;
      wall.start();
      // Sleep in the event loop itself: QTest::qWait would wake every 10 ms
      // on its own and measure its own polling.
      QEventLoop idle;
      QTimer::singleShot(idleSeconds * 1000, &idle, &QEventLoop::quit);
      idle.exec();
      const double seconds = wall.nsecsElapsed() / 1e9;
      const Share share = ShareOf(cpu0, CpuClock::Now(sim), seconds);
      std::printf("idle   %.1f s with the port open: cpu %.2f%%  gui %.2f%%\n", seconds, share.brenta, share.gui);
    }
  }
  if (runs > 1) figures.PrintMedians();
  return 0;
}
