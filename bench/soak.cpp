// Soak: many transfers against the simulated panel, each with a fault of
// the panel's named ones drawn from a seeded mix (or none), first through
// brenta-cli ("write" and "read" of up to three chunks of the wired inputs'
// memory), then through the wired inputs' page of the window ("načti" and
// "ulož" of module 0). After every transfer:
//   - brenta-cli: exit 0 only when the panel's memory holds the written
//     bytes, or the read file holds the panel's bytes; any other end says
//     why on standard error;
//   - the page: "data načtena" only when the page's image is the panel's
//     bytes, "data uložena" only when the panel's bytes are the page's
//     image; otherwise one of the failure texts.
// A transfer that ends otherwise is a finding (false success, crash, hang,
// no text). Prints the outcomes per fault, brenta-cli's peak resident
// memory in its first and last runs and this process's (the window's)
// VmRSS after the first transfers and at the end; the memory must not grow.
// Ends with 1 when something was found.
//
// usage: bench_soak [--cli N] [--page N] [--seed S] [--fault NAME] [--smoke]
//   N transfers each (default 1000; --smoke: 20 each); --fault: only that
//   one ("none", "silence", "badsum header", ...). QT_QPA_PLATFORM=offscreen;
//   BRENTA_CLI names brenta-cli (default: the one built beside it);
//   uses GNU time (/usr/bin/time) for brenta-cli's memory.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cstdio>

#include "pagefaults.h"
#include "panel/wiredblock.h"

#ifndef BRENTA_CLI_PATH
#define BRENTA_CLI_PATH "brenta-cli"
#endif

using namespace pagetest;

namespace {

// The named faults of the simulated panel the soak draws from.
enum class Fault { kNone, kSilence, kBadHeaderSum, kBadPayloadSum, kNoise, kPause, kTrickle, kLate, kLearntCode, kUnplug };
constexpr int kFaultCount = 10;

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::kNone: return "none";
    case Fault::kSilence: return "silence";
    case Fault::kBadHeaderSum: return "badsum header";
    case Fault::kBadPayloadSum: return "badsum payload";
    case Fault::kNoise: return "noise";
    case Fault::kPause: return "pause";
    case Fault::kTrickle: return "trickle";
    case Fault::kLate: return "late";
    case Fault::kLearntCode: return "wrlbefore";
    case Fault::kUnplug: return "unplug";
  }
  return "?";
}

SimFaults MakeFault(Fault f, QRandomGenerator& random) {
  SimFaults s;
  switch (f) {
    case Fault::kNone: break;
    case Fault::kSilence: s.silence = random.bounded(1, 5); break;  // 4: more than the resends
    case Fault::kBadHeaderSum: s.badHeaderChecksum = true; break;
    case Fault::kBadPayloadSum: s.badPayloadChecksum = true; break;
    case Fault::kNoise: s.noise = random.bounded(1, 200); break;
    case Fault::kPause: s.pauseMs = random.bounded(50, 1000); break;
    case Fault::kTrickle: s.trickleGapMs = random.bounded(1, 3); break;
    case Fault::kLate: s.lateMs = random.bounded(100, 1500); break;
    case Fault::kLearntCode: s.learntCodeBeforeAnswer = QByteArray::number(random.bounded(100000, 999999)); break;
    case Fault::kUnplug: s.unplugAfter = random.bounded(0, 300); break;
  }
  return s;
}

QByteArray RandomBytes(QRandomGenerator& random, int n) {
  QByteArray b(n, '\0');
  for (char& c : b) c = char(random.bounded(256));
  return b;
}

long VmRssKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

