// Lists from outside (panel/csvlists.h, brenta-cli import): the encodings a
// spreadsheet saves in, control characters refused where they are, reports
// of floods of bad rows kept short, and texts a spreadsheet would change
// carried through it by a leading apostrophe.
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "cliargs.h"
#include "clitest.h"
#include "oddfiles.h"
#include "panel/cfglayout.h"
#include "panel/csvlists.h"
#include "panel/fields.h"
#include "panel/fieldtext.h"
#include "panel/text8.h"

using namespace clitest;

// Feeds lists to ImportListCsv as bytes in memory and as an open file, and to brenta-cli as a
// path, then compares the reports and the settings image with what is expected. The usual path is
// a list built as text, encoded, imported into a copy of an image and read back through Value or
// Report. A refused import must leave that copy equal to the original. Export, ParseCsv and
// SpreadsheetText join in where a text or a time has to survive the way out and back. Reports are
// expected in Czech, except where brenta-cli is started without the Czech locale.
Q_DECLARE_METATYPE(CsvList)

namespace {

// A settings file of odd bytes: whatever a failed import leaves must be it.
QByteArray NoisySettings() {
  // The fixed seed gives the same bytes on each call, so a failure repeats, and a test may call
  // this again and get an equal image. bounded(256) yields 0 to 255, so a byte can take any value,
  // including ones out of range for their field.
  QByteArray image(kCfgFileSize, '\0');
  QRandomGenerator random(20261215);
  for (char& c : image) c = char(random.bounded(256));
  return image;
}

// Reads one field as text straight from the image: the block's place in the file plus the field's
// offset for that unit and row. An unknown field name gives a telling text instead of a null
// dereference, so the comparison in the test fails and shows the name.
QString Value(const QByteArray& image, MemBlockId block, const char* field, int unit, int row) {
  const Field* f = FindField(block, field);
  if (f == nullptr) return QStringLiteral("(no field %1)").arg(QLatin1String(field));
  const uint8_t* at = reinterpret_cast<const uint8_t*>(image.constData()) + memmap::kBlocks[block].fileOffset +
                      FieldsOf(block).OffsetOf(*f, unit, row);
  return ValueText(*f, at, row, false);
}

// Passes 0 as the number of unlisted problems, so the text holds just the listed ones. No problems
// give an empty text, which several tests take as success.
QString Report(const QList<CsvProblem>& problems) {
  return CsvReportLines(problems, 0).join(QLatin1Char('\n'));
}

const QString kUsers = QStringLiteral("uživatel,název,podsystém\r\n");
// The fourth column holds the keypad code. Rows under this header therefore end in a comma when
// the code is left empty, as in "1,Jana,0,".
const QString kUsersWithCodes = QStringLiteral("uživatel,název,podsystém,heslo\r\n");

QByteArray Windows1250(const QString& text) { return EncodeText8(text); }

}  // namespace

// A slot with a _data twin runs once for each row, and cliReportIsBounded, having none, runs once.
// Each run builds its own image and, where files are needed, its own temporary folder, so the
// order of the slots does not matter.
class CsvInputTest : public QObject {
  Q_OBJECT

 private slots:
  void encodings_data();
  void encodings();
  void neitherEncoding_data();
  void neitherEncoding();
  void encodingDecidedOnce_data();
  void encodingDecidedOnce();
  void controlCharacters_data();
  void controlCharacters();
  void boundedReport_data();
  void boundedReport();
  void cliReportIsBounded();
  void spreadsheetText_data();
  void spreadsheetText();
  void apostropheOnImport_data();
  void apostropheOnImport();
  void spreadsheetTimes_data();
  void spreadsheetTimes();
  void readInChunks_data();
  void readInChunks();
  void recordLimit_data();
  void recordLimit();
  void cliRefusesOddFiles_data();
  void cliRefusesOddFiles();
};

// The wired inputs' list of a blank file with input 5 of module 3 named.
QString WiredList(const QString& name) {
  const QByteArray exported = ExportListCsv(CsvList::kWired, QByteArray(kCfgFileSize, '\0'), false);
  const QList<QByteArray> lines = exported.split('\n');
  // The export separates columns as the current language asks, so the row has to be split and
  // joined with that same character.
  const QLatin1Char separator(ListSeparator(CurrentLanguage()));
  // The first exported row serves as a template: only its module, input and name cells are
  // replaced, and the remaining columns keep values the export itself wrote. Trimming takes off
  // the CR left by splitting at LF, and the CRLF is put back at the end.
  QStringList row = QString::fromUtf8(lines.at(1)).trimmed().split(separator);
  row[0] = QStringLiteral("3");
  row[1] = QStringLiteral("5");
  row[2] = name;
  return QString::fromUtf8(lines.at(0)) + QLatin1Char('\n') + row.join(separator) + QStringLiteral("\r\n");
}

void CsvInputTest::encodings_data() {
  QTest::addColumn<CsvList>("list");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("encoding");
  QTest::addColumn<QString>("name");  // of the first row
  // With semicolons between columns the comma in the second name is plain text and needs no
  // quotes.
  const QString users = QStringLiteral("uživatel;název;podsystém\r\n1;Žluťoučký kůň;0\r\n2;Šťastná, Říčany;1\r\n");
  // The dash is one byte (96) in Windows-1250 but three (E2 80 93) in UTF-8, so a wrong choice of
  // encoding garbles the name.
  const QString wired = WiredList(QStringLiteral("Vchod – hlavní"));
  for (const QString& encoding : {QStringLiteral("UTF-8"), QStringLiteral("UTF-8 with a byte order mark"),
                                  QStringLiteral("Windows-1250")}) {
    QTest::addRow("users, %s", qPrintable(encoding)) << CsvList::kUsers << users << encoding
                                                     << QStringLiteral("Žluťoučký kůň");
    QTest::addRow("wired inputs, %s", qPrintable(encoding)) << CsvList::kWired << wired << encoding
                                                            << QStringLiteral("Vchod – hlavní");
  }
}

