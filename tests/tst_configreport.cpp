// The printed report of a settings file (report/configreport.h) and
// brenta-cli report: what the tables hold (labels, values, keypad codes
// masked, the rows in use: neither blank nor at the factory state, or named
// by a listed row), the PDF the command writes read back as text (the
// demonstration house, its title page, the language of every word, rows
// that keep their columns on one page), and the paper's default name.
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
#include "panel/factorystate.h"
#include "panel/panelbook.h"
#include "panel/paneltext.h"
#include "papertext.h"
#include "report/configreport.h"
#include "report/paperpath.h"

using namespace clitest;

namespace {

using cfgimage::Put;

// Gives an empty array when the file cannot be opened, so a missing PDF shows up in the caller's
// checks on the text and not here.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small configuration: a few named inputs, a number, two users.
QByteArray Crafted() {
  // Starts from zeros and not from the factory state. A row nothing is written to is therefore
  // blank, and the tests below expect it to be left out unless a listed row names it.
  QByteArray image(kCfgFileSize, '\0');
  // The two numbers are unit and row, here module 3, input 5. Text is given with its length so
  // that the closing zero byte is written too: five letters and the zero make 6.
  Put(image, kMemWired, "name", 3, 5, QByteArray("Vchod\0", 6));
  // Unit 1 is the second group of sixteen wireless inputs, which the report labels 16 – 31.
  Put(image, kMemWireless, "name", 1, 2, QByteArray("Okno\0", 5));
  // Rows count from 0 but the report numbers them from 1, so row 1 is listed as "číslo 2".
  Put(image, kMemNumbers, "number", 0, 1, QByteArray("+420777123456\0", 14));
  // A zone mask, low byte first: 0x0009 has bits 0 and 3 set, which the report prints as "0, 3" in
  // the column of module 5.
  Put(image, kMemNumbers, "ringZones", 5, 1, QByteArray("\x09\x00", 2));
  // Users come sixteen to a unit and are numbered from 1: unit 1, row 0 is user 1 * 16 + 0 + 1 =
  // 17.
  Put(image, kMemKeypad, "name", 1, 0, QByteArray("Jana\0", 5));
  Put(image, kMemKeypad, "code", 1, 0, QByteArray("4711\0", 5));
  // A user with a code and no name is listed too.
  Put(image, kMemKeypad, "code", 0, 3, QByteArray("9090\0", 5));
  // Bytes above 0x7f are panel text in its 8-bit code: 0xe1 and 0x9e must come back as "á" and
  // "ž", giving "Garáž".
  Put(image, kMemSubsystems, "name", 0, 2, QByteArray("Gar\xe1\x9e\0", 6));
  return image;
}

// Looks for the first table in the section titled `section` whose header has exactly the text
// `column`. The pointer leads into `sections`, so the caller must keep that list alive and
// unchanged while using it.
const ReportTable* TableWith(const QList<ReportSection>& sections, const QString& section, const QString& column) {
  for (const ReportSection& s : sections)
    if (s.title == section)
      for (const ReportTable& t : s.tables)
        if (t.header.contains(column)) return &t;
  // No such section or column; callers check for null before they use the table.
  return nullptr;
}

}  // namespace

// Qt Test runs the private slots in the order declared here and feeds each test from the slot of
// the same name ending in _data. Tests of the report's content call ReportSections or
// ConfigReportPdf in this process; those of the command start brenta-cli through Run or RunIn and
// look at its exit code and the PDF it leaves in home_.
class ConfigReportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void rows_data();
  void rows();
  void codesMasked();
  void longTablesGoOn();
  void cli();
  void inUse_data();
  void inUse();
  void demoHouse();
  void oneLanguage_data();
  void oneLanguage();
  void rowsKeepTheirColumns();
  void paperFileName_data();
  void paperFileName();

 private:
  CliRun Run(const QStringList& args);
  CliRun RunIn(const QString& locale, const QStringList& args);
  // Handed to brenta-cli as its home and also used for the tests' own files, so file names are
  // shared between tests. The directory is removed with the test object.
  QTemporaryDir home_;
};

// When this check fails Qt Test runs none of the tests, so the others can use home_ without asking
// again.
void ConfigReportTest::initTestCase() { QVERIFY(home_.isValid()); }

