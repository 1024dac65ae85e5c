// The printed report of a settings file (report/configreport.h) and
// brenta-cli report: what the tables hold (labels, values, keypad codes
// masked, blank rows left out) and the PDF the command writes.
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "cliargs.h"
#include "clitest.h"
#include "cfgimage.h"
#include "panel/cfglayout.h"
#include "panel/fields.h"
#include "panel/fieldtext.h"
#include "report/configreport.h"

using namespace clitest;

namespace {

using cfgimage::Put;

// A small configuration: a few named inputs, a number, two users.
QByteArray Crafted() {
  QByteArray image(kCfgFileSize, '\0');
  Put(image, kMemWired, "name", 3, 5, QByteArray("Vchod\0", 6));
  Put(image, kMemWireless, "name", 1, 2, QByteArray("Okno\0", 5));
  Put(image, kMemNumbers, "number", 0, 1, QByteArray("+420777123456\0", 14));
  Put(image, kMemNumbers, "ringZones", 5, 1, QByteArray("\x09\x00", 2));
  Put(image, kMemKeypad, "name", 1, 0, QByteArray("Jana\0", 5));
  Put(image, kMemKeypad, "code", 1, 0, QByteArray("4711\0", 5));
  // A user with a code and no name is listed too.
  Put(image, kMemKeypad, "code", 0, 3, QByteArray("9090\0", 5));
  Put(image, kMemSubsystems, "name", 0, 2, QByteArray("Gar\xe1\x9e\0", 6));
  return image;
}

const ReportTable* TableWith(const QList<ReportSection>& sections, const QString& section, const QString& column) {
  for (const ReportSection& s : sections)
    if (s.title == section)
      for (const ReportTable& t : s.tables)
        if (t.header.contains(column)) return &t;
  return nullptr;
}

}  // namespace

class ConfigReportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void rows_data();
  void rows();
  void codesMasked();
  void longTablesGoOn();
  void cli();

 private:
  CliRun Run(const QStringList& args);
  QTemporaryDir home_;
};

void ConfigReportTest::initTestCase() { QVERIFY(home_.isValid()); }

CliRun ConfigReportTest::Run(const QStringList& args) {
  QProcess p;
  if (!StartCli(p, home_, args)) return {};
  return FinishCli(p);
}

void ConfigReportTest::rows_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<QString>("column");    // a column of the table
  QTest::addColumn<QStringList>("rows");  // column 0 and that column of every row listed

  QTest::newRow("wired") << int(kMemWired) << QStringLiteral("název")
                         << QStringList{QStringLiteral("modul 3 › vstup 5"), QStringLiteral("Vchod")};
  QTest::newRow("wireless") << int(kMemWireless) << QStringLiteral("název")
                            << QStringList{QStringLiteral("bezdrátové 16 – 31 › vstup 2"), QStringLiteral("Okno")};
  QTest::newRow("numbers") << int(kMemNumbers) << FieldLabel(*FindField(kMemNumbers, "number"))
                           << QStringList{QStringLiteral("číslo 2"), QStringLiteral("+420777123456")};
  QTest::newRow("zones by module") << int(kMemNumbers) << QStringLiteral("modul 5")
                                   << QStringList{QStringLiteral("číslo 2"), QStringLiteral("0, 3")};
  QTest::newRow("users") << int(kMemKeypad) << QStringLiteral("název")
                         << QStringList{QStringLiteral("uživatel 4"), QString(), QStringLiteral("uživatel 17"),
                                        QStringLiteral("Jana")};
  // Subsystem 0 is blank, but the listed inputs, users and number name it.
  QTest::newRow("subsystems") << int(kMemSubsystems) << QStringLiteral("název")
                              << QStringList{QStringLiteral("podsystém 0"), QString(), QStringLiteral("podsystém 2"),
                                             QStringLiteral("Garáž")};
}

void ConfigReportTest::rows() {
  QFETCH(int, block);
  QFETCH(QString, column);
  QFETCH(QStringList, rows);
  const QList<ReportSection> sections = ReportSections(Crafted());
  QCOMPARE(sections.size(), kFieldBlockCount);
  const ReportTable* t = TableWith(sections, PageLabel(MemBlockId(block)), column);
  QVERIFY(t);
  const qsizetype c = t->header.indexOf(column);
  QStringList got;
  for (const QStringList& row : t->rows) {
    QCOMPARE(row.size(), t->header.size());
    got << row[0] << row[c];
  }
  QCOMPARE(got, rows);
  // The row column is not named like a field of the table.
  QCOMPARE(t->header.count(t->header[0]), 1);
}

void ConfigReportTest::codesMasked() {
  const QList<ReportSection> sections = ReportSections(Crafted());
  for (const ReportSection& s : sections)
    for (const ReportTable& t : s.tables)
      for (const QStringList& row : t.rows)
        for (const QString& cell : row) QVERIFY2(!cell.contains(QLatin1String("4711")) && !cell.contains(QLatin1String("9090")), qPrintable(cell));
  const ReportTable* users = TableWith(sections, PageLabel(kMemKeypad), FieldLabel(*FindField(kMemKeypad, "code")));
  QVERIFY(users);
  QCOMPARE(users->rows.last().last(), MaskedText());
}

// A full configuration: every section's tables go on over pages; the
// crafted one has the title page and one page a section.
void ConfigReportTest::longTablesGoOn() {
  int pages = 0;
  ReportFacts facts;
  facts.file = QStringLiteral("crafted.cfg");
  facts.printed = QDate(2026, 12, 15);
  QByteArray pdf = ConfigReportPdf(Crafted(), facts, ReportRows::kInUse, &pages);
  QVERIFY(pdf.startsWith("%PDF"));
  QCOMPARE(pages, 1 + kFieldBlockCount);
  QByteArray full(kCfgFileSize, '\0');
  QRandomGenerator random(7);
  for (char& ch : full) ch = char(random.bounded(256));
  facts.file = QStringLiteral("full.cfg");
  pdf = ConfigReportPdf(full, facts, ReportRows::kInUse, &pages);
  QVERIFY(pdf.startsWith("%PDF"));
  QVERIFY2(pages > 4 * kFieldBlockCount, qPrintable(QString::number(pages)));
}

void ConfigReportTest::cli() {
  const QString cfg = home_.filePath(QStringLiteral("crafted.cfg"));
  QFile f(cfg);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(Crafted());
  f.close();
  const QString pdf = home_.filePath(QStringLiteral("crafted.pdf"));
  CliRun run = Run({QStringLiteral("report"), cfg, pdf});
  QVERIFY2(run.exitCode == int(kExitDone), run.err.constData());
  QFile out(pdf);
  QVERIFY(out.open(QIODevice::ReadOnly));
  QVERIFY(out.readAll().startsWith("%PDF"));
  // Not a settings file: no PDF.
  const QString none = home_.filePath(QStringLiteral("none.pdf"));
  run = Run({QStringLiteral("report"), pdf, none});
  QCOMPARE(run.exitCode, int(kExitUsage));
  QVERIFY(!QFile::exists(none));
  QCOMPARE(Run({QStringLiteral("report"), cfg}).exitCode, int(kExitUsage));
}

QTEST_MAIN(ConfigReportTest)
#include "tst_configreport.moc"