// The same list in each encoding gives the same bytes.
void CsvInputTest::encodings() {
  QFETCH(CsvList, list);
  QFETCH(QString, text);
  QFETCH(QString, encoding);
  QFETCH(QString, name);
  QByteArray file = encoding == QStringLiteral("Windows-1250") ? Windows1250(text) : text.toUtf8();
  // Only the label "UTF-8 with a byte order mark" contains "mark"; the three bytes go in front of
  // text already encoded as UTF-8.
  if (encoding.contains(QStringLiteral("mark"))) file.prepend("\xEF\xBB\xBF");
  QByteArray expected(kCfgFileSize, '\0');
  // The reference image comes from the plain UTF-8 bytes. For the plain UTF-8 row both imports
  // read the same input, so there it is the name checks below that prove the text was read
  // correctly.
  QVERIFY(ImportListCsv(list, text.toUtf8(), &expected).isEmpty());
  QByteArray image(kCfgFileSize, '\0');
  const QList<CsvProblem> problems = ImportListCsv(list, file, &image);
  QVERIFY2(problems.isEmpty(), qPrintable(Report(problems)));
  QCOMPARE(image, expected);
  if (list == CsvList::kUsers) {
    // User numbers count from 1, so user 1 is row 0 and user 2 row 1. The wired list's numbers are
    // used as they stand: module 3 is unit 3 and input 5 is row 5.
    QCOMPARE(Value(image, kMemKeypad, "name", 0, 0), name);
    QCOMPARE(Value(image, kMemKeypad, "name", 0, 1), QStringLiteral("Šťastná, Říčany"));
  } else {
    QCOMPARE(Value(image, kMemWired, "name", 3, 5), name);
  }
}

void CsvInputTest::neitherEncoding_data() {
  QTest::addColumn<QByteArray>("file");
  const QString users = kUsers + QStringLiteral("1;Jana;0\r\n");
  QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
  // No byte order mark here, so the file has to be turned down by its content alone.
  QStringEncoder be(QStringEncoder::Utf16BE);
  QTest::newRow("UTF-16 LE with a byte order mark") << QByteArray(le.encode(users));
  QTest::newRow("UTF-16 BE") << QByteArray(be.encode(users));
  // DOS Czech (code page 852): ž A7, á A0, é 82.
  QTest::newRow("code page 852") << QByteArray("u\xA7ivatel,n\xA0zev,podsyst\x82m\r\n1,Jana,0\r\n");
}

// A file in neither encoding is told so, naming the two it takes.
void CsvInputTest::neitherEncoding() {
  QFETCH(QByteArray, file);
  const QByteArray image = NoisySettings();
  QByteArray after = image;
  const QList<CsvProblem> problems = ImportListCsv(CsvList::kUsers, file, &after);
  QCOMPARE(problems.size(), 1);
  QCOMPARE(problems[0].line, 1);
  QVERIFY2(problems[0].reason.contains(QStringLiteral("UTF-8")) &&
               problems[0].reason.contains(QStringLiteral("Windows-1250")),
           qPrintable(Report(problems)));
  QCOMPARE(after, image);
}

void CsvInputTest::encodingDecidedOnce_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("problem");     // "" when the file imports
  QTest::addColumn<QByteArray>("nameBytes"); // of user 2, when it imports
  // Bytes C5 BE read as UTF-8 are "ž", as Windows-1250 "Ĺľ": the header
  // decides.
  QTest::newRow("Windows-1250, a row that would read as UTF-8")
      << Windows1250(kUsers + QStringLiteral("1,Jana,0\r\n")) + "2,\xC5\xBE,0\r\n" << QString()
      << QByteArray("\xC5\xBE");
  // The blank first line holds no letters to judge by, so the choice has to wait for the header.
  // Settling on UTF-8 at the blank line would make the header's single-byte letters invalid.
  QTest::newRow("Windows-1250 after a blank line")
      << Windows1250(QStringLiteral("\r\n") + kUsers + QStringLiteral("1,Jana,0\r\n2,Žluť,0\r\n")) << QString()
      << Windows1250(QStringLiteral("Žluť"));
  // 8E is "Ž" in Windows-1250 but only a continuation byte in UTF-8. The header has already
  // settled on UTF-8, so the row is refused and not read in the other encoding. "2," fills columns
  // 1 and 2, which puts the byte in column 3.
  QTest::newRow("UTF-8, a row in Windows-1250")
      << (kUsers + QStringLiteral("1,Jana,0\r\n")).toUtf8() + Windows1250(QStringLiteral("2,Žluťoučký,0\r\n"))
      << QStringLiteral("řádek 3, sloupec 3: název: bajt 0x8E není znak kódování UTF-8") << QByteArray();
  // "Ž" is C5 BD in UTF-8; chopped(1) drops the BD, so C5 is followed by a comma, which cannot
  // complete the character.
  QTest::newRow("UTF-8, a cut character")
      << (kUsers + QStringLiteral("1,Jana,0\r\n2,Ž")).toUtf8().chopped(1) + ",0\r\n"
      << QStringLiteral("řádek 3, sloupec 3: název: bajt 0xC5 není znak kódování UTF-8") << QByteArray();
}

