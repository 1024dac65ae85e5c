// One panel book for two laptops, kept in step by two real Syncthing
// instances on the loopback (no discovery, relays, NAT traversal, usage or
// crash reporting, upgrades; each device's address given as
// tcp://127.0.0.1:PORT). The laptops share a book, go apart, each reads,
// writes and annotates the same two simulated panels with brenta-cli, then
// sync again: both books hold every file each made, unchanged, no conflict
// copy among them, and undo on either laptop takes back the newest write of
// both, or refuses when the panel no longer holds it.
//
// Exits 77 (skipped) when syncthing is not installed.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <map>

#include "clitest.h"
#include "link/frame.h"
#include "panel/booknotes.h"
#include "panel/cfglayout.h"
#include "panel/knownpanel.h"
#include "panel/panelbook.h"
#include "panel/writejournal.h"
#include "simthread.h"

using namespace clitest;

namespace {

// The simulated panels answer with these numbers, and the book keeps a panel's files in a folder
// named by its number.
const QByteArray kImei1 = "356938035643809";
const QByteArray kImei2 = "356938035643817";
// How long the books may take to come into step; they take seconds.
constexpr int kSyncLimitMs = 90000;

// The path found on PATH, or empty when there is none, which main takes as the reason to skip.
QString Syncthing() { return QStandardPaths::findExecutable(QStringLiteral("syncthing")); }

// Listening on port 0 makes the system pick a free port. The listener closes on return, so
// Syncthing can bind the number afterwards. 0 means failure, which Prepare turns down.
int FreePort() {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0)) return 0;
  return server.serverPort();
}

// The same seed gives the same bytes, so the checks after an undo can rebuild the expected image
// from its seed alone.
QByteArray SeededImage(quint32 seed) {
  QRandomGenerator gen(seed);
  QByteArray b(kCfgFileSize, '\0');
  for (char& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

// Counts the memory writes a panel was sent; reads and other commands do not count. It shows that
// a refused undo wrote nothing.
int Writes(const QList<SimLogEntry>& log) {
  return int(std::count_if(log.begin(), log.end(), [](const SimLogEntry& e) {
    return e.header.command == kCmdMemory && e.header.operation == kOpWrite;
  }));
}

// Every file of a book (paths under it) and its digest; Syncthing's own
// folder marker aside.
using Files = std::map<QString, QByteArray>;
// Hidden files are listed too, so a file Syncthing is still copying under a temporary hidden name
// makes the map differ until the copy is finished.
Files BookFiles(const QString& root) {
  Files out;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // Paths relative to the book let the maps of two laptops, whose books lie in different
    // folders, be compared directly.
    const QString relative = QDir(root).relativeFilePath(path);
    if (relative.startsWith(QLatin1String(".stfolder")) || relative.startsWith(QLatin1String(".stversions")))
      continue;
    QFile f(path);
    // A file that cannot be opened gets a text no 32-byte digest equals, so it counts as different
    // from what was expected instead of dropping out of the comparison.
    out[relative] = f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                                : QByteArray("unreadable");
  }
  return out;
}

// Gives names only. When a failure prints equal lists, it is the contents that differ.
QString Describe(const Files& files) {
  QStringList names;
  for (const auto& [name, digest] : files) names << name;
  return names.join(QLatin1Char('\n'));
}

// One laptop: its brenta settings and book, and its Syncthing.
struct Laptop {
  QString name;  // the computer
  QString installer;
  // Holds the book, the settings and Syncthing's own folder, and is deleted with the laptop. Being
  // declared before `syncthing` it is destroyed after it, so the process is gone before its files
  // are.
  std::unique_ptr<QTemporaryDir> home;
  QString book;
  QString syncHome;
  QString deviceId;
  QString apiKey;
  int guiPort = 0;
  int syncPort = 0;
  std::unique_ptr<QProcess> syncthing;
};

}  // namespace

class BookSyncTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void apartThenInStep();

 private:
  // Has to be done for both laptops before WriteConfig is called for either, since each
  // configuration names the device ID and port of the other.
  bool Prepare(Laptop& l, const QString& name, const QString& installer);
  bool WriteConfig(Laptop& l, const Laptop& other);
  bool Start(Laptop& l);
  void Stop(Laptop& l);
  // Waits until both books hold `expected`, each file with its digest;
  // false with what differs after kSyncLimitMs.
  bool WaitInStep(const Files& expected, QString* why);
  // The body of a REST answer, or empty on an error or timeout.
  QByteArray Get(Laptop& l, const QString& path, int timeoutMs);
  CliRun Cli(Laptop& l, const QStringList& args);
  QStringList Port(SimPanelThread& sim) const {
    return {"--port", sim.slavePath(), "--password", kPassword, "--timeout", "5"};
  }

  Laptop a_, b_;
  QNetworkAccessManager net_;
};

