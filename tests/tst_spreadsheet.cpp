// The lists through a real spreadsheet: brenta-cli exports every list of a
// settings file full of what spreadsheets change (phone numbers with + and
// leading zeros, formulas, Czech letters, leading zeros, an apostrophe),
// LibreOffice Calc opens each as a Czech user would and saves it as a
// Czech spreadsheet saves CSV (semicolons, Windows-1250), and brenta-cli
// imports them again into a blank file: the settings file comes back byte
// for byte. Calc runs headless with a profile of its own; without soffice
// on the machine the test is skipped (scripts/deps.sh installs it).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "cliargs.h"
#include "clitest.h"
#include "link/safefile.h"
#include "panel/cfgdiff.h"
#include "panel/cfglayout.h"
#include "panel/csvlists.h"
#include "panel/language.h"
#include "panel/text8.h"

using namespace clitest;

namespace {

// Calc's text import and export filter.
const QString kCsvFilter = QStringLiteral("Text - txt - csv (StarCalc)");
// Its options: separator, text delimiter, character set (76 UTF-8, 33
// Windows-1250), first line, column formats (none: "standard"), language
// (1029 Czech), then on import "quoted field as text" and "detect special
// numbers", on export "quote all text cells", (unused), "save cell contents
// as shown".
QString ImportOptions(bool quotedAsText, bool specialNumbers) {
  return QStringLiteral("44,34,76,1,,1029,%1,%2")
      .arg(quotedAsText ? QStringLiteral("true") : QStringLiteral("false"),
           specialNumbers ? QStringLiteral("true") : QStringLiteral("false"));
}
const QString kSaveOptions = QStringLiteral("59,34,33,1,,1029,false,false,true");

// Cells to set in one list: row (counted from 0) -> header -> text.
struct Cell {
  int row;
  QString header;
  QString text;
};

// `cells` written into the list of `image` through the import, as a person
// would type them into the list.
bool SetCells(CsvList list, const QList<Cell>& cells, QByteArray* image) {
  std::optional<CsvProblem> syntax;
  QList<CsvRecord> records = ParseCsv(QString::fromUtf8(ExportListCsv(list, *image, true)), &syntax);
  const QStringList header = records[0].cells;
  for (const Cell& c : cells) {
    const qsizetype at = header.indexOf(c.header);
    if (at < 0) {
      qWarning("no column %s", qPrintable(c.header));
      return false;
    }
    records[1 + c.row].cells[at] = SpreadsheetText(c.text, false);
  }
  QString csv;
  for (const CsvRecord& r : records) csv += CsvLine(r.cells);
  const QList<CsvProblem> problems = ImportListCsv(list, csv.toUtf8(), image);
  for (const CsvProblem& p : problems) qWarning("%s", qPrintable(CsvProblemText(p)));
  return problems.isEmpty();
}

// A settings file whose lists hold what a spreadsheet would change.
QByteArray Tricky() {
  QByteArray image(kCfgFileSize, '\0');
  const QString name = QStringLiteral("název");
  const QString number = QStringLiteral("číslo");
  bool ok = SetCells(CsvList::kNumbers,
                     {{0, number, QStringLiteral("+420603218457")},
                      {1, number, QStringLiteral("00420603218457")},
                      {2, number, QStringLiteral("603218457")},
                      {3, number, QStringLiteral("+420 777 123 456")},
                      {4, number, QStringLiteral("=1+1")},
                      {5, number, QStringLiteral("112")}},
                     &image);
  ok = ok && SetCells(CsvList::kUsers,
                      {{0, name, QStringLiteral("Žluťoučký kůň")},
                       {0, QStringLiteral("heslo"), QStringLiteral("0123")},
                       {1, name, QStringLiteral("=HYPERLINK(\"http://x\";\"klik\")")},
                       {1, QStringLiteral("heslo"), QStringLiteral("4711")},
                       {2, name, QStringLiteral("-Petr")},
                       {2, QStringLiteral("heslo"), QStringLiteral("0000007")},
                       {3, name, QStringLiteral("@domov")},
                       {4, name, QStringLiteral("'apostrof")},
                       {5, name, QStringLiteral("007")}},
                      &image);
  ok = ok && SetCells(CsvList::kWired,
                      {{0, name, QStringLiteral("Vchod – hlavní; dveře")},
                       {1, name, QStringLiteral("=1+1")},
                       {2, name, QStringLiteral("+1")},
                       {3, name, QStringLiteral("1.5.")},
                       {4, name, QStringLiteral("Čidlo \"kuchyň\"")},
                       {5, name, QStringLiteral("1,50")},
                       {6, name, QStringLiteral("12345678901234567890")},
                       {0, QStringLiteral("text SMS pro PCO"), QStringLiteral("00123")},
                       {1, QStringLiteral("text SMS pro PCO"), QStringLiteral("7:30")},
                       {2, QStringLiteral("návrat ke klidu"), QStringLiteral("+420 klid")}},
                      &image);
  ok = ok && SetCells(CsvList::kWireless,
                      {{0, name, QStringLiteral("Okno, ložnice")},
                       {1, name, QStringLiteral("-=+")},
                       {2, name, QStringLiteral("1e5")}},
                      &image);
  ok = ok && SetCells(CsvList::kSubsystems,
                      {{0, name, QStringLiteral("Dům")}, {1, name, QStringLiteral("0")}, {2, name, QStringLiteral("25 %")}},
                      &image);
  return ok ? image : QByteArray();
}

QString DiffText(const QByteArray& a, const QByteArray& b) {
  QStringList lines;
  for (const FieldDifference& d : Differences(a, b, DiffOptions{true}))
    lines << d.label + QStringLiteral(": ") + d.textA + QStringLiteral(" → ") + d.textB;
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

class SpreadsheetTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void throughCalc_data();
  void throughCalc();

 private:
  CliRun Cli(const QStringList& args);
  QString soffice_;
  QTemporaryDir home_;
  QTemporaryDir profile_;
};

// A Czech spreadsheet: the lists' headers are Czech, in this process and in
// brenta-cli.
void SpreadsheetTest::initTestCase() {
  SetCurrentLanguage(TextLanguage::kCzech);
  soffice_ = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice_.isEmpty()) QSKIP("soffice (LibreOffice Calc) is not installed: bash scripts/deps.sh installs it");
  QVERIFY(home_.isValid() && profile_.isValid());
}