void CsvInputTest::encodingDecidedOnce() {
  QFETCH(QByteArray, file);
  QFETCH(QString, problem);
  QFETCH(QByteArray, nameBytes);
  const QByteArray image(kCfgFileSize, '\0');
  QByteArray after = image;
  const QList<CsvProblem> problems = ImportListCsv(CsvList::kUsers, file, &after);
  if (problem.isEmpty()) {
    QVERIFY2(problems.isEmpty(), qPrintable(Report(problems)));
    const Field* name = FindField(kMemKeypad, "name");
    // Row 1 is user 2. The stored bytes are compared directly, not through Value, because this
    // test is about which bytes reach the image.
    const int at = memmap::kBlocks[kMemKeypad].fileOffset + FieldsOf(kMemKeypad).OffsetOf(*name, 0, 1);
    // One byte more than the name is compared. The image started as zeros, so a NUL there shows
    // that the name was not stored longer than expected, for instance with C5 BE converted to
    // something else.
    QCOMPARE(after.mid(at, nameBytes.size() + 1), nameBytes + '\0');
  } else {
    QCOMPARE(problems.size(), 1);
    QVERIFY2(Report(problems).startsWith(problem), qPrintable(Report(problems)));
    QCOMPARE(after, image);
  }
}

void CsvInputTest::controlCharacters_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("problem");  // the start of the one line reported

  const QByteArray head = kUsersWithCodes.toUtf8();
  // The length is given because a plain literal would end at the NUL: 13 bytes with the CRLF.
  // "1,Vst" fills columns 1 to 5, so the NUL is in column 6; in the quoted rows below, the opening
  // quote counts as well and makes it 7.
  QTest::newRow("NUL in a name") << head + QByteArray("1,Vst\0up,0,\r\n", 13)
                                 << QStringLiteral("řádek 2, sloupec 6: název: řídicí znak NUL");
  QTest::newRow("NUL in a quoted name") << head + QByteArray("1,\"Vst\0up\",0,\r\n", 15)
                                        << QStringLiteral("řádek 2, sloupec 7: název: řídicí znak NUL");
  QTest::newRow("tab in a quoted name") << head + "1,\"Vst\tup\",0,\r\n"
                                        << QStringLiteral("řádek 2, sloupec 7: název: řídicí znak TAB");
  QTest::newRow("tab in a name") << head + "1,Vst\tup,0,\r\n"
                                 << QStringLiteral("řádek 2, sloupec 6: název: řídicí znak TAB");
  QTest::newRow("CR in a quoted name") << head + "1,\"Vst\rup\",0,\r\n"
                                       << QStringLiteral("řádek 2, sloupec 7: název: řídicí znak CR");
  QTest::newRow("LF in a quoted name, third line") << head + "1,Jana,0,\r\n2,\"Vst\nup\",0,\r\n"
                                                   << QStringLiteral("řádek 3, sloupec 7: název: řídicí znak LF");
  QTest::newRow("escape") << head + "1,\x1B[31m,0,\r\n"
                          << QStringLiteral("řádek 2, sloupec 3: název: řídicí znak U+001B");
  QTest::newRow("delete") << head + "1,ab\x7F,0,\r\n"
                          << QStringLiteral("řádek 2, sloupec 5: název: řídicí znak U+007F");
  // C2 85 is the UTF-8 form of U+0085, so the check has to look at decoded characters: neither
  // byte alone is an ASCII control character.
  QTest::newRow("C1 control in UTF-8") << head + "1,Vst\xC2\x85up,0,\r\n"
                                       << QStringLiteral("řádek 2, sloupec 6: název: řídicí znak U+0085");
  // Columns count characters, not bytes.
  QTest::newRow("after Czech letters") << head + QStringLiteral("1,Žluť\tx,0,\r\n").toUtf8()
                                       << QStringLiteral("řádek 2, sloupec 7: název: řídicí znak TAB");
  // Windows-1250 assigns no character to 81. The header in that encoding decides how the row is
  // read, and the byte is then reported as the control character of the same number, not as a
  // wrong encoding.
  QTest::newRow("byte Windows-1250 leaves out")
      << Windows1250(kUsersWithCodes) + "1,Vst\x81,0,\r\n"
      << QStringLiteral("řádek 2, sloupec 6: název: řídicí znak U+0081");
  QTest::newRow("in a user number") << head + "\t1,Jana,0,\r\n"
                                    << QStringLiteral("řádek 2, sloupec 1: uživatel: řídicí znak TAB");
  // "1,Jana,0" is eight characters, so the control character after the number is in column 9.
  QTest::newRow("in a number") << head + "1,Jana,0\x01,\r\n"
                               << QStringLiteral("řádek 2, sloupec 9: podsystém: řídicí znak U+0001");
  // The code starts in column 10, after "1,Jana,0,", so the tab behind "12" is in column 12.
  QTest::newRow("in a keypad code") << head + "1,Jana,0,12\t34\r\n"
                                    << QStringLiteral("řádek 2, sloupec 12: heslo: řídicí znak TAB");
}

// Refused with line and column, nothing changes; a keypad code's digits
// are not repeated.
void CsvInputTest::controlCharacters() {
  QFETCH(QByteArray, file);
  QFETCH(QString, problem);
  const QByteArray image = NoisySettings();
  QByteArray after = image;
  const QList<CsvProblem> problems = ImportListCsv(CsvList::kUsers, file, &after);
  const QString report = Report(problems);
  QVERIFY2(problems.size() == 1, qPrintable(report));
  QVERIFY2(report.startsWith(problem), qPrintable(report));
  // "34" is the part of the keypad code after the tab. The check runs for the other rows too,
  // whose expected reports do not contain those digits.
  QVERIFY2(!report.contains(QStringLiteral("34")), qPrintable(report));
  QCOMPARE(after, image);
}

void CsvInputTest::boundedReport_data() {
  QTest::addColumn<int>("badRows");
  QTest::newRow("1") << 1;
  // 50 and 51 lie on either side of the limit: the first is listed whole without a closing line,
  // the second lists 50 and ends with "a dalších 1".
  QTest::newRow("50") << 50;
  QTest::newRow("51") << 51;
  QTest::newRow("100000") << 100000;
}

