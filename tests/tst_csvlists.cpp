// The lists of a settings file as CSV (panel/csvlists.h) and brenta-cli
// export / import: an exported list imports back to the same bytes, a list
// saved by a spreadsheet imports, and every row that cannot be taken is
// reported with its line while the settings stay as they were.
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstring>
#include <QTemporaryDir>
#include <QTest>

#include "cliargs.h"
#include "clitest.h"
#include "panel/cfglayout.h"
#include "panel/csvlists.h"
#include "panel/fields.h"
#include "panel/fieldtext.h"
#include "panel/language.h"

using namespace clitest;

Q_DECLARE_METATYPE(CsvList)
Q_DECLARE_METATYPE(TextLanguage)

namespace {

// Every byte of the file set, texts full of odd bytes included: an export
// must carry whatever a panel holds.
QByteArray NoisySettings() {
  QByteArray image(kCfgFileSize, '\0');
  QRandomGenerator random(20261215);
  for (char& c : image) c = char(random.bounded(256));
  return image;
}

const uint8_t* At(const QByteArray& image, MemBlockId block, const char* field, int unit, int row) {
  const Field* f = FindField(block, field);
  if (f == nullptr) return nullptr;
  return reinterpret_cast<const uint8_t*>(image.constData()) + memmap::kBlocks[block].fileOffset +
         FieldsOf(block).OffsetOf(*f, unit, row);
}

QString Value(const QByteArray& image, MemBlockId block, const char* field, int unit, int row) {
  const Field* f = FindField(block, field);
  if (f == nullptr) return QStringLiteral("(no field %1)").arg(QLatin1String(field));
  return ValueText(*f, At(image, block, field, unit, row), row, false);
}

QString Problems(const QList<CsvProblem>& problems) {
  QStringList lines;
  for (const CsvProblem& p : problems) lines << CsvProblemText(p);
  return lines.join(QLatin1Char('\n'));
}

void AddLists() {
  QTest::addColumn<CsvList>("list");
  for (const QString& name : CsvListNames()) QTest::newRow(qPrintable(name)) << *CsvListByName(name);
}

}  // namespace

class CsvListsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void roundTrip_data();
  void roundTrip();
  void codesOnlyWhenAsked();
  void forSpreadsheets_data();
  void forSpreadsheets();
  void spreadsheet();
  void badRows_data();
  void badRows();
  void cli_data();
  void cli();
  void cliBadRowsWriteNothing();

 private:
  QString File(const QString& name, const QByteArray& bytes);
  CliRun Run(const QStringList& args);
  QTemporaryDir home_;
};

// The lists and reasons here are Czech, in this process and in brenta-cli.
void CsvListsTest::initTestCase() {
  SetCurrentLanguage(TextLanguage::kCzech);
  QVERIFY(home_.isValid());
}

QString CsvListsTest::File(const QString& name, const QByteArray& bytes) {
  const QString path = home_.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
  return path;
}

CliRun CsvListsTest::Run(const QStringList& args) {
  QProcess p;
  if (!StartCli(p, home_, args, {}, kCzechLocale)) return {};
  return FinishCli(p);
}

void CsvListsTest::roundTrip_data() {
  QTest::addColumn<CsvList>("list");
  QTest::addColumn<TextLanguage>("written");   // the language of the export
  QTest::addColumn<TextLanguage>("readBack");  // the language of the import
  const auto cs = TextLanguage::kCzech, en = TextLanguage::kEnglish;
  for (const QString& name : CsvListNames())
    for (auto [written, readBack] : {std::pair{cs, cs}, {en, en}, {en, cs}, {cs, en}})
      QTest::addRow("%s %s to %s", qPrintable(name), qPrintable(LanguageCode(written)), qPrintable(LanguageCode(readBack)))
          << *CsvListByName(name) << written << readBack;
}

