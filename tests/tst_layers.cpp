// The source tree's floors: each directory includes only from its own floor
// and the floors below it (link, then panel, then pages, then app; the
// report stands on panel; brenta-cli on link, panel and report; the
// simulated panel on link and panel).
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

}  // namespace

class LayersTest : public QObject {
  Q_OBJECT
 private slots:
  void floors_data();
  void floors();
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

QTEST_GUILESS_MAIN(LayersTest)
#include "tst_layers.moc"