// Outcomes per fault, and the findings.
class Tally {
 public:
  void Add(Fault f, const QString& outcome, qint64 ms) {
    counts_[int(f)][outcome] += 1;
    ms_[int(f)] += ms;
    if (!outcomes_.contains(outcome)) outcomes_ << outcome;
  }
  void Find(const QString& what) {
    findings << what;
    std::printf("FINDING: %s\n", qPrintable(what));
    std::fflush(stdout);
  }
  void Print(const char* part) const {
    QStringList columns = outcomes_;
    columns.sort();
    std::printf("%-12s %-15s", part, "fault");
    for (const QString& c : columns) std::printf(" %12s", qPrintable(c));
    std::printf(" %10s\n", "mean s");
    for (int f = 0; f < kFaultCount; ++f) {
      if (!counts_.contains(f)) continue;
      std::printf("%-12s %-15s", "", FaultName(Fault(f)));
      int n = 0;
      for (const QString& c : columns) {
        std::printf(" %12d", counts_[f].value(c));
        n += counts_[f].value(c);
      }
      std::printf(" %10.2f\n", ms_.value(f) / 1000.0 / std::max(n, 1));
    }
  }
  QStringList findings;

 private:
  QMap<int, QMap<QString, int>> counts_;
  QMap<int, qint64> ms_;
  QStringList outcomes_;
};

// The panel's faults cleared, and plugged in again when a fault unplugged it.
void Settle(SimPanelThread& sim) {
  sim.Call([](SimPanel& p) {
    p.faults() = SimFaults{};
    p.onRequest = nullptr;
  });
}

// ---- brenta-cli ----

struct CliEnd {
  int exitCode = -1;  // -1: crashed or hung
  QByteArray err;
  long peakKb = -1;
  bool hung = false;
};

CliEnd RunCli(const QString& dir, const QStringList& args) {
  const QString rss = dir + QStringLiteral("/rss");
  QFile::remove(rss);
  QProcess p;
  p.start(QStringLiteral("/usr/bin/time"),
          QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), rss,
                      QString::fromLocal8Bit(qgetenv("BRENTA_CLI").isEmpty() ? BRENTA_CLI_PATH : qgetenv("BRENTA_CLI"))} +
              args);
  CliEnd end;
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    end.hung = true;
    return end;
  }
  end.err = p.readAllStandardError();
  QFile r(rss);
  QByteArray times;
  if (r.open(QIODevice::ReadOnly)) times = r.readAll();
  // GNU time notes a signal on its first line ("Command terminated by signal").
  const QList<QByteArray> lines = times.trimmed().split('\n');
  end.peakKb = lines.last().trimmed().toLong();
  if (p.exitStatus() == QProcess::NormalExit && !times.contains("signal")) end.exitCode = p.exitCode();
  return end;
}

// The fault of a transfer: drawn from all, or the one named by --fault.
int gOnlyFault = -1;
Fault DrawFault(QRandomGenerator& random) {
  const Fault drawn = Fault(random.bounded(kFaultCount));
  return gOnlyFault >= 0 ? Fault(gOnlyFault) : drawn;
}