// At most 50 problems listed, then "a dalších N".
void CsvInputTest::boundedReport() {
  QFETCH(int, badRows);
  QByteArray file = kUsers.toUtf8();
  // "1,Jana,300" and its CRLF are 12 bytes, so the 100000 rows are appended without growing the
  // array again.
  file.reserve(file.size() + badRows * 12);
  for (int i = 0; i < badRows; ++i) file += "1,Jana,300\r\n";  // out of range, then the same row again
  const QByteArray image = NoisySettings();
  QByteArray after = image;
  // Starts at a value no count can have, so the test also notices when the import does not set it.
  // With 50 bad rows or fewer it must become 0.
  qsizetype unlisted = -1;
  const QList<CsvProblem> problems = ImportListCsv(CsvList::kUsers, file, &after, &unlisted);
  QCOMPARE(problems.size(), qMin(badRows, 50));
  QCOMPARE(unlisted, qsizetype(badRows - problems.size()));
  QCOMPARE(problems.last().line, int(problems.size()) + 1);
  const QStringList lines = CsvReportLines(problems, unlisted);
  QCOMPARE(lines.size(), badRows > 50 ? 51 : badRows);
  if (badRows > 50) QCOMPARE(lines.last(), QStringLiteral("a dalších %1").arg(badRows - 50));
  QCOMPARE(after, image);
}

// brenta-cli prints the short report and the whole count.
void CsvInputTest::cliReportIsBounded() {
  QTemporaryDir home;
  QVERIFY(home.isValid());
  const QString cfg = home.filePath(QStringLiteral("house.cfg"));
  const QString csv = home.filePath(QStringLiteral("users.csv"));
  const QString out = home.filePath(QStringLiteral("new.cfg"));
  QFile c(cfg);
  // The written size is compared as well, so a short write fails here and not later as a puzzling
  // import error.
  QVERIFY(c.open(QIODevice::WriteOnly) && c.write(NoisySettings()) == kCfgFileSize);
  c.close();
  QByteArray file = kUsers.toUtf8();
  for (int i = 0; i < 1000; ++i) file += "1,Jana,300\r\n";
  QFile f(csv);
  QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
  f.close();
  QProcess p;
  // A Czech list: brenta-cli runs in Czech.
  QVERIFY(StartCli(p, home, {QStringLiteral("import"), QStringLiteral("users"), cfg, csv, QStringLiteral("-o"), out}, {},
                   kCzechLocale));
  const CliRun run = FinishCli(p);
  QCOMPARE(run.exitCode, int(kExitUsage));
  const QList<QByteArray> lines = run.err.trimmed().split('\n');
  // 50 listed problems, the line for the other 950 and the closing total of 1000 make 52. They are
  // lines[0] to [49], [50] and [51].
  QCOMPARE(lines.size(), 52);
  // Only the end of each line is compared, as brenta-cli puts text of its own in front of the
  // report.
  QVERIFY2(lines[0].endsWith(QStringLiteral("řádek 2: podsystém: 300 je mimo rozsah 0 až 255").toUtf8()),
           lines[0].constData());
  QVERIFY2(lines[50].endsWith(QStringLiteral("a dalších 950").toUtf8()), lines[50].constData());
  QVERIFY2(lines[51].endsWith(QStringLiteral("1000 problémů: žádný soubor nebyl zapsán").toUtf8()), lines[51].constData());
  QVERIFY(!QFile::exists(out));
}

void CsvInputTest::spreadsheetText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("phoneNumber");
  QTest::addColumn<QString>("cell");
  const auto row = [](const char* name, const QString& text, bool phone, const QString& cell) {
    QTest::newRow(name) << text << phone << cell;
  };
  row("empty", QString(), false, QString());
  row("a name", QStringLiteral("Vchod"), false, QStringLiteral("Vchod"));
  row("a name with a number", QStringLiteral("Zóna 5"), false, QStringLiteral("Zóna 5"));
  row("a floor", QStringLiteral("1. patro"), false, QStringLiteral("1. patro"));
  // A first character that would start a formula, or that a spreadsheet might drop, gets an
  // apostrophe whatever follows it. A leading apostrophe is itself doubled, so that taking one off
  // on import gives the text back.
  row("formula", QStringLiteral("=1+1"), false, QStringLiteral("'=1+1"));
  row("plus", QStringLiteral("+420603218457"), false, QStringLiteral("'+420603218457"));
  row("minus", QStringLiteral("-5"), false, QStringLiteral("'-5"));
  row("at", QStringLiteral("@SUM(A1)"), false, QStringLiteral("'@SUM(A1)"));
  row("tab", QStringLiteral("\tx"), false, QStringLiteral("'\tx"));
  row("CR", QStringLiteral("\rx"), false, QStringLiteral("'\rx"));
  row("apostrophe", QStringLiteral("'x"), false, QStringLiteral("''x"));
  // From here on it is the whole text that counts: zeros that would be lost, long numbers, and
  // anything readable as an amount, a date, a time or a truth value. "0" and "4711" come back from
  // a spreadsheet unchanged and stay unmarked.
  row("leading zeros", QStringLiteral("00420603218457"), false, QStringLiteral("'00420603218457"));
  row("a code with a leading zero", QStringLiteral("0123"), false, QStringLiteral("'0123"));
  row("a short number", QStringLiteral("4711"), false, QStringLiteral("4711"));
  row("zero", QStringLiteral("0"), false, QStringLiteral("0"));
  row("nine digits", QStringLiteral("603218457"), false, QStringLiteral("'603218457"));
  row("twenty digits", QStringLiteral("12345678901234567890"), false, QStringLiteral("'12345678901234567890"));
  row("decimal comma", QStringLiteral("1,50"), false, QStringLiteral("'1,50"));
  row("date", QStringLiteral("1.5."), false, QStringLiteral("'1.5."));
  row("time", QStringLiteral("7:30"), false, QStringLiteral("'7:30"));
  row("scientific", QStringLiteral("1e5"), false, QStringLiteral("'1e5"));
  row("blank before a number", QStringLiteral(" 25"), false, QStringLiteral("' 25"));
  row("a date with a month's name", QStringLiteral("May 5"), false, QStringLiteral("'May 5"));
  row("a month and a year", QStringLiteral("Jan 2024"), false, QStringLiteral("'Jan 2024"));
  row("a Czech date", QStringLiteral("5. května"), false, QStringLiteral("'5. května"));
  row("a Czech month first", QStringLiteral("Září 5"), false, QStringLiteral("'Září 5"));
  row("a twelve-hour time", QStringLiteral("10 am"), false, QStringLiteral("'10 am"));
  row("a Czech afternoon time", QStringLiteral("10:30 odp."), false, QStringLiteral("'10:30 odp."));
  row("crowns", QStringLiteral("5 Kč"), false, QStringLiteral("'5 Kč"));
  row("dollars", QStringLiteral("$5"), false, QStringLiteral("'$5"));
  row("true", QStringLiteral("true"), false, QStringLiteral("'true"));
  row("Czech false", QStringLiteral("Nepravda"), false, QStringLiteral("'Nepravda"));
  // The counterparts of the marked rows: a month needs a number beside it, a number needs a known
  // unit or month, and a truth value has to be the whole text.
  row("a month without a day", QStringLiteral("Květen"), false, QStringLiteral("Květen"));
  row("a word that is no month", QStringLiteral("pro 2"), false, QStringLiteral("pro 2"));
  row("pieces", QStringLiteral("5 ks"), false, QStringLiteral("5 ks"));
  row("a truth in a sentence", QStringLiteral("true love"), false, QStringLiteral("true love"));
  // With phoneNumber set even a short number is marked, where "4711" as ordinary text is not. An
  // empty number stays empty, without a lone apostrophe.
  row("a short phone number", QStringLiteral("112"), true, QStringLiteral("'112"));
  row("a phone number with blanks", QStringLiteral("+420 777 123 456"), true, QStringLiteral("'+420 777 123 456"));
  row("no phone number", QString(), true, QString());
}