// For tests that look at exit codes and files but not at the words of the report.
CliRun ConfigReportTest::Run(const QStringList& args) { return RunIn(kEnglishLocale, args); }

// A program that does not start gives a default CliRun, so the failure surfaces in the caller's
// check of the result.
CliRun ConfigReportTest::RunIn(const QString& locale, const QStringList& args) {
  QProcess p;
  if (!StartCli(p, home_, args, {}, locale)) return {};
  return FinishCli(p);
}

// Each row names a block, a column by its header, and the complete list of rows expected from
// Crafted(). The list is flat: row name, value, row name, value. An extra row in the table fails
// the test as surely as a missing one.
void ConfigReportTest::rows_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<QString>("column");    // a column of the table
  QTest::addColumn<QStringList>("rows");  // column 0 and that column of every row listed

  QTest::newRow("wired") << int(kMemWired) << QStringLiteral("název")
                         << QStringList{QStringLiteral("modul 3 › vstup 5"), QStringLiteral("Vchod")};
  QTest::newRow("wireless") << int(kMemWireless) << QStringLiteral("název")
                            << QStringList{QStringLiteral("bezdrátové 16 – 31 › vstup 2"), QStringLiteral("Okno")};
  // The header is taken from the field table, so a reworded label does not break this row.
  QTest::newRow("numbers") << int(kMemNumbers) << FieldLabel(*FindField(kMemNumbers, "number"))
                           << QStringList{QStringLiteral("číslo 2"), QStringLiteral("+420777123456")};
  // The mask of a number has a column for each module; the bytes 09 00 written for unit 5 appear
  // under "modul 5" as zones 0 and 3.
  QTest::newRow("zones by module") << int(kMemNumbers) << QStringLiteral("modul 5")
                                   << QStringList{QStringLiteral("číslo 2"), QStringLiteral("0, 3")};
  // User 4 has a code but no name, so the name expected is empty; user 17 has both.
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
  // A section is made for each block, also for those Crafted() leaves blank.
  QCOMPARE(sections.size(), kFieldBlockCount);
  // `column` is needed as well as the title because one section can hold several tables.
  const ReportTable* t = TableWith(sections, PageLabel(MemBlockId(block)), column);
  QVERIFY(t);
  const qsizetype c = t->header.indexOf(column);
  QStringList got;
  for (const QStringList& row : t->rows) {
    // Checked before row[c] is read: c is an index into the header, and a shorter row would be
    // read past its end.
    QCOMPARE(row.size(), t->header.size());
    got << row[0] << row[c];
  }
  QCOMPARE(got, rows);
  // The row column is not named like a field of the table.
  QCOMPARE(t->header.count(t->header[0]), 1);
}

// Crafted() holds the codes 4711 and 9090. Searching all cells of all sections, not just the code
// column, also catches a code that slips into another field or table.
void ConfigReportTest::codesMasked() {
  const QList<ReportSection> sections = ReportSections(Crafted());
  for (const ReportSection& s : sections)
    for (const ReportTable& t : s.tables)
      for (const QStringList& row : t.rows)
        for (const QString& cell : row) QVERIFY2(!cell.contains(QLatin1String("4711")) && !cell.contains(QLatin1String("9090")), qPrintable(cell));
  const ReportTable* users = TableWith(sections, PageLabel(kMemKeypad), FieldLabel(*FindField(kMemKeypad, "code")));
  QVERIFY(users);
  // The last row is user 17, who has a code, and the code is expected in the last column. This
  // shows that the code is masked and not simply dropped.
  QCOMPARE(users->rows.last().last(), MaskedText());
}

// A full configuration: every section's tables go on over pages; the
// crafted one has the title page and one page a section.
void ConfigReportTest::longTablesGoOn() {
  // Receives the page count from ConfigReportPdf, so the number of pages is tested without reading
  // the PDF back.
  int pages = 0;
  ReportFacts facts;
  facts.file = QStringLiteral("crafted.cfg");
  facts.printed = QDate(2026, 12, 15);
  QByteArray pdf = ConfigReportPdf(Crafted(), facts, ReportRows::kInUse, &pages);
  QVERIFY(pdf.startsWith("%PDF"));
  // Crafted() has so few rows in use that no section needs a second page.
  QCOMPARE(pages, 1 + kFieldBlockCount);
  QByteArray full(kCfgFileSize, '\0');
  // A fixed seed gives the same bytes on each run, so the page count does not vary from run to
  // run.
  QRandomGenerator random(7);
  for (char& ch : full) ch = char(random.bounded(256));
  facts.file = QStringLiteral("full.cfg");
  pdf = ConfigReportPdf(full, facts, ReportRows::kInUse, &pages);
  QVERIFY(pdf.startsWith("%PDF"));
  // More than four pages for each section on average, which cannot be reached unless tables
  // continue over page breaks.
  QVERIFY2(pages > 4 * kFieldBlockCount, qPrintable(QString::number(pages)));
}