void SoakCli(int transfers, quint32 seed, Tally& tally, long* firstKb, long* lastKb) {
  QTemporaryDir dir;
  qputenv("HOME", dir.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
  qputenv("BRENTA_BOOK", (dir.path() + "/book").toLocal8Bit());
  QRandomGenerator random(seed);
  SimPanelThread sim;
  const uint32_t area = wired::ModuleAddress(0);
  const int areaSize = wired::kModuleSize * 4;
  const QString file = dir.filePath(QStringLiteral("bytes"));
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < transfers; ++i) {
    const Fault fault = DrawFault(random);
    const bool write = random.bounded(2) == 0;
    const int length = random.bounded(1, 1537);
    const uint32_t at = area + uint32_t(random.bounded(areaSize - length));
    const int chunks = (length + 511) / 512;
    const QByteArray before = RandomBytes(random, length);
    const QByteArray bytes = RandomBytes(random, length);
    sim.SetMemory(at, write ? before : bytes);
    QFile::remove(file);
    if (write) {
      QFile f(file);
      if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != length) {
        tally.Find(QStringLiteral("cannot write %1").arg(file));
        return;
      }
    }
    sim.FaultsAtRequest(random.bounded(1, chunks + 1), MakeFault(fault, random));
    const QString address = QStringLiteral("0x%1").arg(at, 0, 16);
    QStringList args{QStringLiteral("--port"), sim.slavePath(), QStringLiteral("--timeout"), QStringLiteral("10")};
    if (write)
      args << QStringLiteral("write") << address << file;
    else
      args << QStringLiteral("read") << address << QString::number(length) << QStringLiteral("-o") << file;
    QElapsedTimer took;
    took.start();
    const CliEnd end = RunCli(dir.path(), args);
    const qint64 ms = took.elapsed();
    Settle(sim);
    const QByteArray panel = sim.memory(at, uint32_t(length));
    QByteArray read;
    if (!write) {
      QFile f(file);
      if (f.open(QIODevice::ReadOnly)) read = f.readAll();
    }
    const QString what = QStringLiteral("brenta-cli %1 #%2 (%3)").arg(write ? "write" : "read").arg(i).arg(FaultName(fault));
    QString outcome;
    if (end.hung) {
      outcome = QStringLiteral("hang");
      tally.Find(what + QStringLiteral(": no end in 120 s"));
    } else if (end.exitCode < 0) {
      outcome = QStringLiteral("crash");
      tally.Find(what + QStringLiteral(": crashed: ") + QString::fromLocal8Bit(end.err.right(500)));
    } else if (end.exitCode == 0) {
      const bool right = write ? panel == bytes : read == panel;
      outcome = right ? QStringLiteral("done") : QStringLiteral("FALSE done");
      if (!right) tally.Find(what + QStringLiteral(": exit 0, the bytes differ"));
    } else {
      outcome = QStringLiteral("failed %1").arg(end.exitCode);
      if (end.err.trimmed().isEmpty()) tally.Find(what + QStringLiteral(": exit %1 without a word").arg(end.exitCode));
      if (!write && !read.isEmpty() && read != panel)
        tally.Find(what + QStringLiteral(": exit %1 left a file of other bytes").arg(end.exitCode));
    }
    tally.Add(fault, outcome, ms);
    if (i < 10) *firstKb = std::max(*firstKb, end.peakKb);
    if (i >= transfers - 10) *lastKb = std::max(*lastKb, end.peakKb);
    if (!sim.isOpen() && !sim.Replug()) {
      tally.Find(QStringLiteral("the simulated panel could not be plugged in again: ") + sim.errorString());
      return;
    }
    if ((i + 1) % 100 == 0) {
      std::printf("  brenta-cli: %d transfers, %.0f s\n", i + 1, clock.elapsed() / 1000.0);
      std::fflush(stdout);
    }
  }
}

// ---- the page ----

constexpr int kPage = CBrentaDlg::kWiredPage;
constexpr int kReadButton = 1130, kWriteButton = 1129, kName = 1017, kSearch = 1001;

QByteArray PageImage() { return QByteArray(reinterpret_cast<const char*>(Images().wired), wired::kModuleSize); }

// Where the page's image and the panel differ: the first and last byte,
// how many, and how many of them the panel held before the transfer.
QString Difference(const QByteArray& image, const QByteArray& panel, const QByteArray& before) {
  int first = -1, last = -1, count = 0, old = 0;
  for (int k = 0; k < image.size(); ++k) {
    if (image[k] == panel[k]) continue;
    if (first < 0) first = k;
    last = k;
    ++count;
    if (panel[k] == before[k]) ++old;
  }
  return QStringLiteral("%1 bytes differ from %2 to %3, %4 of them as the panel held them before (page %5, panel %6)")
      .arg(count).arg(first).arg(last).arg(old)
      .arg(QString::fromLatin1(image.mid(first, last - first + 1).toHex()), QString::fromLatin1(panel.mid(first, last - first + 1).toHex()));
}