void CsvInputTest::spreadsheetText() {
  QFETCH(QString, text);
  QFETCH(bool, phoneNumber);
  QFETCH(QString, cell);
  QCOMPARE(SpreadsheetText(text, phoneNumber), cell);
  // Reading the cell back has to give the text for marked and unmarked cells alike. This works
  // because a text with an apostrophe of its own is exported with two.
  QCOMPARE(TextOfCell(cell), text);
}

void CsvInputTest::apostropheOnImport_data() {
  QTest::addColumn<QString>("cell");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("code");
  QTest::newRow("marked text") << QStringLiteral("'Vchod") << QStringLiteral("Vchod") << QStringLiteral("1234");
  QTest::newRow("one apostrophe goes") << QStringLiteral("''x") << QStringLiteral("'x") << QStringLiteral("1234");
  QTest::newRow("unmarked text") << QStringLiteral("Vchod") << QStringLiteral("Vchod") << QStringLiteral("1234");
  // The apostrophe is only the mark, so what remains is an empty name, not a name of one
  // apostrophe.
  QTest::newRow("only an apostrophe") << QStringLiteral("'") << QString() << QStringLiteral("1234");
  QTest::newRow("marked code") << QStringLiteral("x") << QStringLiteral("x") << QStringLiteral("'0123");
}

void CsvInputTest::apostropheOnImport() {
  QFETCH(QString, cell);
  QFETCH(QString, name);
  QFETCH(QString, code);
  QByteArray image(kCfgFileSize, '\0');
  const QString file = kUsersWithCodes + QStringLiteral("1,%1,0,%2\r\n").arg(cell, code);
  const QList<CsvProblem> problems = ImportListCsv(CsvList::kUsers, file.toUtf8(), &image);
  QVERIFY2(problems.isEmpty(), qPrintable(Report(problems)));
  QCOMPARE(Value(image, kMemKeypad, "name", 0, 0), name);
  // The expected code goes through TextOfCell too: "'0123" must be stored as 0123, while "1234"
  // has no mark and stays as it is.
  QCOMPARE(Value(image, kMemKeypad, "code", 0, 0), TextOfCell(code));
  // The export marks it again where a spreadsheet needs it.
  const QByteArray exported = ExportListCsv(CsvList::kUsers, image, true);
  // Importing into a blank image, not into the one exported, means that whatever the list fails to
  // carry shows up as a difference.
  QByteArray back(kCfgFileSize, '\0');
  QVERIFY(ImportListCsv(CsvList::kUsers, exported, &back).isEmpty());
  QCOMPARE(back, image);
}

