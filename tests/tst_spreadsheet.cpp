// The lists through a real spreadsheet: brenta-cli exports every list of a
// settings file full of what spreadsheets change (phone numbers with + and
// leading zeros, formulas, Czech letters, leading zeros, an apostrophe,
// dates, amounts and truth values in texts, times of day, detector codes,
// zone lists), LibreOffice Calc opens each as a Czech or an English user's
// spreadsheet does (in columns at that language's separator, UTF-8 as the
// byte order mark tells) and saves it as such a spreadsheet saves CSV (a
// Czech one with semicolons in Windows-1250, an English one with commas in
// UTF-8), and brenta-cli imports them again into a blank file: the settings
// file comes back byte for byte. Calc runs headless with a profile of its
// own; without soffice on the machine the test is skipped (scripts/deps.sh
// installs it).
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

// A spreadsheet of one language: its separator (Calc's code of the
// character), its language (Calc's code) and the character set it saves in
// (76 UTF-8, 33 Windows-1250).
struct Spreadsheet {
  QString locale;  // brenta-cli's, so that the list comes in this language
  int separator;
  int language;
  int savedCharset;
};
Spreadsheet CzechSpreadsheet() { return {kCzechLocale, 59, 1029, 33}; }
Spreadsheet EnglishSpreadsheet() { return {kEnglishLocale, 44, 1033, 76}; }

// Calc's options: separator, text delimiter, character set (UTF-8, as the
// byte order mark tells a spreadsheet), first line, column formats (none:
// "standard"), language, then "quoted field as text" and "detect special
// numbers".
QString ImportOptions(const Spreadsheet& sheet, bool quotedAsText, bool specialNumbers) {
  return QStringLiteral("%1,34,76,1,,%2,%3,%4")
      .arg(sheet.separator)
      .arg(sheet.language)
      .arg(quotedAsText ? QStringLiteral("true") : QStringLiteral("false"),
           specialNumbers ? QStringLiteral("true") : QStringLiteral("false"));
}
// On export: separator, text delimiter, character set, first line, column
// formats, language, "quote all text cells", (unused), "save cell contents
// as shown" (otherwise as Calc writes values of their kind).
QString SaveOptions(const Spreadsheet& sheet, bool asShown) {
  return QStringLiteral("%1,34,%2,1,,%3,false,false,%4")
      .arg(sheet.separator)
      .arg(sheet.savedCharset)
      .arg(sheet.language)
      .arg(asShown ? QStringLiteral("true") : QStringLiteral("false"));
}

// Cells to set in one list: row (counted from 0) -> header -> what a
// person would type; a text is written as the export writes texts.
struct Cell {
  int row;
  QString header;
  QString text;
  bool isText = true;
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
    records[1 + c.row].cells[at] = c.isText ? SpreadsheetText(c.text, false) : c.text;
  }
  QString csv;
  for (const CsvRecord& r : records) csv += CsvLine(r.cells);
  const QList<CsvProblem> problems = ImportListCsv(list, csv.toUtf8(), image);
  for (const CsvProblem& p : problems) qWarning("%s", qPrintable(CsvProblemText(p)));
  return problems.isEmpty();
}

// A value that is no text, in the column `header`.
Cell Value(int row, const QString& header, const QString& value) { return {row, header, value, false}; }