void ConfigReportTest::cli() {
  const QString cfg = home_.filePath(QStringLiteral("crafted.cfg"));
  QFile f(cfg);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(Crafted());
  // Closing flushes the bytes to disk before the other process reads the file.
  f.close();
  const QString pdf = home_.filePath(QStringLiteral("crafted.pdf"));
  CliRun run = Run({QStringLiteral("report"), cfg, pdf});
  QVERIFY2(run.exitCode == int(kExitDone), run.err.constData());
  QFile out(pdf);
  QVERIFY(out.open(QIODevice::ReadOnly));
  QVERIFY(out.readAll().startsWith("%PDF"));
  // Not a settings file: no PDF.
  const QString none = home_.filePath(QStringLiteral("none.pdf"));
  // The PDF just written serves as the wrong input. The command must refuse it as a usage error
  // and must not create the output file.
  run = Run({QStringLiteral("report"), pdf, none});
  QCOMPARE(run.exitCode, int(kExitUsage));
  QVERIFY(!QFile::exists(none));
  // The output path is missing, which is a usage error too.
  QCOMPARE(Run({QStringLiteral("report"), cfg}).exitCode, int(kExitUsage));
}

// One change to the factory state, and what the report lists for it.
struct FactoryEdit {
  MemBlockId block;
  const char* field;
  // What a unit is depends on the block: a module for the wired inputs, a group of sixteen for the
  // users.
  int unit;
  int row;
  // Written as they are, numbers low byte first and texts with their closing zero.
  QByteArray bytes;
};
// Lets a FactoryEdit travel in a QVariant, which addColumn and QFETCH need for a type of their
// own.
Q_DECLARE_METATYPE(FactoryEdit)