// Gives a laptop its folders, a Syncthing identity, an API key and two ports. False as soon as a
// step fails.
bool BookSyncTest::Prepare(Laptop& l, const QString& name, const QString& installer) {
  l.name = name;
  l.installer = installer;
  l.home = std::make_unique<QTemporaryDir>();
  if (!l.home->isValid()) return false;
  l.book = l.home->filePath(QStringLiteral("book"));
  l.syncHome = l.home->filePath(QStringLiteral("syncthing"));
  // Syncthing takes a folder as present by its marker.
  if (!QDir().mkpath(l.book + QStringLiteral("/.stfolder"))) return false;
  QProcess gen;
  // Creates the keys and a first configuration. WriteConfig later replaces that configuration but
  // takes its version number over.
  gen.start(Syncthing(), {QStringLiteral("generate"), QStringLiteral("--home=") + l.syncHome, QStringLiteral("--no-default-folder")});
  if (!gen.waitForFinished(60000) || gen.exitCode() != 0) {
    qWarning("syncthing generate: %s", gen.readAllStandardError().constData());
    return false;
  }
  QProcess id;
  id.start(Syncthing(), {QStringLiteral("serve"), QStringLiteral("--home=") + l.syncHome, QStringLiteral("--device-id")});
  if (!id.waitForFinished(60000) || id.exitCode() != 0) return false;
  // The ID is printed with a line end, which must not get into the attributes of the
  // configuration.
  l.deviceId = QString::fromLatin1(id.readAllStandardOutput().trimmed());
  l.apiKey = QStringLiteral("brenta-test-%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
  l.guiPort = FreePort();
  l.syncPort = FreePort();
  return !l.deviceId.isEmpty() && l.guiPort > 0 && l.syncPort > 0;
}

// Writes the whole configuration anew: the one shared folder, both devices with fixed loopback
// addresses, and the options that keep Syncthing off any other network.
bool BookSyncTest::WriteConfig(Laptop& l, const Laptop& other) {
  const auto device = [](const Laptop& d) {
    return QStringLiteral(
               "  <device id=\"%1\" name=\"%2\" compression=\"metadata\" introducer=\"false\" autoAcceptFolders=\"false\">\n"
               "    <address>tcp://127.0.0.1:%3</address>\n"
               "  </device>\n")
        .arg(d.deviceId, d.name)
        .arg(d.syncPort);
  };
  // The version of the configuration this Syncthing writes.
  QFile generated(l.syncHome + QStringLiteral("/config.xml"));
  if (!generated.open(QIODevice::ReadOnly)) return false;
  const QRegularExpressionMatch version =
      QRegularExpression(QStringLiteral("<configuration version=\"(\\d+)\"")).match(QString::fromUtf8(generated.readAll()));
  // Closed here because the same path is opened again below and truncated.
  generated.close();
  if (!version.hasMatch()) return false;
  // Each arg chain fills only the literal it hangs on, so the numbering starts again at %1 in
  // each. The % in unit="%" has no digit after it, so arg leaves it alone. The watcher reports
  // changes after 1 s and a lost connection is tried again each second, so the wait stays short;
  // free space limits of 0 keep a nearly full disk from stopping the sync.
  const QString xml =
      QStringLiteral("<configuration version=\"%1\">\n").arg(version.captured(1)) +
      QStringLiteral(
          "  <folder id=\"book\" label=\"book\" path=\"%1\" type=\"sendreceive\" rescanIntervalS=\"3600\"\n"
          "          fsWatcherEnabled=\"true\" fsWatcherDelayS=\"1\" ignorePerms=\"false\">\n"
          "    <filesystemType>basic</filesystemType>\n"
          "    <device id=\"%2\"></device>\n"
          "    <device id=\"%3\"></device>\n"
          "    <minDiskFree unit=\"%\">0</minDiskFree>\n"
          "  </folder>\n")
          .arg(l.book, l.deviceId, other.deviceId) +
      device(l) + device(other) +
      QStringLiteral(
          "  <gui enabled=\"true\" tls=\"false\">\n"
          "    <address>127.0.0.1:%1</address>\n"
          "    <apikey>%2</apikey>\n"
          "  </gui>\n"
          "  <options>\n"
          "    <listenAddress>tcp://127.0.0.1:%3</listenAddress>\n"
          "    <globalAnnounceEnabled>false</globalAnnounceEnabled>\n"
          "    <localAnnounceEnabled>false</localAnnounceEnabled>\n"
          "    <relaysEnabled>false</relaysEnabled>\n"
          "    <natEnabled>false</natEnabled>\n"
          "    <urAccepted>-1</urAccepted>\n"
          "    <urSeen>3</urSeen>\n"
          "    <crashReportingEnabled>false</crashReportingEnabled>\n"
          "    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>\n"
          "    <startBrowser>false</startBrowser>\n"
          "    <reconnectionIntervalS>1</reconnectionIntervalS>\n"
          "    <announceLANAddresses>false</announceLANAddresses>\n"
          "    <minHomeDiskFree unit=\"%\">0</minHomeDiskFree>\n"
          "    <setLowPriority>false</setLowPriority>\n"
          "  </options>\n"
          "</configuration>\n")
          .arg(l.guiPort)
          .arg(l.apiKey)
          .arg(l.syncPort);
  QFile f(l.syncHome + QStringLiteral("/config.xml"));
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(xml.toUtf8()) > 0;
}

// Starts Syncthing and returns only when its API answers, so that Get can be called straight away.
// False when it exits or says nothing of the kind within 30 s.
bool BookSyncTest::Start(Laptop& l) {
  l.syncthing = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("STNOUPGRADE"), QStringLiteral("1"));
  env.insert(QStringLiteral("STNODEFAULTFOLDER"), QStringLiteral("1"));
  // Keeps Syncthing away from the home folder of whoever runs the test.
  env.insert(QStringLiteral("HOME"), l.home->path());
  l.syncthing->setProcessEnvironment(env);
  // Joins both output channels, so the awaited line is found whichever it is written to.
  l.syncthing->setProcessChannelMode(QProcess::MergedChannels);
  l.syncthing->start(Syncthing(), {QStringLiteral("serve"), QStringLiteral("--home=") + l.syncHome,
                                   QStringLiteral("--no-browser"), QStringLiteral("--no-restart"),
                                   QStringLiteral("--no-upgrade")});
  if (!l.syncthing->waitForStarted(30000)) return false;
  // Up once it says its API listens.
  QByteArray said;
  // One limit for the whole start: each wait gets only what is left of the 30 s, however many
  // lines come in between.
  QElapsedTimer waited;
  waited.start();
  while (!said.contains("API listening")) {
    const int left = 30000 - int(waited.elapsed());
    if (left <= 0 || !l.syncthing->waitForReadyRead(left)) {
      qWarning("syncthing of %s did not start: %s", qPrintable(l.name), said.constData());
      return false;
    }
    // Gathered rather than looked at piece by piece, as the awaited words may be split between two
    // reads; it is also what the warning prints.
    said += l.syncthing->readAll();
  }
  // What it says from now on is not read; it must not fill the pipe.
  connect(l.syncthing.get(), &QProcess::readyRead, l.syncthing.get(), [p = l.syncthing.get()] { p->readAll(); });
  return true;
}