// A settings file whose lists hold what a spreadsheet would change.
QByteArray Tricky() {
  QByteArray image(kCfgFileSize, '\0');
  const QString name = QStringLiteral("název");
  const QString number = QStringLiteral("číslo");
  const QString ring5 = QStringLiteral("modul 5 › prozvonit");
  const QString sms0 = QStringLiteral("modul 0 › sms");
  const QString activation = QStringLiteral("aktivace/deaktivace podsyst. prozvoněním");
  bool ok = SetCells(CsvList::kNumbers,
                     {{0, number, QStringLiteral("+420603218457")},
                      {1, number, QStringLiteral("00420603218457")},
                      {2, number, QStringLiteral("603218457")},
                      {3, number, QStringLiteral("+420 777 123 456")},
                      {4, number, QStringLiteral("=1+1")},
                      {5, number, QStringLiteral("112")},
                      {6, number, QStringLiteral("0")},
                      Value(0, ring5, QStringLiteral("0, 3, 5")),
                      Value(1, ring5, QStringLiteral("1, 2")),
                      Value(2, ring5, QStringLiteral("15")),
                      Value(3, ring5, QStringLiteral("0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15")),
                      Value(0, sms0, QStringLiteral("1, 10")),
                      Value(0, activation, QStringLiteral("podsystém5")),
                      Value(1, activation, QStringLiteral("všechny")),
                      Value(2, activation, QStringLiteral("neaktivní")),
                      Value(0, QStringLiteral("délka zvonění [sec]"), QStringLiteral("65535")),
                      Value(0, QStringLiteral("počet prozvonění"), QStringLiteral("255")),
                      Value(0, QStringLiteral("systémové sms"), QStringLiteral("ano"))},
                     &image);
  ok = ok && SetCells(CsvList::kUsers,
                      {{0, name, QStringLiteral("Žluťoučký kůň")},
                       {0, QStringLiteral("heslo"), QStringLiteral("0123")},
                       {1, name, QStringLiteral("=HYPERLINK(\"http://x\";\"klik\")")},
                       {1, QStringLiteral("heslo"), QStringLiteral("4711")},
                       {2, name, QStringLiteral("-Petr")},
                       {2, QStringLiteral("heslo"), QStringLiteral("0000007")},
                       {3, name, QStringLiteral("@domov")},
                       {3, QStringLiteral("heslo"), QStringLiteral("1e5")},
                       {4, name, QStringLiteral("'apostrof")},
                       {5, name, QStringLiteral("007")},
                       {6, name, QStringLiteral("May 5")},
                       {7, name, QStringLiteral("true")},
                       {8, name, QStringLiteral("PRAVDA")},
                       Value(1, QStringLiteral("podsystém"), QStringLiteral("63")),
                       Value(2, QStringLiteral("podsystém"), QStringLiteral("5"))},
                      &image);
  const QString mode = QStringLiteral("mód vstupu");
  const QString subsystem = QStringLiteral("podsystém");
  ok = ok && SetCells(CsvList::kWired,
                      {{0, name, QStringLiteral("Vchod – hlavní; dveře")},
                       {1, name, QStringLiteral("=1+1")},
                       {2, name, QStringLiteral("+1")},
                       {3, name, QStringLiteral("1.5.")},
                       {4, name, QStringLiteral("Čidlo \"kuchyň\"")},
                       {5, name, QStringLiteral("1,50")},
                       {6, name, QStringLiteral("12345678901234567890")},
                       {7, name, QStringLiteral("5. května")},
                       {8, name, QStringLiteral("10 am")},
                       {9, name, QStringLiteral("5 Kč")},
                       {10, name, QStringLiteral("$5")},
                       {11, name, QStringLiteral("Jan 2024")},
                       {0, QStringLiteral("text SMS pro PCO"), QStringLiteral("00123")},
                       {1, QStringLiteral("text SMS pro PCO"), QStringLiteral("7:30")},
                       {2, QStringLiteral("návrat ke klidu"), QStringLiteral("+420 klid")},
                       Value(0, mode, QStringLiteral("akt/deakt impulsem")),
                       Value(1, mode, QStringLiteral("změna stavu")),
                       Value(0, subsystem, QStringLiteral("63")),
                       Value(1, subsystem, QStringLiteral("všechny")),
                       Value(0, QStringLiteral("min. délka imp[0.1 sec]"), QStringLiteral("65535")),
                       Value(0, QStringLiteral("zpoždění při příchodu [sec]"), QStringLiteral("300")),
                       Value(0, QStringLiteral("popl."), QStringLiteral("ano"))},
                      &image);
  const QString code = QStringLiteral("wrl kód čidla");
  ok = ok && SetCells(CsvList::kWireless,
                      {{0, name, QStringLiteral("Okno, ložnice")},
                       {1, name, QStringLiteral("-=+")},
                       {2, name, QStringLiteral("1e5")},
                       Value(0, code, QStringLiteral("0x0000001e5")),
                       Value(1, code, QStringLiteral("0x1a2b3c4d5e")),
                       Value(2, code, QStringLiteral("0xffffffffffffffff")),
                       Value(3, code, QStringLiteral("0x100000000")),
                       Value(0, mode, QStringLiteral("deaktivace")),
                       Value(0, subsystem, QStringLiteral("všechny pods.")),
                       Value(1, subsystem, QStringLiteral("12"))},
                      &image);
  const QString from = QStringLiteral("program od [HH:MM]");
  const QString to = QStringLiteral("program do [HH:MM]");
  ok = ok && SetCells(CsvList::kSubsystems,
                      {{0, name, QStringLiteral("Dům")},
                       {1, name, QStringLiteral("0")},
                       {2, name, QStringLiteral("25 %")},
                       Value(0, from, QStringLiteral("12:00")),
                       Value(0, to, QStringLiteral("00:00")),
                       Value(1, from, QStringLiteral("00:30")),
                       Value(1, to, QStringLiteral("23:59")),
                       Value(2, from, QStringLiteral("07:05")),
                       Value(2, to, QStringLiteral("12:59")),
                       Value(3, from, QStringLiteral("13:00")),
                       Value(3, to, QStringLiteral("01:00")),
                       Value(0, QStringLiteral("program povolen"), QStringLiteral("ano")),
                       Value(0, QStringLiteral("zpoždění při odchodu [sec]"), QStringLiteral("65535"))},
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
  CliRun Cli(const QStringList& args, const QString& locale);
  QString soffice_;
  QTemporaryDir home_;
  QTemporaryDir profile_;
};

// The fixture's headers are Czech; each case sets brenta-cli's language.
void SpreadsheetTest::initTestCase() {
  SetCurrentLanguage(TextLanguage::kCzech);
  soffice_ = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice_.isEmpty()) QSKIP("soffice (LibreOffice Calc) is not installed: bash scripts/deps.sh installs it");
  QVERIFY(home_.isValid() && profile_.isValid());
}