void ConfigReportTest::inUse_data() {
  // The block edited and the block checked can differ: an edit to an input may be expected to show
  // among the subsystems. The numbers in the notes are the rows of the table less those listed.
  QTest::addColumn<FactoryEdit>("edit");
  QTest::addColumn<int>("block");         // a section
  QTest::addColumn<QStringList>("rows");  // the row names of its first table
  QTest::addColumn<QStringList>("notes");

  // Writes the value the factory state already has, so nothing is listed and all 17 * 16 = 272
  // inputs are counted.
  QTest::newRow("nothing changed") << FactoryEdit{kMemWired, "pulse", 0, 0, QByteArray(2, '\0')} << int(kMemWired)
                                   << QStringList{} << QStringList{QStringLiteral("dalších 272 vstupů má tovární nastavení")};
  // The last input of the last module, the far end of the range; 272 - 1 = 271 remain.
  QTest::newRow("one input") << FactoryEdit{kMemWired, "pulse", 16, 15, QByteArray("\x05\x00", 2)} << int(kMemWired)
                             << QStringList{QStringLiteral("modul 16 › vstup 15")}
                             << QStringList{QStringLiteral("dalších 271 vstupů má tovární nastavení")};
  // Subsystem 5 is itself unchanged and is listed because input 1 of module 2, now changed and so
  // listed, names it; 64 - 1 = 63 remain. The inputs still at the factory state are not listed and
  // bring in no subsystem.
  QTest::newRow("its subsystem") << FactoryEdit{kMemWired, "subsystem", 2, 1, QByteArray("\x05", 1)}
                                 << int(kMemSubsystems) << QStringList{QStringLiteral("podsystém 5")}
                                 << QStringList{QStringLiteral("dalších 63 podsystémů má tovární nastavení")};
  // 0x40 is 64, one past the last subsystem 63. It stands for all of them and must not pull any
  // single one, or all 64, into the list.
  QTest::newRow("all subsystems names none") << FactoryEdit{kMemWired, "subsystem", 2, 1, QByteArray("\x40", 1)}
                                             << int(kMemSubsystems) << QStringList{}
                                             << QStringList{QStringLiteral("dalších 64 podsystémů má tovární nastavení")};
  QTest::newRow("a user's subsystem") << FactoryEdit{kMemKeypad, "subsystem", 3, 4, QByteArray("\x02", 1)}
                                      << int(kMemSubsystems) << QStringList{QStringLiteral("podsystém 2")}
                                      << QStringList{QStringLiteral("dalších 63 podsystémů má tovární nastavení")};
  // A change in the mask of unit 18 alone, with no telephone number entered, is enough to list the
  // row: row 3 is "číslo 4", and 256 - 1 = 255 remain.
  QTest::newRow("a zone mask lists its number") << FactoryEdit{kMemNumbers, "smsZones", 18, 3, QByteArray("\x01\x00", 2)}
                                                << int(kMemNumbers) << QStringList{QStringLiteral("číslo 4")}
                                                << QStringList{QStringLiteral("dalších 255 čísel má tovární nastavení")};
  QTest::newRow("one user") << FactoryEdit{kMemKeypad, "code", 0, 0, QByteArray("1234\0", 5)} << int(kMemKeypad)
                            << QStringList{QStringLiteral("uživatel 1")}
                            << QStringList{QStringLiteral("dalších 255 uživatelů má tovární nastavení")};
  // There are two outputs, so one remains and the note must use the singular form.
  QTest::newRow("one output") << FactoryEdit{kMemOutputs, "onTime", 0, 1, QByteArray("\x03\x00", 2)} << int(kMemOutputs)
                              << QStringList{QStringLiteral("výstup 2")}
                              << QStringList{QStringLiteral("další 1 výstup má tovární nastavení")};
  // Clearing the default name makes output 2 differ from the factory state but leaves it blank, so
  // it is not listed. It gets a note of its own and is not added to the count of rows at the
  // factory state.
  QTest::newRow("a blank row") << FactoryEdit{kMemOutputs, "name", 0, 1, QByteArray(32, '\0')} << int(kMemOutputs)
                               << QStringList{}
                               << QStringList{QStringLiteral("další 1 výstup má tovární nastavení"),
                                              QStringLiteral("další 1 řádek je prázdný")};
  // In this section a row is a setting and its name is the setting's label. One of nine is listed,
  // so 8 are counted.
  QTest::newRow("a setting") << FactoryEdit{kMemBasic, "ledMode", 0, 0, QByteArray("\x02", 1)} << int(kMemBasic)
                             << QStringList{PanelLabel(65)}
                             << QStringList{QStringLiteral("dalších 8 položek má tovární nastavení")};
}

// Rows at the factory state, in either language, are left out and counted;
// a changed row is listed, and so is the row it names.
void ConfigReportTest::inUse() {
  QFETCH(FactoryEdit, edit);
  QFETCH(int, block);
  QFETCH(QStringList, rows);
  QFETCH(QStringList, notes);
  // The default names differ between the languages. Neither set may count as a change, so the same
  // rows and notes are expected from both images.
  for (const TextLanguage made : {TextLanguage::kCzech, TextLanguage::kEnglish}) {
    QByteArray image = FactoryState(made);
    Put(image, edit.block, edit.field, edit.unit, edit.row, edit.bytes);
    const QList<ReportSection> sections = ReportSections(image);
    // Sections are indexed by block id, so their order has to follow MemBlockId.
    const ReportTable& t = sections[block].tables[0];
    QStringList got;
    for (const QStringList& row : t.rows) got << row[0];
    QCOMPARE(got, rows);
    QCOMPARE(t.notes, notes);
    // Every row, listed as such.
    const ReportTable all = ReportSections(image, ReportRows::kAll)[block].tables[0];
    QVERIFY(all.notes.isEmpty());
    // Strictly more, because each edit in the data leaves at least one row out of the short
    // report.
    QVERIFY(all.rows.size() > t.rows.size());
  }
}