// Export, then import into a blank file and into the file itself: the
// list's bytes come back, every other byte stays, whichever language the
// list was written in.
void CsvListsTest::roundTrip() {
  QFETCH(CsvList, list);
  QFETCH(TextLanguage, written);
  QFETCH(TextLanguage, readBack);
  const QByteArray image = NoisySettings();
  QByteArray csv;
  {
    const LanguageScope scope(written);
    csv = ExportListCsv(list, image, true);
  }
  const LanguageScope scope(readBack);
  QByteArray again = image;
  QList<CsvProblem> problems = ImportListCsv(list, csv, &again);
  QVERIFY2(problems.isEmpty(), qPrintable(Problems(problems)));
  QCOMPARE(again, image);
  // And the CSV read back is the CSV written, in its language.
  const LanguageScope same(written);
  QCOMPARE(ExportListCsv(list, again, true), csv);
}

void CsvListsTest::forSpreadsheets_data() {
  QTest::addColumn<CsvList>("list");
  QTest::addColumn<TextLanguage>("language");
  QTest::addColumn<QString>("separator");
  for (const QString& name : CsvListNames()) {
    QTest::addRow("%s cs", qPrintable(name)) << *CsvListByName(name) << TextLanguage::kCzech << QStringLiteral(";");
    QTest::addRow("%s en", qPrintable(name)) << *CsvListByName(name) << TextLanguage::kEnglish << QStringLiteral(",");
  }
}

// A list opens in its columns, with its letters, in a spreadsheet on
// Windows: a UTF-8 byte order mark first, then the header's labels split
// at the separator of that language's spreadsheets (a Czech one splits at
// semicolons, its decimal mark being the comma).
void CsvListsTest::forSpreadsheets() {
  QFETCH(CsvList, list);
  QFETCH(TextLanguage, language);
  QFETCH(QString, separator);
  const LanguageScope scope(language);
  const QByteArray csv = ExportListCsv(list, NoisySettings(), true);
  QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
  std::optional<CsvProblem> syntax;
  const QList<CsvRecord> records = ParseCsv(QString::fromUtf8(csv), &syntax);
  QVERIFY(!syntax);
  const QString header = QString::fromUtf8(csv.mid(3, csv.indexOf("\r\n") - 3));
  QCOMPARE(header.split(separator), records[0].cells);
  QVERIFY(records[0].cells.size() > 2);
  for (const CsvRecord& r : records) QCOMPARE(r.cells.size(), records[0].cells.size());
}

void CsvListsTest::codesOnlyWhenAsked() {
  QByteArray image(kCfgFileSize, '\0');
  std::memcpy(image.data() + (At(image, kMemKeypad, "code", 1, 2) - reinterpret_cast<const uint8_t*>(image.constData())),
              "4711", 4);
  const QByteArray without = ExportListCsv(CsvList::kUsers, image, false);
  const QByteArray with = ExportListCsv(CsvList::kUsers, image, true);
  QVERIFY(!without.contains("4711"));
  QVERIFY(!without.contains(FieldLabel(*FindField(kMemKeypad, "code")).toUtf8()));
  QVERIFY(with.contains("\r\n19;;0;4711\r\n"));
  // A list without the code column keeps the codes.
  QByteArray back = image;
  QVERIFY(ImportListCsv(CsvList::kUsers, without, &back).isEmpty());
  QCOMPARE(back, image);
}