CliRun SpreadsheetTest::Cli(const QStringList& args) {
  QProcess p;
  if (!StartCli(p, home_, args, {}, kCzechLocale)) return {};
  return FinishCli(p);
}

void SpreadsheetTest::throughCalc_data() {
  QTest::addColumn<bool>("quotedAsText");
  QTest::addColumn<bool>("specialNumbers");
  QTest::newRow("as the import dialog starts") << false << false;
  QTest::newRow("quoted fields as text") << true << false;
  QTest::newRow("special numbers detected") << false << true;
}

void SpreadsheetTest::throughCalc() {
  QFETCH(bool, quotedAsText);
  QFETCH(bool, specialNumbers);
  const QByteArray house = Tricky();
  QCOMPARE(house.size(), kCfgFileSize);
  QTemporaryDir work;
  QVERIFY(work.isValid());
  const QString cfg = work.filePath(QStringLiteral("house.cfg"));
  QVERIFY(WriteFileSafely(cfg, house, nullptr));

  QStringList exported;
  for (const QString& kind : CsvListNames()) {
    exported << work.filePath(kind + QStringLiteral(".csv"));
    const CliRun run = Cli({QStringLiteral("export"), kind, cfg, exported.last(), QStringLiteral("--with-codes")});
    QVERIFY2(run.exitCode == int(kExitDone), run.err.constData());
  }

  // One Calc run opens and saves them all.
  const QString saved = work.filePath(QStringLiteral("calc"));
  QProcess calc;
  calc.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  calc.start(soffice_, QStringList{QStringLiteral("-env:UserInstallation=") +
                                       QUrl::fromLocalFile(profile_.path()).toString(),
                                   QStringLiteral("--headless"),
                                   QStringLiteral("--infilter=%1:%2")
                                       .arg(kCsvFilter, ImportOptions(quotedAsText, specialNumbers)),
                                   QStringLiteral("--convert-to"),
                                   QStringLiteral("csv:%1:%2").arg(kCsvFilter, kSaveOptions),
                                   QStringLiteral("--outdir"),
                                   saved} +
                           exported);
  QVERIFY(calc.waitForFinished(300000));
  QVERIFY2(calc.exitCode() == 0, calc.readAllStandardError().constData());

  // Each list into a blank file, one after the other.
  QString now = work.filePath(QStringLiteral("blank.cfg"));
  QVERIFY(WriteFileSafely(now, QByteArray(kCfgFileSize, '\0'), nullptr));
  for (const QString& kind : CsvListNames()) {
    const QString csv = QDir(saved).filePath(kind + QStringLiteral(".csv"));
    QFile file(csv);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(csv));
    const QByteArray bytes = file.readAll();
    // Saved as a Czech spreadsheet saves: semicolons, Windows-1250.
    const QString firstLabel = QString::fromUtf8(ExportListCsv(*CsvListByName(kind), house, true)).section(',', 0, 0);
    QVERIFY2(bytes.startsWith(EncodeText8(firstLabel) + ';'), bytes.left(80).constData());
    if (kind == QStringLiteral("users")) QVERIFY(bytes.contains(EncodeText8(QStringLiteral("Žluťoučký kůň"))));
    const QString next = work.filePath(kind + QStringLiteral("-back.cfg"));
    const CliRun run = Cli({QStringLiteral("import"), kind, now, csv, QStringLiteral("-o"), next});
    QVERIFY2(run.exitCode == int(kExitDone), run.err.constData());
    now = next;
  }
  QFile back(now);
  QVERIFY(back.open(QIODevice::ReadOnly));
  const QByteArray result = back.readAll();
  QVERIFY2(result == house, qPrintable(DiffText(house, result)));
}

QTEST_GUILESS_MAIN(SpreadsheetTest)
#include "tst_spreadsheet.moc"