// The demonstration house from the book: the report holds its 16 zone
// names and no default one, its title page names the panel; --all lists
// all 272 wired inputs.
void ConfigReportTest::demoHouse() {
  const QString imei = QStringLiteral("356938035643809");
  const QString root = home_.filePath(QStringLiteral("book"));
  QString path, error;
  // Fills `path` with the place of the saved file, which is the input of the report below. The
  // time given here must reappear on the title page as the time of reading.
  QVERIFY2(SaveToBook(root, imei, papertext::DemoCfg(), QDateTime(QDate(2026, 12, 15), QTime(14, 32)), &path, &error),
           qPrintable(error));
  // The first line is the name of the panel, the second a further note; both are expected on the
  // title page.
  QVERIFY(WriteNotes(root, imei, {QStringLiteral("Novákovi, Lipová 12"), QStringLiteral("klíč u sousedů")}, &error));
  const QString pdf = home_.filePath(QStringLiteral("demo.pdf"));
  CliRun run = RunIn(kCzechLocale, {QStringLiteral("report"), QStringLiteral("--firmware"), QStringLiteral("BRENTA-SIM 1.00"), path, pdf});
  QVERIFY2(run.exitCode == int(kExitDone), run.err.constData());
  QStringList pages = papertext::PageTexts(ReadFile(pdf));
  QVERIFY(pages.size() > 1);
  const QString text = pages.join(QLatin1Char('\n'));
  const QStringList zones{"Vstupní dveře", "Zadní dveře – terasa", "Chodba – PIR", "Kuchyň – PIR", "Obývák – PIR",
                          "Okno obývák", "Schodiště – PIR", "Okno ložnice", "Dětský pokoj – PIR", "Garáž – vrata",
                          "Garáž – PIR", "Klíčový spínač – garáž", "Sklep – okno", "Požární hlásič chodba",
                          "Tísňové tlačítko", "Sabotáž sirény"};
  for (const QString& zone : zones) QVERIFY2(text.contains(zone), qPrintable(zone));
  // Default names of an input and of a user. Finding one would mean that rows at the factory state
  // were printed.
  QVERIFY(!text.contains(QLatin1String("zona 105")));
  QVERIFY(!text.contains(QLatin1String("???169")));
  // 272 wired inputs less the 16 named ones.
  QVERIFY(text.contains(QStringLiteral("dalších 256 vstupů má tovární nastavení")));
  for (const QString& fact : {imei, QStringLiteral("Novákovi, Lipová 12"), QStringLiteral("klíč u sousedů"),
                              QStringLiteral("BRENTA-SIM 1.00"), QStringLiteral("načteno z ústředny 15. 12. 2026 14:32")})
    QVERIFY2(pages[0].contains(fact), qPrintable(fact));
  // The command takes the day of printing from the clock, so a fixed text cannot be expected here.
  QVERIFY(pages[0].contains(QDate::currentDate().toString(QStringLiteral("d. M. yyyy"))));
  qInfo("the demonstration house's report: %d pages", int(pages.size()));

  // Overwrites the PDF of the first run, whose text has already been taken into `pages` and
  // `text`.
  run = RunIn(kCzechLocale, {QStringLiteral("report"), QStringLiteral("--all"), path, pdf});
  QVERIFY2(run.exitCode == int(kExitDone), run.err.constData());
  const QString all = papertext::PageTexts(ReadFile(pdf)).join(QLatin1Char('\n'));
  for (int m = 0; m < 17; ++m)
    for (int i = 0; i < 16; ++i) {
      // The line break closes the row name; without it "vstup 1" would also be found in "vstup 12"
      // and a missing row could go unnoticed.
      const QString input = QStringLiteral("modul %1 › vstup %2\n").arg(m).arg(i);
      QVERIFY2(all.contains(input), qPrintable(input));
    }
  QVERIFY(all.contains(QLatin1String("zona 105")));

  // A file outside the book: the panel from --imei, its name from the book.
  const QString loose = WriteHomeFile(home_, QStringLiteral("loose.cfg"), papertext::DemoCfg());
  run = RunIn(kCzechLocale, {QStringLiteral("report"), QStringLiteral("--imei=") + imei, loose, pdf});
  QVERIFY2(run.exitCode == int(kExitDone), run.err.constData());
  pages = papertext::PageTexts(ReadFile(pdf));
  // Has to come before pages[0] is read.
  QVERIFY(!pages.isEmpty());
  for (const QString& fact : {imei, QStringLiteral("Novákovi, Lipová 12"), QStringLiteral("soubor loose.cfg"),
                              QStringLiteral("neznámé")})
    QVERIFY2(pages[0].contains(fact), qPrintable(fact));
  // An IMEI with letters in it is refused as a usage error.
  QCOMPARE(RunIn(kCzechLocale, {QStringLiteral("report"), QStringLiteral("--imei=12ab"), loose, pdf}).exitCode,
           int(kExitUsage));
  // --all belongs to the report command; diff must reject it, and does so with its own exit code
  // for trouble.
  QCOMPARE(RunIn(kCzechLocale, {QStringLiteral("diff"), QStringLiteral("--all"), loose, loose}).exitCode,
           int(kDiffTrouble));
}