// As a spreadsheet saves it: columns in another order, CRLF, a quoted comma
// and quote, Czech letters, rows left out, a blank last line.
void CsvListsTest::spreadsheet() {
  QByteArray image(kCfgFileSize, '\0');
  // The header as the export writes it, reversed.
  const QByteArray exported = ExportListCsv(CsvList::kWired, image, false);
  std::optional<CsvProblem> syntax;
  const QList<CsvRecord> records = ParseCsv(QString::fromUtf8(exported), &syntax);
  QVERIFY(!syntax);
  QStringList header = records[0].cells;
  QStringList reversed(header.rbegin(), header.rend());
  const qsizetype nameAt = header.indexOf(FieldLabel(*FindField(kMemWired, "name")));
  const qsizetype pulseAt = header.indexOf(FieldLabel(*FindField(kMemWired, "pulse")));
  QVERIFY(nameAt >= 0 && pulseAt >= 0);
  QStringList row = records[1 + 3 * 16 + 5].cells;  // modul 3, vstup 5
  row[nameAt] = QStringLiteral("Vchod, \"hlavní\" – žluťoučký kůň");
  row[pulseAt] = QStringLiteral(" 25 ");
  QStringList reversedRow(row.rbegin(), row.rend());
  QString text = CsvLine(reversed) + CsvLine(reversedRow) + QStringLiteral("\r\n");
  QVERIFY(text.contains(QStringLiteral("\"Vchod, \"\"hlavní\"\" – žluťoučký kůň\"")));
  QList<CsvProblem> problems = ImportListCsv(CsvList::kWired, text.toUtf8(), &image);
  QVERIFY2(problems.isEmpty(), qPrintable(Problems(problems)));
  QCOMPARE(Value(image, kMemWired, "name", 3, 5), QStringLiteral("Vchod, \"hlavní\" – žluťoučký kůň"));
  QCOMPARE(Value(image, kMemWired, "pulse", 3, 5), QStringLiteral("25"));
  QCOMPARE(Value(image, kMemWired, "name", 3, 4), QString());

  // LF line ends, the zone lists of the numbers written by hand.
  QByteArray numbers = ExportListCsv(CsvList::kNumbers, image, false);
  const QList<CsvRecord> nr = ParseCsv(QString::fromUtf8(numbers), &syntax);
  QStringList nh = nr[0].cells;
  QStringList n1 = nr[1].cells;
  const QString ring2 = UnitLabel(kMemNumbers, 1, 2) + QStringLiteral(" › ") + FieldLabel(*FindField(kMemNumbers, "ringZones"));
  QVERIFY2(nh.contains(ring2), qPrintable(nh.join(QLatin1Char('|'))));
  n1[nh.indexOf(ring2)] = QStringLiteral("0, 3,15");
  n1[nh.indexOf(FieldLabel(*FindField(kMemNumbers, "number")))] = QStringLiteral("+420 777 123 456");
  QString lf = CsvLine(nh) + CsvLine(n1);
  lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  problems = ImportListCsv(CsvList::kNumbers, lf.toUtf8(), &image);
  QVERIFY2(problems.isEmpty(), qPrintable(Problems(problems)));
  QCOMPARE(Value(image, kMemNumbers, "ringZones", 2, 0), QStringLiteral("0, 3, 15"));
  QCOMPARE(Value(image, kMemNumbers, "number", 0, 0), QStringLiteral("+420 777 123 456"));

  // Saved by a spreadsheet set to Czech: semicolons, a byte order mark, a
  // comma inside a cell without quotes.
  const QByteArray semicolons = QStringLiteral("\uFEFFuživatel;název;podsystém\r\n1;Novák, Petr;0\r\n").toUtf8();
  problems = ImportListCsv(CsvList::kUsers, semicolons, &image);
  QVERIFY2(problems.isEmpty(), qPrintable(Problems(problems)));
  QCOMPARE(Value(image, kMemKeypad, "name", 0, 0), QStringLiteral("Novák, Petr"));
}