bool IsFailureText(const QString& status, bool write) {
  if (status == (write ? kSaveError : kReadError) || status == kWrongPassword) return true;
  return status.startsWith(QStringLiteral("port ")) && status.endsWith(QStringLiteral(" byl odpojen"));
}

void SoakPage(int transfers, quint32 seed, Tally& tally, long* startKb, long* endKb) {
  QRandomGenerator random(seed ^ 0x5A5A5A5Au);
  PageFixture f;
  if (!f.WaitFound(10000)) {
    tally.Find(QStringLiteral("the window did not find the simulated panel"));
    return;
  }
  // The memory at the end, also when a finding ends the soak early.
  const auto atEnd = qScopeGuard([&] { *endKb = VmRssKb(); });
  const uint32_t module = wired::ModuleAddress(0);
  const int chunks = (wired::kModuleSize + 511) / 512;
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < transfers; ++i) {
    if (i == std::min(20, transfers / 2)) *startKb = VmRssKb();
    const Fault fault = DrawFault(random);
    const bool write = random.bounded(2) == 0;
    if (write) {
      QString name;
      for (int k = random.bounded(1, 12); k > 0; --k) name += QChar(u'a' + random.bounded(26));
      f.SetText(kPage, kName, name);
    } else {
      f.sim->SetMemory(module, RandomBytes(random, wired::kModuleSize));
    }
    const QByteArray panelBefore = f.sim->memory(module, wired::kModuleSize);
    f.sim->FaultsAtRequest(random.bounded(1, chunks + 1), MakeFault(fault, random));
    f.ClearRequests();
    QElapsedTimer took;
    took.start();
    f.Click(kPage, write ? kWriteButton : kReadButton);
    const qint64 ms = took.elapsed();
    Settle(*f.sim);
    const QString status = FinalWord(f.Status());
    const QByteArray panel = f.sim->memory(module, wired::kModuleSize);
    const QByteArray image = PageImage();
    const QString what = QStringLiteral("page %1 #%2 (%3)").arg(write ? "write" : "read").arg(i).arg(FaultName(fault));
    QString outcome;
    if (status.startsWith(write ? kSaved : kRead.trimmed())) {
      outcome = image == panel ? QStringLiteral("done") : QStringLiteral("FALSE done");
      if (image != panel) tally.Find(what + QStringLiteral(": \"%1\", ").arg(status) + Difference(image, panel, panelBefore) +
                                  QStringLiteral("; requests: ") + Plan(f.Requests()).join(QStringLiteral(", ")) +
                                  QStringLiteral("; first write payload ") + QString::fromLatin1(Sent(f.Requests(), 2, 1).left(20).toHex()));
    } else if (IsFailureText(status, write)) {
      outcome = status.startsWith(QStringLiteral("port ")) ? QStringLiteral("unplugged") : QStringLiteral("failed");
      if (!write && panel != panelBefore) tally.Find(what + QStringLiteral(": a read changed the panel"));
    } else {
      outcome = QStringLiteral("other text");
      tally.Find(what + QStringLiteral(": ends with \"%1\"").arg(status));
    }
    tally.Add(fault, outcome, ms);
    if (ms > 5000)
      std::printf("  slow: %s %.1f s \"%s\": %s\n", qPrintable(what), ms / 1000.0, qPrintable(status),
                  qPrintable(Plan(f.Requests()).join(QStringLiteral(", "))));
    if (!f.sim->isOpen() || !f.dlg->link().uart().IsOpen()) {
      // Plugged in again; "?" finds it.
      if (!f.sim->isOpen() && !f.sim->Replug()) {
        tally.Find(QStringLiteral("the simulated panel could not be plugged in again"));
        return;
      }
      qputenv("BRENTA_PORTS", f.sim->slavePath().toLocal8Bit());
      // A search that misses is a finding; a second "?" lets the soak go on.
      for (int attempt = 0;; ++attempt) {
        f.ClearRequests();
        PersonClick(f.WindowCtl(kSearch));
        if (QTest::qWaitFor([&] { return f.Status() == QStringLiteral("port nalezen !"); }, 10000)) break;
        Cuart& uart = f.dlg->link().uart();
        tally.Find(what + QStringLiteral(": the panel was not found again (\"%1\", search %2; ports %3, %4 open; "
                                         "the panel had %5 requests: %6)")
                              .arg(f.Status()).arg(attempt + 1).arg(uart.portTable().join(QLatin1Char(' ')))
                              .arg(uart.IsOpen() ? uart.openPath() : QStringLiteral("none"))
                              .arg(f.Requests().size()).arg(Plan(f.Requests()).join(QStringLiteral(", "))));
        if (attempt == 1) return;
      }
    }
    if ((i + 1) % 100 == 0) {
      std::printf("  page: %d transfers, %.0f s, VmRSS %.1f MB\n", i + 1, clock.elapsed() / 1000.0,
                  VmRssKb() / 1024.0);
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int cliRuns = 1000, pageRuns = 1000;
  quint32 seed = 1;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--smoke")) {
      cliRuns = pageRuns = 20;
    } else if (i + 1 < args.size() && args[i] == QLatin1String("--cli")) {
      cliRuns = args[++i].toInt();
    } else if (i + 1 < args.size() && args[i] == QLatin1String("--page")) {
      pageRuns = args[++i].toInt();
    } else if (i + 1 < args.size() && args[i] == QLatin1String("--seed")) {
      seed = args[++i].toUInt();
    } else if (i + 1 < args.size() && args[i] == QLatin1String("--fault")) {
      const QString name = args[++i];
      for (int f = 0; f < kFaultCount; ++f)
        if (name == QLatin1String(FaultName(Fault(f)))) gOnlyFault = f;
      if (gOnlyFault < 0) {
        std::fprintf(stderr, "no fault %s\n", qPrintable(name));
        return 2;
      }
    } else {
      std::fprintf(stderr, "usage: bench_soak [--cli N] [--page N] [--seed S] [--fault NAME] [--smoke]\n");
      return 2;
    }
  }
  std::printf("soak, seed %u: %d transfers through brenta-cli, %d through the wired inputs' page\n", seed, cliRuns,
              pageRuns);
  std::fflush(stdout);
  Tally cli, page;
  long cliFirst = -1, cliLast = -1, pageStart = -1, pageEnd = -1;
  QElapsedTimer clock;
  clock.start();
  if (cliRuns > 0) SoakCli(cliRuns, seed, cli, &cliFirst, &cliLast);
  const double cliSeconds = clock.restart() / 1000.0;
  if (pageRuns > 0) SoakPage(pageRuns, seed, page, &pageStart, &pageEnd);
  const double pageSeconds = clock.elapsed() / 1000.0;

  if (cliRuns > 0) {
    cli.Print("brenta-cli");
    std::printf("brenta-cli: %.0f s; peak resident memory %.1f MB in the first 10 runs, %.1f MB in the last 10\n",
                cliSeconds, cliFirst / 1024.0, cliLast / 1024.0);
  }
  if (pageRuns > 0) {
    page.Print("page");
    std::printf("page: %.0f s; VmRSS %.1f MB after the first transfers, %.1f MB at the end\n", pageSeconds,
                pageStart / 1024.0, pageEnd / 1024.0);
  }
  QStringList findings = cli.findings + page.findings;
  // Memory that grows by more than a little over the run is a finding too.
  if (cliFirst > 0 && cliLast > cliFirst + 1024) findings << QStringLiteral("brenta-cli's peak memory grew");
  if (pageStart > 0 && pageEnd > pageStart + 4096) findings << QStringLiteral("the window's memory grew");
  std::printf("findings: %s\n", findings.isEmpty() ? "none" : qPrintable(QString::number(findings.size())));
  for (const QString& s : findings) std::printf("  %s\n", qPrintable(s));
  return findings.isEmpty() ? 0 : 1;
}