void CsvInputTest::spreadsheetTimes_data() {
  QTest::addColumn<int>("held");         // the value held before, hour · 256 + minute
  QTest::addColumn<QString>("cell");
  QTest::addColumn<QString>("time");     // stored, or empty when refused
  QTest::addColumn<QString>("problem");  // a part of the report
  // 20:15, that is 20 · 256 + 15 = 5135. None of the accepted cells below means 20:15, so a
  // passing row proves that the time was really written.
  const int evening = 20 << 8 | 15;
  const auto taken = [evening](const char* name, const QString& cell, const QString& time) {
    QTest::newRow(name) << evening << cell << time << QString();
  };
  const auto refused = [evening](const char* name, const QString& cell, const QString& problem) {
    QTest::newRow(name) << evening << cell << QString() << problem;
  };
  taken("as exported", QStringLiteral("07:30"), QStringLiteral("07:30"));
  taken("one digit of hour", QStringLiteral("7:30"), QStringLiteral("07:30"));
  taken("half past midnight", QStringLiteral("0:30"), QStringLiteral("00:30"));
  taken("with seconds", QStringLiteral("07:30:00"), QStringLiteral("07:30"));
  // On the twelve-hour clock 12 stands for 0: 12 AM is hour 0, and 12 PM is 0 + 12 = 12. Other PM
  // hours gain 12, so 11:59 PM is 23:59 and the Czech 10:30 odp. is 22:30.
  taken("midnight, twelve-hour", QStringLiteral("12:00:00 AM"), QStringLiteral("00:00"));
  taken("noon, twelve-hour", QStringLiteral("12:00:00 PM"), QStringLiteral("12:00"));
  taken("after midnight, small letters", QStringLiteral("12:30 am"), QStringLiteral("00:30"));
  taken("a minute before midnight", QStringLiteral("11:59:00 PM"), QStringLiteral("23:59"));
  taken("morning", QStringLiteral("07:30:00 AM"), QStringLiteral("07:30"));
  taken("with dots", QStringLiteral("1:05 p.m."), QStringLiteral("13:05"));
  taken("Czech morning", QStringLiteral("10:30 dop."), QStringLiteral("10:30"));
  taken("Czech afternoon", QStringLiteral("10:30:00 odp."), QStringLiteral("22:30"));
  taken("blanks around", QStringLiteral(" 7:30 "), QStringLiteral("07:30"));
  // Seconds are accepted only when they are zero, since the field has no room for them and
  // dropping 15 would change the time silently.
  refused("seconds that would be lost", QStringLiteral("07:30:15"), QStringLiteral("\"07:30:15\" není čas HH:MM"));
  // An hour with AM or PM must be 1 to 12. Both 13:00 PM and 0:30 AM are reported as no time at
  // all, not as times out of range.
  refused("thirteen o'clock PM", QStringLiteral("13:00 PM"), QStringLiteral("\"13:00 PM\" není čas HH:MM"));
  refused("zero o'clock AM", QStringLiteral("0:30 AM"), QStringLiteral("\"0:30 AM\" není čas HH:MM"));
  refused("a fraction of a day", QStringLiteral("0,5"), QStringLiteral("\"0,5\" není čas HH:MM"));
  refused("dots", QStringLiteral("7.30"), QStringLiteral("\"7.30\" není čas HH:MM"));
  // This is well formed but outside the day, so the report names the range, unlike the cells above
  // that are not read as a time.
  refused("hour 24 with seconds", QStringLiteral("24:00:00"), QStringLiteral("24:00:00 je mimo rozsah 00:00 až 23:59"));
  refused("minute 60", QStringLiteral("7:60"), QStringLiteral("7:60 je mimo rozsah"));
  // A time the panel holds out of range comes back with seconds: it stays,
  // where another one out of range is refused.
  QTest::newRow("held out of range") << (25 << 8) << QStringLiteral("25:00:00") << QStringLiteral("25:00") << QString();
  // The held value is 25 · 256 = 6400, hour 25. Being out of range already does not open the field
  // to a different bad value: only the same time is let through.
  QTest::newRow("another out of range") << (25 << 8) << QStringLiteral("26:00:00") << QString()
                                        << QStringLiteral("26:00:00 je mimo rozsah");
}

// A program time in every form a spreadsheet writes one back, in the list
// as exported: the time it is, or a refusal that changes nothing.
void CsvInputTest::spreadsheetTimes() {
  QFETCH(int, held);
  QFETCH(QString, cell);
  QFETCH(QString, time);
  QFETCH(QString, problem);
  QByteArray image = NoisySettings();
  const Field& from = *FindField(kMemSubsystems, "programFrom");
  const int at = memmap::kBlocks[kMemSubsystems].fileOffset + FieldsOf(kMemSubsystems).OffsetOf(from, 0, 5);
  // The minute is stored first and the hour after it: 20:15 becomes 0F 14.
  image[at] = char(held & 0xFF);
  image[at + 1] = char(held >> 8);
  std::optional<CsvProblem> syntax;
  QList<CsvRecord> records =
      ParseCsv(QString::fromUtf8(ExportListCsv(CsvList::kSubsystems, image, false)), &syntax);
  // records[0] is the header, so row 5 is records[1 + 5]. The column is found by its label, which
  // keeps the test independent of the column order.
  records[1 + 5].cells[records[0].cells.indexOf(FieldLabel(from))] = cell;
  const int line = records[1 + 5].line;  // the noisy texts hold line breaks
  QString file;
  // The records are written out again with just one cell changed, so the other noisy values pass
  // through export, parsing and import and must come out as they were.
  for (const CsvRecord& r : records) file += CsvLine(r.cells);

  QByteArray after = image;
  const QString report = Report(ImportListCsv(CsvList::kSubsystems, file.toUtf8(), &after));
  if (time.isEmpty()) {
    // The line is the one ParseCsv noted for the record, and the expected text starts with it and
    // the column's label, so a complaint about some other cell does not pass.
    QVERIFY2(report.startsWith(QStringLiteral("řádek %1: %2: ").arg(line).arg(FieldLabel(from)) + problem),
             qPrintable(report));
    QCOMPARE(after, image);
  } else {
    QVERIFY2(report.isEmpty(), qPrintable(report));
    QCOMPARE(Value(after, kMemSubsystems, "programFrom", 0, 5), time);
    // Nothing else changed.
    after[at] = image[at];
    after[at + 1] = image[at + 1];
    // With the two bytes of the time put back to their old values, the whole image has to equal
    // the original.
    QCOMPARE(after, image);
  }
}