// The words of one language's table that the other's lacks.
QSet<QString> OwnWords(TextLanguage language) {
  // Runs of three or more letters. Without the Unicode option \W also takes in accented letters,
  // so "nastavení" yields "nastaven". The text of the PDF has to be cut with the same pattern, or
  // the pieces would not compare.
  static const QRegularExpression word(QStringLiteral("[^\\W\\d_]{3,}"));
  auto words = [](TextLanguage l) {
    QSet<QString> out;
    for (int id = 1; id < 3000; ++id) {
      const QString own = l == TextLanguage::kCzech ? CzechStr(id) : EnglishStr(id);
      // A text the same in both is no one's own (a blank, "IMEI", "wireless 0 - 15").
      if (own == (l == TextLanguage::kCzech ? EnglishStr(id) : CzechStr(id))) continue;
      // Lower case, because a word may begin a label in the table and stand inside a sentence in
      // the report.
      for (auto m = word.globalMatch(own); m.hasNext();) out.insert(m.next().captured().toLower());
    }
    return out;
  };
  // Taking the other set away drops words that occur in differing texts of both languages. What is
  // left can be blamed on one language.
  return words(language) - words(OtherLanguage(language));
}

void ConfigReportTest::oneLanguage_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<bool>("english");
  QTest::newRow("cs") << kCzechLocale << false;
  QTest::newRow("en") << kEnglishLocale << true;
}

// No word of the other language in a report: every label, unit, note and
// fact comes from the string table in the report's language. The house's
// names are data; a report of every row of a changed factory state shows
// every text the report has.
void ConfigReportTest::oneLanguage() {
  QFETCH(QString, locale);
  QFETCH(bool, english);
  const TextLanguage language = english ? TextLanguage::kEnglish : TextLanguage::kCzech;
  // Made in the report's own language, because with --all the default names are printed and would
  // otherwise count as foreign words.
  QByteArray image = FactoryState(language);
  // One changed number, so that the short report too has a row with a zone mask to print.
  Put(image, kMemNumbers, "smsZones", 18, 3, QByteArray("\x01\x00", 2));
  const QString cfg = WriteHomeFile(home_, QStringLiteral("lang.cfg"), image);
  const QString pdf = home_.filePath(QStringLiteral("lang.pdf"));
  // Words of the language the report is not in.
  const QSet<QString> foreign = OwnWords(OtherLanguage(language));
  for (const QStringList& mode : {QStringList{}, QStringList{QStringLiteral("--all")}}) {
    const CliRun run = RunIn(locale, QStringList{QStringLiteral("report")} + mode + QStringList{cfg, pdf});
    QVERIFY2(run.exitCode == int(kExitDone), run.err.constData());
    const QString text = papertext::PageTexts(ReadFile(pdf)).join(QLatin1Char('\n'));
    // Without any text the loop below would find nothing wrong and the test would pass.
    QVERIFY(!text.isEmpty());
    static const QRegularExpression word(QStringLiteral("[^\\W\\d_]{3,}"));
    for (auto m = word.globalMatch(text); m.hasNext();) {
      const QString w = m.next().captured().toLower();
      if (foreign.contains(w)) QFAIL(qPrintable(QStringLiteral("a word of the other language: ") + w));
    }
  }
}