// Does nothing when Syncthing is not running, so it may be called after a test that already
// stopped it or never started it.
void BookSyncTest::Stop(Laptop& l) {
  if (!l.syncthing) return;
  // Asks politely first, so Syncthing can close its database, which the next Start uses again. It
  // is killed only after 20 s.
  l.syncthing->terminate();
  if (!l.syncthing->waitForFinished(20000)) {
    l.syncthing->kill();
    l.syncthing->waitForFinished(5000);
  }
  l.syncthing.reset();
}

// Sends a GET and waits for it in a local event loop, which also lets the handler set in Start
// empty Syncthing's output.
QByteArray BookSyncTest::Get(Laptop& l, const QString& path, int timeoutMs) {
  QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(l.guiPort).arg(path)));
  request.setRawHeader("X-API-Key", l.apiKey.toLatin1());
  // Makes a stalled request finish with an error, which ends the loop below. For a long poll it
  // has to be longer than the poll itself: 10 s here against 2 s.
  request.setTransferTimeout(timeoutMs);
  QNetworkReply* reply = net_.get(request);
  QEventLoop loop;
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
  reply->deleteLater();
  return body;
}

// Compares the books on disk, and uses Syncthing's events only to decide when to look again. The
// match has to be exact, so an extra file, such as a conflict copy, fails as surely as a missing
// one.
bool BookSyncTest::WaitInStep(const Files& expected, QString* why) {
  QElapsedTimer waited;
  waited.start();
  // The highest event number seen. Asking from it on makes the next poll wait for something new
  // instead of returning old events at once.
  qint64 since = 0;
  for (;;) {
    const Files inA = BookFiles(a_.book);
    const Files inB = BookFiles(b_.book);
    // Looked at before the time limit, so books that came into step during the last poll still
    // count.
    if (inA == expected && inB == expected) return true;
    if (waited.elapsed() > kSyncLimitMs) {
      *why = QStringLiteral("not in step after %1 s\nexpected:\n%2\nlaptop a:\n%3\nlaptop b:\n%4")
                 .arg(kSyncLimitMs / 1000)
                 .arg(Describe(expected), Describe(inA), Describe(inB));
      return false;
    }
    // Waits for Syncthing's next events (a long poll, at most 2 s).
    const QByteArray events =
        Get(a_, QStringLiteral("/rest/events?since=%1&timeout=2").arg(since), 10000);
    // An empty or failed answer parses to an empty array: `since` stays as it is and the loop goes
    // round again.
    for (const QJsonValue& e : QJsonDocument::fromJson(events).array())
      since = std::max<qint64>(since, e.toObject().value(QStringLiteral("id")).toInteger());
  }
}