void CsvInputTest::readInChunks_data() {
  QTest::addColumn<QByteArray>("head");  // the header row
  QTest::addColumn<QByteArray>("tail");  // rows after a filler row
  QTest::addColumn<int>("at");           // the byte of tail that ends the first chunk
  QTest::addColumn<QString>("problem");  // the start of the report, or empty

  const QByteArray head = QStringLiteral("uživatel,název,podsystém,poznámka\r\n").toUtf8();
  const QByteArray semicolons = QStringLiteral("uživatel;název;podsystém;poznámka\r\n").toUtf8();
  const QByteArray bom = QByteArray("\xEF\xBB\xBF") + head;
  // Byte 2 of the tail is C5, the first half of "Ž" (C5 BD), so the letter is split between two
  // chunks.
  QTest::newRow("Czech letter across") << head << QStringLiteral("3,Žluť,0,\r\n").toUtf8() << 2 << QString();
  // "3,Jana,0," fills bytes 0 to 8, so byte 9 is the CR and its LF opens the next chunk. Taken for
  // two line breaks, the pair could upset the line count or the following row.
  QTest::newRow("CRLF across") << head << QByteArray("3,Jana,0,\r\n4,Petr,1,\r\n") << 9 << QString();
  // Byte 4 is the first quote of the doubled pair. At the end of a chunk it looks like a closing
  // quote, so the reader has to see the next byte before deciding.
  QTest::newRow("doubled quote across") << head << QByteArray("3,\"a\"\"b\",0,\r\n") << 4 << QString();
  QTest::newRow("after a byte order mark") << bom << QStringLiteral("3,Žluť,0,\r\n").toUtf8() << 2 << QString();
  // Byte 3 is BD, so this chunk ends exactly after "Ž". The commas in the note must stay text,
  // since the header has chosen semicolons.
  QTest::newRow("semicolons") << semicolons << QStringLiteral("3;Žluť;0;x,y,z\r\n").toUtf8() << 3 << QString();
  QTest::newRow("Windows-1250") << Windows1250(QString::fromUtf8(head)) << Windows1250(QStringLiteral("3,Žluť,0,\r\n"))
                                << 2 << QString();
  QTest::newRow("control character after") << head << QByteArray("3,Jana,0,\r\n4,Pe\ttr,1,\r\n") << 14
                                           << QStringLiteral("řádek 4, sloupec 5: název: řídicí znak TAB");
  // C5 ends the chunk and an LF follows where its second byte should be. The byte C5 is what gets
  // reported, as a character cut short, not the line break.
  QTest::newRow("control character in a Czech letter")
      << head << QByteArray("3,\xC5\x0A,0,\r\n") << 2
      << QStringLiteral("řádek 3, sloupec 3: název: bajt 0xC5");
  // The cut falls after "30", which would be in range by itself. Only the joined value 300 is
  // refused.
  QTest::newRow("bad row across") << head << QByteArray("3,Jana,300,\r\n") << 8
                                  << QStringLiteral("řádek 3: podsystém: 300 je mimo rozsah");
  QTest::newRow("quote never closed") << head << QByteArray("3,\"Jana,0,\r\n") << 3
                                      << QStringLiteral("řádek 3:");
}

// A file read a chunk at a time imports as the same bytes in memory do,
// whatever falls on the end of a chunk.
void CsvInputTest::readInChunks() {
  QFETCH(QByteArray, head);
  QFETCH(QByteArray, tail);
  QFETCH(int, at);
  QFETCH(QString, problem);
  // Whichever separator the header uses more is taken for the filler row as well, so that row
  // splits into the same columns.
  const char separator = head.count(';') > head.count(',') ? ';' : ',';
  QByteArray filler = QByteArray("2") + separator + "Filler" + separator + "0" + separator;
  const qsizetype bomBytes = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  // Solves for the padding that puts tail[at] at index kChunk + bomBytes - 1: before it lie the
  // head, the filler, the padding, 2 bytes of CRLF and at bytes of the tail. A byte order mark
  // moves the end of the first chunk by its own 3 bytes.
  const qsizetype pad = CsvReader::kChunk + bomBytes - 1 - head.size() - filler.size() - 2 - at;
  QVERIFY(pad > 0);
  const QByteArray file = head + filler + QByteArray(pad, 'x') + "\r\n" + tail;
  // Confirms the sum above; if it were off, the rows would pass without anything falling on the
  // chunk's end.
  QCOMPARE(file.at(CsvReader::kChunk + bomBytes - 1), tail.at(at));

  QTemporaryDir home;
  QVERIFY(home.isValid());
  QFile f(home.filePath(QStringLiteral("list.csv")));
  QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
  f.close();
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray image = NoisySettings();
  QByteArray inMemory = image;
  QByteArray fromFile = image;
  // The import from memory serves as the reference for both the report and the image, and each
  // import gets its own copy of the same noisy bytes.
  const QString expected = Report(ImportListCsv(CsvList::kUsers, file, &inMemory));
  const QString report = Report(ImportListCsv(CsvList::kUsers, &f, &fromFile));
  QCOMPARE(report, expected);
  QCOMPARE(fromFile, inMemory);
  if (problem.isEmpty()) {
    QVERIFY2(report.isEmpty(), qPrintable(report));
    // Guards against both imports agreeing only because neither wrote anything.
    QVERIFY(fromFile != image);
  } else {
    QVERIFY2(report.startsWith(problem), qPrintable(report));
    QCOMPARE(fromFile, image);
  }
}