// Every row of a table too wide for the page shows all its groups of
// columns on one page; every page a table goes on on repeats its header;
// no header word is broken.
void ConfigReportTest::rowsKeepTheirColumns() {
  ReportFacts facts;
  facts.file = QStringLiteral("demo.cfg");
  facts.printed = QDate(2026, 12, 19);
  // All rows are asked for, so that the tables of inputs are long enough to break over pages.
  const QStringList pages = papertext::PageTexts(ConfigReportPdf(papertext::DemoCfg(), facts, ReportRows::kAll));
  QVERIFY(pages.size() > 10);
  // Two columns of the wired inputs. Both headers must be on each page that has rows of this
  // table, whichever group of columns they fall into.
  const QString name = FieldLabel(*FindField(kMemWired, "name"));
  const QString pco = FieldLabel(*FindField(kMemWired, "pcoText"));
  int wiredPages = 0;
  for (const QString& page : pages) {
    // With the multiline option ^ and $ match at line ends, so a page counts only when a row name
    // stands alone on a line.
    static const QRegularExpression wiredRow(QStringLiteral("^modul \\d+ › vstup \\d+$"),
                                             QRegularExpression::MultilineOption);
    if (!page.contains(wiredRow)) continue;
    ++wiredPages;
    QVERIFY(page.contains(name) && page.contains(pco));
    for (int m = 0; m < 17; ++m)
      for (int i = 0; i < 16; ++i) {
        const qsizetype n = page.count(QStringLiteral("modul %1 › vstup %2\n").arg(m).arg(i));
        // A row name is printed once for each of the two groups of columns. 0 means the row is on
        // another page; 1 would mean its groups were torn apart by a page break.
        QVERIFY2(n == 0 || n == 2, qPrintable(QStringLiteral("modul %1 › vstup %2: %3 times").arg(m).arg(i).arg(n)));
      }
  }
  // Makes sure the table really went over several pages, otherwise the checks above would prove
  // little.
  QVERIFY(wiredPages > 2);
  const QString text = pages.join(QLatin1Char('\n'));
  // The headers come from the same data as the PDF. Each is compared word by word because a header
  // may wrap between words, while a word broken in two would not be found in the text.
  for (const ReportSection& s : ReportSections(papertext::DemoCfg(), ReportRows::kAll))
    for (const ReportTable& t : s.tables)
      for (const QString& header : t.header)
        for (const QString& word : header.split(QLatin1Char(' ')))
          QVERIFY2(text.contains(word), qPrintable(word));
}

void ConfigReportTest::paperFileName_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("file");
  QTest::newRow("name") << QStringLiteral("Novákovi") << QStringLiteral("Novákovi-2026-12-19.pdf");
  QTest::newRow("blanks kept") << QStringLiteral("Novákovi, Lipová 12") << QStringLiteral("Novákovi, Lipová 12-2026-12-19.pdf");
  // Separators inside the name become "-", and the leading "../" leaves nothing behind, so the
  // result stays a plain file name.
  QTest::newRow("no path") << QStringLiteral("../a/b\\c") << QStringLiteral("a-b-c-2026-12-19.pdf");
  QTest::newRow("refused characters") << QStringLiteral("a<b>c:d\"e|f?g*h") << QStringLiteral("a-b-c-d-e-f-g-h-2026-12-19.pdf");
  // The tab and the line feed become "-", but the 0x7f at the end is dropped and leaves no "-"
  // before the date.
  QTest::newRow("control characters") << QStringLiteral("a\tb\nc\x7f") << QStringLiteral("a-b-c-2026-12-19.pdf");
  // Blanks, dots and separators alone leave no name, so "brenta" takes its place.
  QTest::newRow("nothing left") << QStringLiteral(" /. ") << QStringLiteral("brenta-2026-12-19.pdf");
  QTest::newRow("empty") << QString() << QStringLiteral("brenta-2026-12-19.pdf");
  // Windows reserves "con" for a device, so the name gets an underscore.
  QTest::newRow("device name") << QStringLiteral("con") << QStringLiteral("con_-2026-12-19.pdf");
  // The name is cut to 120 characters before the date and extension are added: 120 + 15 = 135 in
  // all.
  QTest::newRow("long") << QString(300, QLatin1Char('x')) << QString(120, QLatin1Char('x')) + QStringLiteral("-2026-12-19.pdf");
}

void ConfigReportTest::paperFileName() {
  QFETCH(QString, name);
  QFETCH(QString, file);
  // The date is a parameter, so the expected names do not depend on the day the test runs.
  QCOMPARE(PaperFileName(name, QDate(2026, 12, 19)), file);
  QVERIFY(PaperFolder().endsWith(QLatin1String("/brenta")));
}

QTEST_MAIN(ConfigReportTest)
#include "tst_configreport.moc"