// Runs brenta-cli as it would run on this laptop: settings, data and cache under its own home, the
// synced folder as its book, and its own machine and installer names.
CliRun BookSyncTest::Cli(Laptop& l, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  SetCliLocale(env);
  env.insert(QStringLiteral("HOME"), l.home->path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), l.home->filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), l.home->filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), l.home->filePath(QStringLiteral("cache")));
  env.insert(QStringLiteral("BRENTA_BOOK"), l.book);
  env.insert(QStringLiteral("BRENTA_MACHINE"), l.name);
  env.insert(QStringLiteral("BRENTA_INSTALLER"), l.installer);
  // These two are taken out so that a setting of the person running the test does not reach the
  // command.
  env.remove(QStringLiteral("BRENTA_PORTS"));
  env.remove(QStringLiteral("BRENTA_LOCAL_BOOK"));
  // A path where no bus listens, so the run cannot reach the desktop session's services.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
             QStringLiteral("unix:path=") + l.home->filePath(QStringLiteral("no-bus")));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(BRENTA_CLI_PATH), args);
  if (!p.waitForStarted(kRunLimitMs)) return {};
  // Gives the command an end of input, so it cannot sit waiting for an answer on stdin.
  p.closeWriteChannel();
  return FinishCli(p);
}

// Checks the exit code, with the output in the message, and that the password shows in neither
// output channel. It expands to two statements and evaluates `run` several times, so it needs a
// stored result and braces where a single statement is expected.
#define VERIFY_RUN(run, code)                                                                          \
  QVERIFY2((run).exitCode == (code), qPrintable(QStringLiteral("exit %1: %2 / %3")                     \
                                                    .arg((run).exitCode)                               \
                                                    .arg(QString::fromUtf8((run).err))                 \
                                                    .arg(QString::fromUtf8((run).out).left(2000))));   \
  QVERIFY(!(run).out.contains(kPassword.toLatin1()) && !(run).err.contains(kPassword.toLatin1()))

// A run that must succeed (run once: VERIFY_RUN names its argument often).
#define CLI_OK(...)                          \
  do {                                       \
    const CliRun ok_ = Cli(__VA_ARGS__);     \
    VERIFY_RUN(ok_, 0);                      \
  } while (0)

void BookSyncTest::initTestCase() {
  QVERIFY(QFile::exists(QStringLiteral(BRENTA_CLI_PATH)));
  QVERIFY(Prepare(a_, QStringLiteral("laptop-a"), QStringLiteral("Jana Nováková")));
  QVERIFY(Prepare(b_, QStringLiteral("laptop-b"), QStringLiteral("Petr Svoboda")));
  QVERIFY(WriteConfig(a_, b_));
  QVERIFY(WriteConfig(b_, a_));
}

// Reached also when the test returned early at a failed check, so no Syncthing is left running.
void BookSyncTest::cleanupTestCase() {
  Stop(a_);
  Stop(b_);
}