void CsvInputTest::recordLimit_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("problem");  // the report, or empty

  const qsizetype limit = CsvReader::kMaxRecordBytes;
  const QByteArray head = QStringLiteral("uživatel,název,podsystém,poznámka\r\n").toUtf8();
  const QByteArray row = "3,Jana,0,";
  const QByteArray last = "\r\n4,Petr,1,\r\n";
  const QString tooLong = QStringLiteral("řádek %1: řádek je delší než 1048576 bajtů");
  const QString quotedTooLong =
      QStringLiteral("řádek %1: hodnota v uvozovkách je delší než 1048576 bajtů: chybí koncové uvozovky?");
  // The row up to the note is 9 bytes, so 1048567 times "x" makes a record of exactly 1048576. The
  // line break after it does not count, as this row imports and one more byte is refused.
  QTest::newRow("a note up to the limit") << head + row + QByteArray(limit - row.size(), 'x') + last << QString();
  QTest::newRow("a note one byte over") << head + row + QByteArray(limit - row.size() + 1, 'x') + last
                                        << tooLong.arg(2);
  // The two quotes count towards the limit, hence 2 bytes fewer of text.
  QTest::newRow("a quoted note up to the limit")
      << head + row + '"' + QByteArray(limit - row.size() - 2, 'x') + '"' + last << QString();
  // Row, opening quote and text reach exactly the limit while the quote is still open, and the
  // closing quote is the byte too many. The report is therefore the plain one, without the hint at
  // a missing quote.
  QTest::newRow("a quoted note and its closing quote one byte over")
      << head + row + '"' + QByteArray(limit - row.size() - 1, 'x') + '"' + last << tooLong.arg(2);
  // Here the limit is passed inside the quotes, so the report suggests a missing closing quote
  // although one does follow.
  QTest::newRow("a quoted note one byte over")
      << head + row + '"' + QByteArray(limit - row.size(), 'x') + '"' + last << quotedTooLong.arg(2);
  QTest::newRow("a quote never closed, 2 MiB on")
      << head + row + "\"Jana" + last + QByteArray(2 * limit, 'x') << quotedTooLong.arg(2);
  QTest::newRow("lines inside quotes count")
      << head + row + '"' + QByteArray(limit / 2, '\n') + QByteArray(limit / 2, 'x') + '"' + last
      << quotedTooLong.arg(2);
  QTest::newRow("no line break at all") << head.trimmed() + QByteArray(2 * limit, 'x') << tooLong.arg(1);
  // The separators count too, so a row of nothing but empty cells is stopped at the same limit.
  QTest::newRow("separators only, 2 MiB") << head + QByteArray(2 * limit, ',') << tooLong.arg(2);
}

// A record longer than the limit ends the import with its line, whether the
// file is in memory or read a chunk at a time; one at the limit imports.
void CsvInputTest::recordLimit() {
  QFETCH(QByteArray, file);
  QFETCH(QString, problem);
  QTemporaryDir home;
  QVERIFY(home.isValid());
  const QString path = WriteHomeFile(home, QStringLiteral("list.csv"), file);
  QVERIFY(!path.isEmpty());
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray image = NoisySettings();
  QByteArray inMemory = image;
  QByteArray fromFile = image;
  QCOMPARE(Report(ImportListCsv(CsvList::kUsers, file, &inMemory)), problem);
  QCOMPARE(Report(ImportListCsv(CsvList::kUsers, &f, &fromFile)), problem);
  if (problem.isEmpty()) {
    // Users 3 and 4 are rows 2 and 3. Finding the second one shows that reading goes on properly
    // after a record that just fits.
    QCOMPARE(Value(fromFile, kMemKeypad, "name", 0, 2), QStringLiteral("Jana"));
    QCOMPARE(Value(fromFile, kMemKeypad, "name", 0, 3), QStringLiteral("Petr"));
  } else {
    QCOMPARE(fromFile, image);
  }
  // Holds for refused and accepted lists alike: both ways of reading must leave the same image.
  QCOMPARE(inMemory, fromFile);
}

void CsvInputTest::cliRefusesOddFiles_data() {
  QTest::addColumn<QString>("kind");  // oddfiles::Make
  QTest::addColumn<qint64>("size");
  QTest::addColumn<QString>("said");  // after "brenta-cli: ", {csv} for the list's path

  // English texts, since these runs are started without the Czech locale that cliReportIsBounded
  // passes. {csv} is filled in by the test, because the temporary folder is known only then.
  const QString notRegular = QStringLiteral("cannot read {csv}: not a regular file but a pipe, a device or a socket\n");
  QTest::newRow("/dev/zero") << "/dev/zero" << qint64(0) << notRegular;
  QTest::newRow("/dev/null") << "/dev/null" << qint64(0) << notRegular;
  QTest::newRow("FIFO nobody writes to") << "FIFO" << qint64(0) << notRegular;
  QTest::newRow("link to /dev/zero") << "link to /dev/zero" << qint64(0) << notRegular;
  QTest::newRow("300 MB without a line break")
      << "regular" << qint64(300) * 1000 * 1000
      << QStringLiteral("{csv}: line 1: the row is longer than 1048576 bytes\nbrenta-cli: 1 problem: no file was written\n");
  QTest::newRow("folder") << "folder" << qint64(0) << QStringLiteral("cannot read {csv}: it is a folder\n");
}

// brenta-cli import of what is no list: refused at once with the reason,
// exit 1, nothing written.
void CsvInputTest::cliRefusesOddFiles() {
  QFETCH(QString, kind);
  QFETCH(qint64, size);
  QFETCH(QString, said);
  QTemporaryDir home;
  QVERIFY(home.isValid());
  const QString cfg = WriteHomeFile(home, QStringLiteral("house.cfg"), NoisySettings());
  const QString csv = oddfiles::Make(kind, home.filePath(QStringLiteral("users.csv")), size);
  // An empty path means that a file could not be made, so the test stops here and does not blame
  // brenta-cli.
  QVERIFY(!cfg.isEmpty() && !csv.isEmpty());
  const QString out = home.filePath(QStringLiteral("new.cfg"));
  QProcess p;
  QVERIFY(StartCli(p, home, {QStringLiteral("import"), QStringLiteral("users"), cfg, csv, QStringLiteral("-o"), out}));
  const CliRun run = FinishCli(p);
  QCOMPARE(run.exitCode, int(kExitUsage));
  // The whole of the error output is compared, so one line more would fail. The replacement is
  // made in a copy, as replace changes the string it is called on.
  QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("brenta-cli: ") + QString(said).replace(QStringLiteral("{csv}"), csv));
  QCOMPARE(run.out, QByteArray());
  QVERIFY(!QFile::exists(out));
}

QTEST_GUILESS_MAIN(CsvInputTest)
#include "tst_csvinput.moc"
