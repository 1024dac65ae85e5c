// The source tree's floors: each directory includes only from its own floor
// and the floors below it (link, then panel, then pages, then app; the
// report stands on panel; brenta-cli on link, panel and report; the
// simulated panel on link and panel). What differs between Linux and
// Windows is on the ground floor only, in pairs of files (name_unix.cpp,
// name_win.cpp): the program builds for both.
#include <QtTest>

namespace {

// Project headers `file` includes, as "dir/name.h" (headers of its own
// directory without a folder as "./name.h").
QStringList ProjectIncludes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  static const QRegularExpression re(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
  QStringList includes;
  while (!file.atEnd()) {
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(file.readLine()));
    if (!m.hasMatch()) continue;
    const QString name = m.captured(1);
    includes << (name.contains('/') ? name : QStringLiteral("./") + name);
  }
  return includes;
}

// The system headers `file` includes (<unistd.h>, <sys/stat.h>, <windows.h>,
// ...): those of one system, not the C++ standard's or Qt's.
QStringList SystemIncludes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  static const QRegularExpression re(QStringLiteral("^\\s*#\\s*include\\s*<([^>]+)>"));
  static const QStringList kOneSystem = {"unistd.h", "termios.h", "fcntl.h", "grp.h", "pwd.h", "poll.h", "pty.h",
                                         "dirent.h", "dlfcn.h", "spawn.h", "windows.h", "io.h", "winsock2.h"};
  QStringList includes;
  while (!file.atEnd()) {
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(file.readLine()));
    if (!m.hasMatch()) continue;
    const QString name = m.captured(1).toLower();
    if (kOneSystem.contains(name) || name.startsWith(QLatin1String("sys/"))) includes << name;
  }
  return includes;
}

bool IsSystemFile(const QString& name) {
  return name.endsWith(QLatin1String("_unix.cpp")) || name.endsWith(QLatin1String("_win.cpp"));
}

}  // namespace

class LayersTest : public QObject {
  Q_OBJECT
 private slots:
  void floors_data();
  void floors();
  void systemCallsOnTheGroundFloor_data();
  void systemCallsOnTheGroundFloor();
  void systemFilesInPairs();
};

void LayersTest::floors_data() {
  QTest::addColumn<QString>("dir");
  QTest::addColumn<QStringList>("allowed");  // folders it may include from; "." its own
  QTest::newRow("link") << "src/link" << QStringList{"link"};
  QTest::newRow("panel") << "src/panel" << QStringList{"link", "panel"};
  QTest::newRow("pages") << "src/pages" << QStringList{"link", "panel", "pages"};
  QTest::newRow("report") << "src/report" << QStringList{"link", "panel", "report"};
  QTest::newRow("app") << "src/app" << QStringList{"link", "panel", "pages", "report", "app"};
  QTest::newRow("cli") << "cli" << QStringList{".", "link", "panel", "report"};
  QTest::newRow("sim") << "sim" << QStringList{".", "link", "panel"};
}

void LayersTest::floors() {
  QFETCH(QString, dir);
  QFETCH(QStringList, allowed);
  const QDir root(QStringLiteral(BRENTA_SOURCE_DIR "/") + dir);
  const QStringList files = root.entryList({"*.h", "*.cpp"}, QDir::Files);
  QVERIFY2(!files.isEmpty(), qPrintable(root.path()));
  for (const QString& name : files)
    for (const QString& include : ProjectIncludes(root.filePath(name))) {
      const QString floor = include.section('/', 0, 0);
      QVERIFY2(allowed.contains(floor), qPrintable(dir + '/' + name + " includes " + include));
    }
}

void LayersTest::systemCallsOnTheGroundFloor_data() {
  QTest::addColumn<QString>("dir");
  QTest::addColumn<bool>("ground");  // may hold a pair of system files
  QTest::newRow("link") << "src/link" << true;
  QTest::newRow("panel") << "src/panel" << false;
  QTest::newRow("pages") << "src/pages" << false;
  QTest::newRow("report") << "src/report" << false;
  QTest::newRow("app") << "src/app" << false;
  QTest::newRow("cli") << "cli" << false;
}

// A system's own header outside the ground floor's system files breaks the
// build for the other system.
void LayersTest::systemCallsOnTheGroundFloor() {
  QFETCH(QString, dir);
  QFETCH(bool, ground);
  const QDir root(QStringLiteral(BRENTA_SOURCE_DIR "/") + dir);
  const QStringList files = root.entryList({"*.h", "*.cpp"}, QDir::Files);
  QVERIFY2(!files.isEmpty(), qPrintable(root.path()));
  for (const QString& name : files) {
    if (!ground) QVERIFY2(!IsSystemFile(name), qPrintable(dir + '/' + name + " is a system file above the ground floor"));
    if (IsSystemFile(name)) continue;
    const QStringList found = SystemIncludes(root.filePath(name));
    QVERIFY2(found.isEmpty(), qPrintable(dir + '/' + name + " includes <" + found.join("> <") + '>'));
  }
}

// Each system file has its partner for the other system.
void LayersTest::systemFilesInPairs() {
  const QDir link(QStringLiteral(BRENTA_SOURCE_DIR "/src/link"));
  const QStringList unixFiles = link.entryList({"*_unix.cpp"}, QDir::Files);
  const QStringList winFiles = link.entryList({"*_win.cpp"}, QDir::Files);
  QVERIFY(!unixFiles.isEmpty());
  for (const QString& name : unixFiles) {
    const QString partner = QString(name).replace(QLatin1String("_unix.cpp"), QLatin1String("_win.cpp"));
    QVERIFY2(winFiles.contains(partner), qPrintable(name + " has no " + partner));
  }
  for (const QString& name : winFiles) {
    const QString partner = QString(name).replace(QLatin1String("_win.cpp"), QLatin1String("_unix.cpp"));
    QVERIFY2(unixFiles.contains(partner), qPrintable(name + " has no " + partner));
  }
}

QTEST_GUILESS_MAIN(LayersTest)
#include "tst_layers.moc"