// One long case, as each part builds on what the one before left in the books and panels.
void BookSyncTest::apartThenInStep() {
  SimPanelThread p1, p2;
  QVERIFY(p1.isOpen() && p2.isOpen());
  p1.SetPassword(kPassword);
  p2.SetPassword(kPassword);
  p1.SetText(kCmdImei, kImei1);
  p2.SetText(kCmdImei, kImei2);
  // Different seeds, so that contents of one panel cannot pass for the other's.
  p1.FillFromSeed(71);
  p2.FillFromSeed(72);

  // Together: laptop a reads both panels; the notes an earlier brenta kept.
  CLI_OK(a_, Port(p1) + QStringList{"backup", "--book"});
  CLI_OK(a_, Port(p2) + QStringList{"backup", "--book"});
  {
    // Comes after the backups, since opening a file does not create the panel's folder. The block
    // ends before Syncthing starts, so the file is closed and fully written by then.
    QFile legacy(a_.book + "/" + kImei1 + "/notes.txt");
    QVERIFY(legacy.open(QIODevice::WriteOnly));
    legacy.write("name: Novákovi, Lipová 12\nklíč u souseda\n");
  }
  QVERIFY(Start(a_));
  QVERIFY(Start(b_));
  QString why;
  // Laptop b has nothing in its book yet but the marker, so this holds only once it has received
  // everything from a.
  QVERIFY2(WaitInStep(BookFiles(a_.book), &why), qPrintable(why));
  // With both stopped nothing passes between the books, and each laptop works without knowing what
  // the other did.
  Stop(a_);
  Stop(b_);

  // Apart: each laptop reads, writes and annotates both panels, one after
  // the other as the visits happened: a writes panel 1, b writes panel 1,
  // b writes panel 2, a writes panel 2.
  const auto cfg = [](Laptop& l, const QString& name, quint32 seed) {
    return WriteHomeFile(*l.home, name, SeededImage(seed));
  };
  // Each image has its own seed, so the memory of a panel tells whose write it holds. The file
  // names matter too: the output of undo is searched for them.
  const QString a1 = cfg(a_, "a1.cfg", 81), b1 = cfg(b_, "b1.cfg", 82), b2 = cfg(b_, "b2.cfg", 83),
                a2 = cfg(a_, "a2.cfg", 84);
  CLI_OK(a_, Port(p1) + QStringList{"restore", a1});
  CLI_OK(a_, QStringList{"book", "note", kImei1, "siréna v garáži vyměněna"});
  // Panel 1 holds a's image at this point, so taking back this write has to bring a1 back, though
  // b's book does not know of a's write yet.
  CLI_OK(b_, Port(p1) + QStringList{"restore", b1});
  CLI_OK(b_, QStringList{"book", "note", kImei1, "zákazník chce druhou klávesnici"});
  CLI_OK(b_, QStringList{"book", "name", kImei1, "Novákovi, Lipová 12, Brno"});
  CLI_OK(b_, Port(p2) + QStringList{"restore", b2});
  // Panel 2 holds b's image now, and a reads it before writing its own. Taking back a2 therefore
  // has to give b2.
  CLI_OK(a_, Port(p2) + QStringList{"backup", "--book"});
  CLI_OK(a_, Port(p2) + QStringList{"restore", a2});

  // Then in step again: every file of both, each as its laptop made it.
  Files expected = BookFiles(a_.book);
  const Files fromB = BookFiles(b_.book);
  for (const auto& [name, digest] : fromB) {
    const auto there = expected.find(name);
    // A path may be in both books only with the same contents, as the files shared earlier are.
    // Two different files under one path would become a conflict, so this stops before the sync
    // starts.
    QVERIFY2(there == expected.end() || there->second == digest,
             qPrintable(QStringLiteral("both laptops made %1, differently").arg(name)));
    expected[name] = digest;
  }
  QVERIFY(Start(a_));
  QVERIFY(Start(b_));
  QVERIFY2(WaitInStep(expected, &why), qPrintable(why));
  // Both books were just found equal to `expected`, so looking through its names covers both.
  for (const auto& [name, digest] : expected) QVERIFY2(!name.contains("sync-conflict"), qPrintable(name));

  // Both notes, the earlier notes file first of all, and the newest name.
  for (Laptop* l : {&a_, &b_}) {
    const CliRun notes = Cli(*l, {"book", "notes", kImei1});
    VERIFY_RUN(notes, 0);
    const QString out = QString::fromUtf8(notes.out);
    const qsizetype fromB1 = out.indexOf("zákazník chce druhou klávesnici");
    const qsizetype fromA1 = out.indexOf("siréna v garáži vyměněna");
    const qsizetype legacy = out.indexOf("klíč u souseda");
    // The listing goes from newest to oldest: b's note, a's note, then the old file. A text not
    // found gives -1, which fails one of these comparisons, so the order check also proves that
    // all three are there.
    QVERIFY2(fromB1 >= 0 && fromA1 > fromB1 && legacy > fromA1, qPrintable(out));
    QVERIFY2(out.contains("Petr Svoboda\tlaptop-b") && out.contains("Jana Nováková\tlaptop-a"), qPrintable(out));
    // The old notes file gives a name without the town; the one b set later has to win on both
    // laptops.
    QCOMPARE(PanelName(l->book, kImei1), QStringLiteral("Novákovi, Lipová 12, Brno"));
    const CliRun log = Cli(*l, {"book", "log", kImei1});
    VERIFY_RUN(log, 0);
    const QList<QByteArray> lines = log.out.trimmed().split('\n');
    // Six commands concerned panel 1: a's backup, restore and note, and b's restore, note and
    // name. Setting the name was the last of them, so it has to stand in the first line.
    QVERIFY2(lines.size() >= 6, log.out.constData());
    QVERIFY2(lines[0].contains("\tname\tPetr Svoboda\tlaptop-b\t"), log.out.constData());
  }

  // Undo on laptop a takes back b's write of panel 1, the newest of both;
  // but not while the panel holds something else there.
  const uint32_t wired = kCfgSlices[kCfgWired].panelAddress;
  // Kept so that the panel can be put back as b's write left it after the refusal has been tried.
  const QByteArray held = p1.memory(wired, 4);
  p1.SetMemory(wired, QByteArray("\x01\x02\x03\x04", 4));
  // Clears what earlier runs sent, so that the count below covers only this undo.
  p1.ClearLog();
  CliRun run = Cli(a_, Port(p1) + QStringList{"undo"});
  VERIFY_RUN(run, 1);
  QCOMPARE(Writes(p1.log()), 0);
  // The message names b's file, so a has learned of that write through the synced book alone.
  QVERIFY2(run.err.contains("b1.cfg"), run.err.constData());
  p1.SetMemory(wired, held);
  // The same command as before; only the four bytes put back make the difference between refusing
  // and undoing.
  run = Cli(a_, Port(p1) + QStringList{"undo"});
  VERIFY_RUN(run, 0);
  QVERIFY2(run.out.contains("b1.cfg"), run.out.constData());
  // What panel 1 held before b's write: a's image, rebuilt from seed 81 and passed through
  // AsWritten for comparison with the panel's memory.
  const QByteArray a1Image = AsWritten(SeededImage(81));
  // The wired block lies at one address in the panel and at another offset in the file, so each
  // side uses its own. The first 512 bytes are compared.
  QCOMPARE(p1.memory(wired, 512), a1Image.mid(kCfgSlices[kCfgWired].fileOffset, 512));

  // Undo on laptop b takes back a's write of panel 2.
  run = Cli(b_, Port(p2) + QStringList{"undo"});
  VERIFY_RUN(run, 0);
  QVERIFY2(run.out.contains("a2.cfg"), run.out.constData());
  // Seed 83 is b2, which panel 2 held when a wrote over it.
  const QByteArray b2Image = AsWritten(SeededImage(83));
  QCOMPARE(p2.memory(wired, 512), b2Image.mid(kCfgSlices[kCfgWired].fileOffset, 512));

  // No file of either was replaced: what each laptop made is still there,
  // unchanged, on both.
  for (Laptop* l : {&a_, &b_}) {
    // Looks for each expected file instead of comparing whole books, as the undo runs may have
    // added files of their own.
    const Files now = BookFiles(l->book);
    for (const auto& [name, digest] : expected) {
      const auto there = now.find(name);
      QVERIFY2(there != now.end() && there->second == digest, qPrintable(l->name + ": " + name));
    }
  }
}

// Written out instead of a QTest macro, so that it can leave with the skip code before any test
// runs. The application object has to exist first for the event loops and processes of the test.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (Syncthing().isEmpty()) {
    std::fprintf(stderr, "syncthing is not installed: skipped\n");
    return 77;
  }
  BookSyncTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_book_sync.moc"