CliRun SpreadsheetTest::Cli(const QStringList& args, const QString& locale) {
  QProcess p;
  if (!StartCli(p, home_, args, {}, locale)) return {};
  return FinishCli(p);
}

void SpreadsheetTest::throughCalc_data() {
  QTest::addColumn<bool>("czech");
  QTest::addColumn<bool>("quotedAsText");
  QTest::addColumn<bool>("specialNumbers");
  QTest::addColumn<bool>("asShown");
  for (bool czech : {true, false}) {
    const char* language = czech ? "Czech" : "English";
    QTest::addRow("%s, as the import dialog starts", language) << czech << false << false << true;
    QTest::addRow("%s, quoted fields as text", language) << czech << true << false << true;
    QTest::addRow("%s, special numbers detected", language) << czech << false << true << true;
    QTest::addRow("%s, special numbers, saved as values", language) << czech << false << true << false;
  }
}

void SpreadsheetTest::throughCalc() {
  QFETCH(bool, czech);
  QFETCH(bool, quotedAsText);
  QFETCH(bool, specialNumbers);
  QFETCH(bool, asShown);
  const Spreadsheet sheet = czech ? CzechSpreadsheet() : EnglishSpreadsheet();
  const QByteArray house = Tricky();
  QCOMPARE(house.size(), kCfgFileSize);
  QTemporaryDir work;
  QVERIFY(work.isValid());
  const QString cfg = work.filePath(QStringLiteral("house.cfg"));
  QVERIFY(WriteFileSafely(cfg, house, nullptr));

  QStringList exported;
  for (const QString& kind : CsvListNames()) {
    exported << work.filePath(kind + QStringLiteral(".csv"));
    const CliRun run =
        Cli({QStringLiteral("export"), kind, cfg, exported.last(), QStringLiteral("--with-codes")}, sheet.locale);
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
                                       .arg(kCsvFilter, ImportOptions(sheet, quotedAsText, specialNumbers)),
                                   QStringLiteral("--convert-to"),
                                   QStringLiteral("csv:%1:%2").arg(kCsvFilter, SaveOptions(sheet, asShown)),
                                   QStringLiteral("--outdir"),
                                   saved} +
                           exported);
  QVERIFY(calc.waitForFinished(300000));
  QVERIFY2(calc.exitCode() == 0, calc.readAllStandardError().constData());

  // Each list into a blank file, one after the other.
  QString now = work.filePath(QStringLiteral("blank.cfg"));
  QVERIFY(WriteFileSafely(now, QByteArray(kCfgFileSize, '\0'), nullptr));
  const TextLanguage language = czech ? TextLanguage::kCzech : TextLanguage::kEnglish;
  const auto encode = [czech](const QString& text) { return czech ? EncodeText8(text) : text.toUtf8(); };
  for (const QString& kind : CsvListNames()) {
    const QString csv = QDir(saved).filePath(kind + QStringLiteral(".csv"));
    QFile file(csv);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(csv));
    const QByteArray bytes = file.readAll();
    // Opened in columns and saved in the spreadsheet's encoding, with its
    // separator.
    const QString firstLabel = [&] {
      const LanguageScope scope(language);
      std::optional<CsvProblem> syntax;
      return ParseCsv(QString::fromUtf8(ExportListCsv(*CsvListByName(kind), house, true)), &syntax)[0].cells[0];
    }();
    QVERIFY2(bytes.startsWith(encode(firstLabel) + char(sheet.separator)), bytes.left(80).constData());
    if (kind == QStringLiteral("users")) QVERIFY(bytes.contains(encode(QStringLiteral("Žluťoučký kůň"))));
    const QString next = work.filePath(kind + QStringLiteral("-back.cfg"));
    const CliRun run = Cli({QStringLiteral("import"), kind, now, csv, QStringLiteral("-o"), next}, sheet.locale);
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