void CsvListsTest::badRows_data() {
  QTest::addColumn<CsvList>("list");
  QTest::addColumn<QString>("header");
  QTest::addColumn<QString>("rows");  // lines 2 on
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("reason");  // a part of the report

  const QString users = QStringLiteral("uživatel,název,podsystém\n");
  QTest::newRow("text too long") << CsvList::kUsers << users
                                 << QStringLiteral("1,Jana,0\n2,%1,0\n").arg(QString(32, QLatin1Char('x'))) << 3
                                 << QStringLiteral("příliš dlouhý: 32 znaků, pole pojme 31");
  QTest::newRow("character outside the code page")
      << CsvList::kUsers << users << QStringLiteral("1,Jana,0\n2,Petr,0\n3,Wang 中,0\n") << 4
      << QStringLiteral("\"中\" ústředna neumí uložit");
  QTest::newRow("code outside the code page, not repeated")
      << CsvList::kUsers << QStringLiteral("uživatel,název,podsystém,heslo\n") << QStringLiteral("1,Jana,0,12中4\n")
      << 2 << QStringLiteral("heslo: znak, který ústředna neumí uložit");
  QTest::newRow("subsystem out of range") << CsvList::kUsers << users << QStringLiteral("1,Jana,300\n") << 2
                                          << QStringLiteral("300 je mimo rozsah 0 až 255");
  QTest::newRow("user number out of range") << CsvList::kUsers << users << QStringLiteral("257,Jana,0\n") << 2
                                            << QStringLiteral("\"257\" je mimo rozsah 1 až 256");
  QTest::newRow("missing cell") << CsvList::kUsers << users << QStringLiteral("1,Jana,0\n2,Petr\n") << 3
                                << QStringLiteral("chybí sloupec \"podsystém\"");
  QTest::newRow("missing column") << CsvList::kUsers << QStringLiteral("uživatel,podsystém\n")
                                  << QStringLiteral("1,0\n") << 1 << QStringLiteral("chybí sloupec \"název\"");
  QTest::newRow("same row twice") << CsvList::kUsers << users << QStringLiteral("1,Jana,0\n1,Petr,0\n") << 3
                                  << QStringLiteral("stejný řádek jako na řádku 2");
  QTest::newRow("unclosed quote") << CsvList::kUsers << users << QStringLiteral("1,Jana,0\n2,\"Petr,0\n") << 3
                                  << QStringLiteral("nemá koncové uvozovky");
  // A quoted line break (in a column of notes, passed over) moves the
  // lines after it.
  QTest::newRow("line after a quoted line break")
      << CsvList::kUsers << QStringLiteral("uživatel,název,podsystém,poznámka\n")
      << QStringLiteral("1,Jana,0,\"Ja\nna\"\n2,Petr,x,\n") << 4 << QStringLiteral("neznámá položka \"x\"");

  const QByteArray blank(kCfgFileSize, '\0');
  const QString wiredHeader = QString::fromUtf8(ExportListCsv(CsvList::kWired, blank, false).split('\r').first());
  const QString wiredRow = QString::fromUtf8(ExportListCsv(CsvList::kWired, blank, false).split('\n').at(1)).trimmed();
  // modul 0, vstup 0: name, pco, rest, then the pulse length.
  const QLatin1Char separator(ListSeparator(TextLanguage::kCzech));
  QStringList cells = wiredRow.split(separator);
  cells[5] = QStringLiteral("70000");
  QTest::newRow("number out of range") << CsvList::kWired << wiredHeader + QLatin1Char('\n')
                                       << cells.join(separator) + QLatin1Char('\n') << 2
                                       << QStringLiteral("70000 je mimo rozsah 0 až 65535");

  const QString numbersHeader = QString::fromUtf8(ExportListCsv(CsvList::kNumbers, blank, false).split('\r').first());
  const QString numbersRow = QString::fromUtf8(ExportListCsv(CsvList::kNumbers, blank, false).split('\n').at(1)).trimmed();
  // The first zone column (modul 0 › prozvonit) follows the five number columns.
  QStringList nc = numbersRow.split(separator);
  nc[6] = QStringLiteral("\"3, 16\"");
  QStringList other = nc;
  other[0] = QStringLiteral("2");
  QTest::newRow("unknown zone") << CsvList::kNumbers << numbersHeader + QLatin1Char('\n')
                                << numbersRow + QLatin1Char('\n') + other.join(separator) + QLatin1Char('\n')
                                << 3 << QStringLiteral("neznámá zóna \"16\": zóny jsou 0 až 15");

  QTest::newRow("bad time") << CsvList::kSubsystems
                            << QStringLiteral("podsystém,název,zpoždění při odchodu [sec],program od [HH:MM],"
                                              "program do [HH:MM],program povolen\n")
                            << QStringLiteral("0,Dům,10,07:30,24:00,ano\n") << 2
                            << QStringLiteral("24:00 je mimo rozsah 00:00 až 23:59");
  QTest::newRow("bad flag") << CsvList::kSubsystems
                            << QStringLiteral("podsystém,název,zpoždění při odchodu [sec],program od [HH:MM],"
                                              "program do [HH:MM],program povolen\n")
                            << QStringLiteral("0,Dům,10,07:30,08:00,možná\n") << 2
                            << QStringLiteral("\"možná\" není ani ano, ani ne");
}

void CsvListsTest::badRows() {
  QFETCH(CsvList, list);
  QFETCH(QString, header);
  QFETCH(QString, rows);
  QFETCH(int, line);
  QFETCH(QString, reason);
  const QByteArray image = NoisySettings();
  QByteArray after = image;
  const QList<CsvProblem> problems = ImportListCsv(list, (header + rows).toUtf8(), &after);
  QVERIFY(!problems.isEmpty());
  const QString report = Problems(problems);
  QVERIFY2(problems.size() == 1, qPrintable(report));
  QCOMPARE(problems[0].line, line);
  QVERIFY2(problems[0].reason.contains(reason), qPrintable(report));
  QVERIFY2(!report.contains(QStringLiteral("12中4")), qPrintable(report));
  // The good rows before the bad one changed nothing either.
  QCOMPARE(after, image);
}

void CsvListsTest::cli_data() { AddLists(); }

// export, then import -o: the new file holds the same bytes.
void CsvListsTest::cli() {
  QFETCH(CsvList, list);
  const QString kind = CsvListName(list);
  const QByteArray image = NoisySettings();
  const QString cfg = File(kind + QStringLiteral(".cfg"), image);
  const QString csv = home_.filePath(kind + QStringLiteral(".csv"));
  const QString out = home_.filePath(kind + QStringLiteral("-new.cfg"));
  CliRun run = Run({QStringLiteral("export"), kind, cfg, csv, QStringLiteral("--with-codes")});
  QCOMPARE(run.exitCode, int(kExitDone));
  QFile csvFile(csv);
  QVERIFY(csvFile.open(QIODevice::ReadOnly));
  QCOMPARE(csvFile.readAll(), ExportListCsv(list, image, true));
  run = Run({QStringLiteral("import"), kind, cfg, csv, QStringLiteral("-o"), out});
  QVERIFY2(run.exitCode == int(kExitDone), run.err.constData());
  QFile outFile(out);
  QVERIFY(outFile.open(QIODevice::ReadOnly));
  QCOMPARE(outFile.readAll(), image);
}

void CsvListsTest::cliBadRowsWriteNothing() {
  const QString cfg = File(QStringLiteral("bad.cfg"), NoisySettings());
  const QString csv = File(QStringLiteral("bad.csv"), QStringLiteral("uživatel,název,podsystém\r\n1,Jana,0\r\n2,Petr,99999\r\n").toUtf8());
  const QString out = home_.filePath(QStringLiteral("bad-new.cfg"));
  CliRun run = Run({QStringLiteral("import"), QStringLiteral("users"), cfg, csv, QStringLiteral("-o"), out});
  QCOMPARE(run.exitCode, int(kExitUsage));
  QVERIFY2(run.err.contains("řádek 3: podsystém: 99999 je mimo rozsah"), run.err.constData());
  QVERIFY(!QFile::exists(out));
  QVERIFY(run.out.isEmpty());
  // A NEW.cfg that cannot be written: exit 1, nothing left behind.
  const QString good = File(QStringLiteral("good.csv"), QStringLiteral("uživatel,název,podsystém\r\n1,Jana,0\r\n").toUtf8());
  const QString nowhere = home_.filePath(QStringLiteral("missing/new.cfg"));
  run = Run({QStringLiteral("import"), QStringLiteral("users"), cfg, good, QStringLiteral("-o"), nowhere});
  QCOMPARE(run.exitCode, int(kExitUsage));
  QVERIFY2(run.err.contains("nelze zapsat"), run.err.constData());
  QVERIFY(!QFile::exists(home_.filePath(QStringLiteral("missing"))));
  // Command lines that cannot be run.
  QCOMPARE(Run({QStringLiteral("import"), QStringLiteral("users"), cfg, csv}).exitCode, int(kExitUsage));
  QCOMPARE(Run({QStringLiteral("export"), QStringLiteral("relays"), cfg, csv}).exitCode, int(kExitUsage));
  QCOMPARE(Run({QStringLiteral("export"), QStringLiteral("users"), home_.filePath("none.cfg"), csv}).exitCode,
           int(kExitUsage));
}

QTEST_GUILESS_MAIN(CsvListsTest)
#include "tst_csvlists.moc"
