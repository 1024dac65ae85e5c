// The plain pieces of brenta-cli: numbers, the chunk plan, the hex dump, the
// clock bytes, the credit payload and the command line.
#include <QDateTime>
#include <QStringList>
#include <QTest>

#include "cliargs.h"
#include "clitext.h"
#include "link/chunks.h"

// Checks the plain helpers of brenta-cli with Qt Test's table-driven slots. A slot ending in _data
// declares typed columns and named rows; Qt then runs the slot of the same name once per row, and
// QFETCH pulls the cells out by column name. The functions under test are called directly with
// values from the row, so no panel or serial port is needed. The class has no data members, so
// rows don't depend on one another. A failed check ends the current row, and the run goes on with
// the next.
class CliTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt finds the table by name: it must be the test's name plus "_data", and both must be private
  // slots. A new test needs both declared here.
  void parseNumber_data();
  void parseNumber();
  void blockChunks_data();
  void blockChunks();
  void hexDump_data();
  void hexDump();
  void clockText_data();
  void clockText();
  void clockSetPayload_data();
  void clockSetPayload();
  void creditPayload_data();
  void creditPayload();
  void panelText_data();
  void panelText();
  void parseArgs_data();
  void parseArgs();
  void bookSwitches_data();
  void bookSwitches();
  void bookVisitArgs_data();
  void bookVisitArgs();
  void badArgs_data();
  void badArgs();
  void passwordArgs_data();
  void passwordArgs();
};

// The accepted form is plain ASCII decimal digits, or 0x or 0X followed by hex digits, with a
// value that fits 32 bits. In the rows marked false the value is a filler and isn't compared.
void CliTest::parseNumber_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<uint>("value");

  QTest::newRow("zero") << "0" << true << 0u;
  QTest::newRow("decimal") << "564" << true << 564u;
  // A leading zero doesn't switch to octal. Qt's own conversion with base 0 would read "010" as 8,
  // so the base has to be chosen from the 0x prefix.
  QTest::newRow("leading zeros stay decimal") << "010" << true << 10u;
  QTest::newRow("hex") << "0xB000" << true << 0xB000u;
  QTest::newRow("hex, upper-case X") << "0XB000" << true << 0xB000u;
  QTest::newRow("hex, lower-case digits") << "0x2ff00" << true << 0x2FF00u;
  QTest::newRow("largest decimal") << "4294967295" << true << 0xFFFFFFFFu;
  QTest::newRow("largest hex") << "0xFFFFFFFF" << true << 0xFFFFFFFFu;
  // Sixteen hex digits, yet the value is 1. The range check has to look at the value and not at
  // the number of digits.
  QTest::newRow("hex with leading zeros") << "0x0000000000000001" << true << 1u;
  // This is 2^32, one more than the largest accepted value. Cut to 32 bits it would become 0, a
  // valid address, so it must be refused and not wrapped.
  QTest::newRow("decimal too large") << "4294967296" << false << 0u;
  QTest::newRow("hex too large") << "0x100000000" << false << 0u;
  // Too large even for 64 bits, so a wider sum that is checked only at the end could itself have
  // wrapped.
  QTest::newRow("very long") << "99999999999999999999999" << false << 0u;
  QTest::newRow("empty") << "" << false << 0u;
  QTest::newRow("prefix only") << "0x" << false << 0u;
  QTest::newRow("minus") << "-1" << false << 0u;
  QTest::newRow("plus") << "+5" << false << 0u;
  // QString's own number conversion skips blanks at both ends, so these two rows need a stricter
  // check than a bare toUInt.
  QTest::newRow("leading blank") << " 5" << false << 0u;
  QTest::newRow("trailing blank") << "5 " << false << 0u;
  QTest::newRow("hex digit without prefix") << "12a" << false << 0u;
  QTest::newRow("not a hex digit") << "0xG1" << false << 0u;
  QTest::newRow("exponent") << "1e3" << false << 0u;
  QTest::newRow("octal-looking hex prefix") << "0o17" << false << 0u;
  // U+0663 is a digit to Unicode, and QChar::isDigit says yes to it. The digits have to be
  // compared with the ASCII range '0' to '9'.
  QTest::newRow("non-ASCII digit") << "\u0663" << false << 0u;
  QTest::newRow("full-width digit") << "\uff15" << false << 0u;
}

void CliTest::parseNumber() {
  QFETCH(QString, text);
  QFETCH(bool, valid);
  QFETCH(uint, value);

  const std::optional<uint32_t> n = ParseNumber(text);
  QCOMPARE(n.has_value(), valid);
  // QCOMPARE returns from the slot when it fails, so this line is reached with n filled whenever
  // valid is true, and the dereference is sound.
  if (valid) QCOMPARE(*n, value);
}

// A block is cut into consecutive pieces of at most maxChunk bytes. Each piece has its own
// absolute address and its offset from the start of the block, and address equals block address
// plus offset.
void CliTest::blockChunks_data() {
  QTest::addColumn<uint>("address");
  QTest::addColumn<uint>("length");
  QTest::addColumn<uint>("maxChunk");
  QTest::addColumn<QStringList>("chunks");  // "address offset length", hex address

  QTest::newRow("empty block") << 0x1000u << 0u << 512u << QStringList();
  QTest::newRow("basic block, one chunk") << 0u << 26u << 512u << QStringList{"0 0 26"};
  QTest::newRow("exactly one chunk") << 0x12D00u << 512u << 512u << QStringList{"12d00 0 512"};
  // 513 bytes leave one byte over after the first 512. The second chunk starts at 0x11000 + 0x200
  // = 0x11200 with length 1.
  QTest::newRow("one byte more") << 0x11000u << 513u << 512u
                                 << QStringList{"11000 0 512", "11200 512 1"};
  // 2410 is 0x96A, so the block starts at 0x196A. Four full chunks cover 2048 bytes and the fifth
  // has 2410 - 2048 = 362, at 0x196A + 0x800 = 0x216A.
  QTest::newRow("wired module") << 0x1000u + 2410u << 2410u << 512u
                                << QStringList{"196a 0 512", "1b6a 512 512", "1d6a 1024 512",
                                               "1f6a 1536 512", "216a 2048 362"};
  // The limit comes from the caller: with 564 allowed, the 564 bytes stay in one piece and aren't
  // cut at 512.
  QTest::newRow("outputs block as one frame") << 0xB000u << 564u << 564u
                                              << QStringList{"b000 0 564"};
  // A chunk size of 0 gives an empty plan. A loop that moves on by the chunk size would otherwise
  // never get past offset 0.
  QTest::newRow("no chunk size") << 0u << 26u << 0u << QStringList();
  // The end of this block, 0xFFFFFE00 + 0x200, is 2^32 and wraps to 0 in 32 bits. A loop that
  // compares addresses with the end would stop before the first chunk.
  QTest::newRow("up to the last address") << 0xFFFFFE00u << 512u << 256u
                                          << QStringList{"fffffe00 0 256", "ffffff00 256 256"};
  // Adding another 0x80000000 to the offset of the second chunk gives 2^32, which is 0 in 32 bits.
  // The loop must go by the bytes left, or it would start over at offset 0.
  QTest::newRow("whole address space, last chunk")
      << 0u << 0xFFFFFFFFu << 0x80000000u
      << QStringList{"0 0 2147483648", "80000000 2147483648 2147483647"};
}

void CliTest::blockChunks() {
  QFETCH(uint, address);
  QFETCH(uint, length);
  QFETCH(uint, maxChunk);
  QFETCH(QStringList, chunks);

  // Turning each chunk into a string lets one QCOMPARE check the count, the order and all three
  // numbers, and name the first entry that differs.
  QStringList got;
  for (const BlockChunk& c : BlockChunks(address, length, maxChunk))
    got << QStringLiteral("%1 %2 %3").arg(c.address, 0, 16).arg(c.offset).arg(c.length);
  QCOMPARE(got, chunks);
}

// A dump line is an eight-digit address, up to 16 bytes in two groups of eight with a wider gap
// between them, and the same bytes as text between bars. The spacing is compared exactly.
void CliTest::hexDump_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<uint>("address");
  QTest::addColumn<QString>("dump");

  QTest::newRow("nothing") << QByteArray() << 0u << QString();
  QTest::newRow("one full line") << QByteArray("0123456789ABCDEF") << 0xB000u
      << "0000b000  30 31 32 33 34 35 36 37  38 39 41 42 43 44 45 46  |0123456789ABCDEF|\n";
  // The explicit length 5 is needed because the data starts with a zero byte, where a plain C
  // string would end. 0x00, 0x7f and 0xff show as dots, blank and tilde as themselves. The hex
  // part is padded to full width so that the text column stays in line; the text itself isn't
  // padded.
  QTest::newRow("short last line") << QByteArray("\x00\x7f\x20~\xff", 5) << 0x1D000u
      << "0001d000  00 7f 20 7e ff                                    |.. ~.|\n";
  QTest::newRow("nine bytes cross the middle gap") << QByteArray("abcdefghi") << 0x10u
      << "00000010  61 62 63 64 65 66 67 68  69                       |abcdefghi|\n";
  // The 17th byte opens a second line. Its address is 0xFFFFFFF0 + 16, which wraps to 00000000 in
  // 32 bits and must not grow to nine digits.
  QTest::newRow("second line counts on") << QByteArray(17, 'z') << 0xFFFFFFF0u
      << "fffffff0  7a 7a 7a 7a 7a 7a 7a 7a  7a 7a 7a 7a 7a 7a 7a 7a  |zzzzzzzzzzzzzzzz|\n"
         "00000000  7a                                                |z|\n";
}

void CliTest::hexDump() {
  QFETCH(QByteArray, bytes);
  QFETCH(uint, address);
  QFETCH(QString, dump);

  QCOMPARE(HexDump(bytes, address), dump);
}

// The clock is read as six binary bytes: day, month, year within the century, hour, minute,
// second. Day and month are shown without leading zeros, the time parts with two digits.
void CliTest::clockText_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");

  QTest::newRow("5 September 2013") << QByteArray("\x05\x09\x0d\x08\x07\x03", 6)
                                    << "5.9. 2013  08:07:03";
  // Six different values in a row, so two swapped fields can't go unnoticed.
  QTest::newRow("1 February 2003") << QByteArray("\x01\x02\x03\x04\x05\x06", 6)
                                   << "1.2. 2003  04:05:06";
  // The year is the text "20" followed by the byte, not a sum: 0x96 is 150 and gives 20150, where
  // 2000 + 150 would give 2150.
  QTest::newRow("year byte 150") << QByteArray("\x1f\x0c\x96\x17\x3b\x3b", 6)
                                 << "31.12. 20150  23:59:59";
  QTest::newRow("zeros") << QByteArray(6, '\0') << "0.0. 2000  00:00:00";
  // Bytes out of range are shown as they came, neither refused nor corrected, so odd clock
  // contents stay visible to the user.
  QTest::newRow("bytes of 255") << QByteArray(6, '\xff') << "255.255. 20255  255:255:255";
}

void CliTest::clockText() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);

  // ClockText gets a bare pointer without a length, so every row has to supply all six bytes.
  QCOMPARE(ClockText(reinterpret_cast<const uint8_t*>(bytes.constData())), text);
}

// Setting the clock uses another byte order than reading it: year, month, day here, but day,
// month, year in the answer. The time bytes keep their order. For 31 December 2013 the payload
// starts 0d 0c 1f, that is 13, 12, 31.
void CliTest::clockSetPayload_data() {
  QTest::addColumn<QDateTime>("time");
  QTest::addColumn<QByteArray>("payload");
  QTest::addColumn<QString>("shown");  // the same moment as the clock read shows it

  QTest::newRow("new year's eve 2013")
      << QDateTime(QDate(2013, 12, 31), QTime(23, 59, 58)) << QByteArray("\x0d\x0c\x1f\x17\x3b\x3a", 6)
      << "31.12. 2013  23:59:58";
  QTest::newRow("5 September 2013") << QDateTime(QDate(2013, 9, 5), QTime(8, 7, 3))
                                    << QByteArray("\x0d\x09\x05\x08\x07\x03", 6)
                                    << "5.9. 2013  08:07:03";
  // The year has one byte: 2300 - 2000 = 300, and 300 - 256 = 44, which is 0x2c. Reading it back
  // therefore shows 2044.
  QTest::newRow("year 2300 wraps") << QDateTime(QDate(2300, 1, 2), QTime(0, 0, 0))
                                   << QByteArray("\x2c\x01\x02\x00\x00\x00", 6)
                                   << "2.1. 2044  00:00:00";
  // A null QDateTime gives 0 for year, month and day and -1 for the time parts. The year byte is
  // -2000 modulo 256 = 48 (0x30), and -1 becomes 0xff.
  QTest::newRow("no valid time") << QDateTime() << QByteArray("\x30\x00\x00\xff\xff\xff", 6)
                                 << "0.0. 2048  255:255:255";
}

void CliTest::clockSetPayload() {
  QFETCH(QDateTime, time);
  QFETCH(QByteArray, payload);
  QFETCH(QString, shown);

  const std::array<uint8_t, 6> p = ClockPayload(time);
  // Both sides are compared as spaced hex, so a failure prints readable bytes.
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(p.data()), 6).toHex(' '), payload.toHex(' '));
  // ClockAnswerBytes lays the same moment out in the read order. Passing it through ClockText ties
  // the set payload to what a later clock read should display.
  QCOMPARE(ClockText(ClockAnswerBytes(time).data()), shown);
}

// The code goes out as one byte per character, at most 15 of them, followed by a closing zero. The
// lengths in the rows count that zero, which is why it is written out in the literals.
void CliTest::creditPayload_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QByteArray>("payload");

  QTest::newRow("usual code") << "*22#" << QByteArray("*22#\0", 5);
  QTest::newRow("empty code sends one zero") << "" << QByteArray(1, '\0');
  QTest::newRow("15 characters") << "*123456789012#5" << QByteArray("*123456789012#5\0", 16);
  // The asterisk and 14 digits make up the 15 characters kept. The rest, including the final #, is
  // dropped, and the zero still follows as the 16th byte.
  QTest::newRow("cut after 15") << "*1234567890123456789#" << QByteArray("*12345678901234\0", 16);
  QTest::newRow("Czech letters in the code page") << "*\u0159\u00e1#" << QByteArray("*\xf8\xe1#\0", 5);
  // A character that the code page lacks becomes a single question mark, so the payload keeps one
  // byte per character.
  QTest::newRow("no such letter: ?") << "*\u263a#" << QByteArray("*?#\0", 4);
}

void CliTest::creditPayload() {
  QFETCH(QString, code);
  QFETCH(QByteArray, payload);

  QCOMPARE(CreditPayload(code).toHex(' '), payload.toHex(' '));
}

// The way back from panel bytes to text: reading ends at the first zero, or at the end of the data
// if there is none.
void CliTest::panelText_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");

  QTest::newRow("stops at the zero") << QByteArray("BRENTA 1.0\0junk", 15) << "BRENTA 1.0";
  QTest::newRow("no zero") << QByteArray("+CSQ: 21,0") << "+CSQ: 21,0";
  QTest::newRow("empty") << QByteArray() << "";
  // The literal is split because d is a hex digit: written in one piece, the escape would run on
  // and take in the letter.
  QTest::newRow("8-bit bytes") << QByteArray("Kr\xe9" "dit") << "Kr\u00e9dit";
  QTest::newRow("Czech letters") << QByteArray("\xe8\x9a") << "\u010d\u0161";
}

void CliTest::panelText() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);

  QCOMPARE(PanelText(bytes), text);
}

// Besides the command, each row states the fields the command line leaves alone, so a value that
// strays into the wrong field fails too.
void CliTest::parseArgs_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("command");
  QTest::addColumn<QString>("port");
  QTest::addColumn<QString>("password");  // "-" for none given
  QTest::addColumn<int>("timeout");       // 0 for none given
  QTest::addColumn<uint>("address");
  QTest::addColumn<uint>("length");
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("setClock");

  // Cells are matched to columns by position and type, so the helper keeps the order in one place.
  // The command is stored as int to fit its column; a new column needs a change here and in every
  // call.
  auto row = [](const char* name, const QStringList& args, CliCommand c, const QString& port,
                const QString& pw, int timeout, uint addr, uint len, const QString& file,
                bool set) {
    QTest::newRow(name) << args << int(c) << port << pw << timeout << addr << len << file << set;
  };
  row("probe", {"probe"}, CliCommand::kProbe, "", "-", 0, 0, 0, "", false);
  row("port and password", {"--port", "/dev/ttyUSB0", "--password", "1234", "info"},
      CliCommand::kInfo, "/dev/ttyUSB0", "1234", 0, 0, 0, "", false);
  // An empty password after = counts as given, unlike no password at all. An empty port is
  // refused, as badArgs shows.
  row("options with =", {"--port=/dev/pts/4", "--password=", "--timeout=5", "clock"},
      CliCommand::kClock, "/dev/pts/4", "", 5, 0, 0, "", false);
  row("options after the command", {"clock", "--set", "--port", "/dev/x"}, CliCommand::kClock,
      "/dev/x", "-", 0, 0, 0, "", true);
  row("read as hex dump", {"read", "0xB000", "564"}, CliCommand::kRead, "", "-", 0, 0xB000, 564,
      "", false);
  row("read into a file", {"read", "0", "0x10000", "-o", "out.bin"}, CliCommand::kRead, "", "-",
      0, 0, 0x10000, "out.bin", false);
  // One byte at the last address is still in range, though address plus length is 2^32 and would
  // be 0 in 32 bits. The range check has to allow for that; a length of 2 is refused in badArgs.
  row("read to the last address", {"read", "0xFFFFFFFF", "1"}, CliCommand::kRead, "", "-", 0,
      0xFFFFFFFF, 1, "", false);
  row("write", {"write", "26", "basic.bin"}, CliCommand::kWrite, "", "-", 0, 26, 0, "basic.bin",
      false);
  row("credit", {"credit", "*22#"}, CliCommand::kCredit, "", "-", 0, 0, 0, "", false);
  // A bare -- ends the options, so the code after it may begin with a dash.
  row("credit code that looks like an option", {"credit", "--", "-1#"}, CliCommand::kCredit, "",
      "-", 0, 0, 0, "", false);
  row("backup", {"backup", "panel.cfg"}, CliCommand::kBackup, "", "-", 0, 0, 0, "panel.cfg",
      false);
  row("restore with a port", {"--port", "/dev/ttyS1", "restore", "config/a.cfg"},
      CliCommand::kRestore, "/dev/ttyS1", "-", 0, 0, 0, "config/a.cfg", false);
  // --help wins over the command and its missing ADDR and LEN, which would otherwise be an error.
  row("help", {"read", "--help"}, CliCommand::kHelp, "", "-", 0, 0, 0, "", false);
  // With --book the file may be left out; without it, backup needs one.
  row("backup into the book alone", {"backup", "--book"}, CliCommand::kBackup, "", "-", 0, 0, 0, "", false);
  row("backup into the book and a file", {"backup", "a.cfg", "--book"}, CliCommand::kBackup, "", "-", 0, 0, 0,
      "a.cfg", false);
  row("restore --resume", {"restore", "--resume", "a.cfg"}, CliCommand::kRestore, "", "-", 0, 0, 0, "a.cfg",
      false);
  // --changed-from takes the next argument as its value, so o.cfg must not end up as the file to
  // restore.
  row("restore --no-backup --changed-from", {"restore", "--no-backup", "--changed-from", "o.cfg", "a.cfg"},
      CliCommand::kRestore, "", "-", 0, 0, 0, "a.cfg", false);
  row("undo", {"--port", "/dev/x", "undo"}, CliCommand::kUndo, "/dev/x", "-", 0, 0, 0, "", false);
  row("book", {"book"}, CliCommand::kBook, "", "-", 0, 0, 0, "", false);
  row("book diff", {"book", "diff", "356938035643809"}, CliCommand::kBookDiff, "", "-", 0, 0, 0, "", false);
}

// The switches of the book commands land where the commands look.
void CliTest::bookSwitches_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<bool>("book");
  QTest::addColumn<bool>("noBackup");
  QTest::addColumn<bool>("resume");
  QTest::addColumn<QString>("imei");
  QTest::newRow("backup --book") << QStringList{"backup", "--book"} << true << false << false << "";
  QTest::newRow("restore --no-backup") << QStringList{"restore", "a.cfg", "--no-backup"} << false << true << false << "";
  QTest::newRow("restore --resume") << QStringList{"restore", "--resume", "a.cfg"} << false << false << true << "";
  // book diff takes the IMEI as any text, while password set insists on a number, as the rows in
  // badArgs show.
  QTest::newRow("book diff, any text as IMEI") << QStringList{"book", "diff", "../x"} << false << false << false
                                                << "../x";
}

void CliTest::bookSwitches() {
  QFETCH(QStringList, args);
  QFETCH(bool, book);
  QFETCH(bool, noBackup);
  QFETCH(bool, resume);
  QFETCH(QString, imei);
  const CliArgs a = ParseCliArgs(args);
  // The parser's own message is printed if a good command line is refused. The checks below rely
  // on the parse having worked.
  QVERIFY2(a.ok(), qPrintable(a.error));
  QCOMPARE(a.book, book);
  QCOMPARE(a.noBackup, noBackup);
  QCOMPARE(a.resume, resume);
  QCOMPARE(a.imei, imei);
}

void CliTest::parseArgs() {
  QFETCH(QStringList, args);
  QFETCH(int, command);
  QFETCH(QString, port);
  QFETCH(QString, password);
  QFETCH(int, timeout);
  QFETCH(uint, address);
  QFETCH(uint, length);
  QFETCH(QString, file);
  QFETCH(bool, setClock);

  const CliArgs a = ParseCliArgs(args);
  QVERIFY2(a.ok(), qPrintable(a.error));
  QCOMPARE(int(a.command), command);
  // After a help request the other fields aren't compared, since the command line may be
  // incomplete.
  if (a.command == CliCommand::kHelp) return;
  QCOMPARE(a.port, port);
  // The password is optional, so presence is checked first and the text only when there is one.
  // That keeps "not given" and "given but empty" apart.
  QCOMPARE(a.password.has_value(), password != "-");
  if (a.password) QCOMPARE(*a.password, password);
  // 0 can stand for "not given" because the parser refuses a timeout of 0.
  QCOMPARE(a.timeout.value_or(0), timeout);
  QCOMPARE(a.address, address);
  QCOMPARE(a.length, length);
  QCOMPARE(a.file, file);
  QCOMPARE(a.setClock, setClock);
}

// book visit: the IMEI, the PDF and the date from which on the visit counts.
void CliTest::bookVisitArgs_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("imei");
  QTest::addColumn<QString>("pdf");
  QTest::addColumn<QDate>("since");
  // A null QDate means that --since wasn't given.
  QTest::newRow("the newest visit") << QStringList{"book", "visit", "356938035643809", "v.pdf"} << "356938035643809"
                                    << "v.pdf" << QDate();
  // The option stands between the two words of the command, so options have to be taken out before
  // "book visit" is put together.
  QTest::newRow("--since before") << QStringList{"book", "--since", "2026-12-01", "visit", "356938035643809", "v.pdf"}
                                  << "356938035643809" << "v.pdf" << QDate(2026, 12, 1);
  QTest::newRow("--since= after") << QStringList{"book", "visit", "1", "a b.pdf", "--since=2026-02-28"} << "1"
                                  << "a b.pdf" << QDate(2026, 2, 28);
}

void CliTest::bookVisitArgs() {
  QFETCH(QStringList, args);
  QFETCH(QString, imei);
  QFETCH(QString, pdf);
  QFETCH(QDate, since);
  const CliArgs a = ParseCliArgs(args);
  QVERIFY2(a.ok(), qPrintable(a.error));
  QCOMPARE(int(a.command), int(CliCommand::kBookVisit));
  QCOMPARE(a.imei, imei);
  QCOMPARE(a.pdfFile, pdf);
  QCOMPARE(a.since, since);
}

// Every row here must be refused. Many differ in one detail from a line that parseArgs accepts, so
// the cause of a failure is easy to find.
void CliTest::badArgs_data() {
  QTest::addColumn<QStringList>("args");

  QTest::newRow("nothing") << QStringList();
  QTest::newRow("unknown command") << QStringList{"frob"};
  QTest::newRow("unknown option") << QStringList{"--verbose", "probe"};
  QTest::newRow("port without value") << QStringList{"probe", "--port"};
  QTest::newRow("empty port") << QStringList{"--port=", "probe"};
  QTest::newRow("probe with an argument") << QStringList{"probe", "now"};
  QTest::newRow("read without LEN") << QStringList{"read", "0xB000"};
  QTest::newRow("read with a bad ADDR") << QStringList{"read", "0xZZ", "4"};
  QTest::newRow("read with a bad LEN") << QStringList{"read", "0", "-4"};
  QTest::newRow("read of nothing") << QStringList{"read", "0", "0"};
  // Two bytes from 0xFFFFFFFF would need address 2^32, one past the end.
  QTest::newRow("read past the last address") << QStringList{"read", "0xFFFFFFFF", "2"};
  // 0x1000001 is 16 MiB plus one byte.
  QTest::newRow("read too long") << QStringList{"read", "0", "0x1000001"};
  QTest::newRow("read with two files") << QStringList{"read", "0", "4", "a", "b"};
  QTest::newRow("-o without a file") << QStringList{"read", "0", "4", "-o"};
  QTest::newRow("-o for a write") << QStringList{"write", "0", "in.bin", "-o", "x"};
  QTest::newRow("write without a file") << QStringList{"write", "0"};
  QTest::newRow("write with an empty file name") << QStringList{"write", "0", ""};
  QTest::newRow("--set for a read") << QStringList{"read", "0", "4", "--set"};
  QTest::newRow("credit without a code") << QStringList{"credit"};
  QTest::newRow("backup without a file") << QStringList{"backup"};
  QTest::newRow("backup with an empty file name") << QStringList{"backup", ""};
  QTest::newRow("backup with two files") << QStringList{"backup", "a.cfg", "b.cfg"};
  QTest::newRow("-o for a backup") << QStringList{"backup", "a.cfg", "-o", "b.cfg"};
  QTest::newRow("restore without a file") << QStringList{"restore"};
  QTest::newRow("restore with an address") << QStringList{"restore", "0", "a.cfg"};
  QTest::newRow("--book for a restore") << QStringList{"restore", "--book", "a.cfg"};
  QTest::newRow("backup --book with two files") << QStringList{"backup", "--book", "a.cfg", "b.cfg"};
  QTest::newRow("--no-backup for a backup") << QStringList{"backup", "--no-backup", "a.cfg"};
  QTest::newRow("--resume for undo") << QStringList{"undo", "--resume"};
  // --resume is refused together with the switches that choose a different way to restore, here
  // and in the next row.
  QTest::newRow("--resume with --no-backup") << QStringList{"restore", "--resume", "--no-backup", "a.cfg"};
  QTest::newRow("--resume with --changed-from") << QStringList{"restore", "--resume", "--changed-from", "o.cfg", "a.cfg"};
  QTest::newRow("restore --resume without a file") << QStringList{"restore", "--resume"};
  QTest::newRow("--take-mine without --changed-from") << QStringList{"restore", "--take-mine", "a.cfg"};
  QTest::newRow("--take-panel for a backup") << QStringList{"backup", "--take-panel", "a.cfg"};
  QTest::newRow("--take-mine and --take-panel")
      << QStringList{"restore", "--changed-from", "o.cfg", "--take-mine", "--take-panel", "a.cfg"};
  QTest::newRow("--take-panel with --no-backup")
      << QStringList{"restore", "--changed-from", "o.cfg", "--no-backup", "--take-panel", "a.cfg"};
  QTest::newRow("--show-codes for a plain restore") << QStringList{"restore", "--show-codes", "a.cfg"};
  QTest::newRow("undo with a file") << QStringList{"undo", "a.cfg"};
  QTest::newRow("book with a file") << QStringList{"book", "a.cfg"};
  QTest::newRow("book diff without an IMEI") << QStringList{"book", "diff"};
  QTest::newRow("book diff with two IMEIs") << QStringList{"book", "diff", "356938035643809", "356938035643810"};
  QTest::newRow("book visit without a PDF") << QStringList{"book", "visit", "356938035643809"};
  QTest::newRow("book visit with an empty PDF name") << QStringList{"book", "visit", "356938035643809", ""};
  QTest::newRow("--since without a date") << QStringList{"book", "visit", "356938035643809", "v.pdf", "--since"};
  // The form is right but February has no 30th, so the date must be checked as a calendar day and
  // not just as a pattern.
  QTest::newRow("--since not a day") << QStringList{"book", "visit", "356938035643809", "v.pdf", "--since", "2026-02-30"};
  QTest::newRow("--since in Czech writing") << QStringList{"book", "visit", "356938035643809", "v.pdf", "--since", "19.12.2026"};
  QTest::newRow("--since for book diff") << QStringList{"book", "diff", "356938035643809", "--since", "2026-12-01"};
  QTest::newRow("timeout zero") << QStringList{"--timeout", "0", "info"};
  QTest::newRow("timeout not a number") << QStringList{"--timeout", "soon", "info"};
  QTest::newRow("timeout too large") << QStringList{"--timeout", "100001", "info"};
  QTest::newRow("--password and --password-stdin") << QStringList{"--password", "1", "--password-stdin", "info"};
  QTest::newRow("password without an action") << QStringList{"password"};
  QTest::newRow("password set without an IMEI") << QStringList{"password", "set"};
  QTest::newRow("password set with letters") << QStringList{"password", "set", "35693803564380x"};
  QTest::newRow("password set with a path") << QStringList{"password", "set", "../../etc/passwd"};
  QTest::newRow("password set with a short number") << QStringList{"password", "set", "1234567"};
  // A $ in a regular expression also matches just before a final line end, so a pattern closed
  // with $ alone would let this through. The whole text has to match.
  QTest::newRow("password set with a line end") << QStringList{"password", "set", "356938035643809\n"};
  // The password isn't taken as a further argument of password set.
  QTest::newRow("password set with the password") << QStringList{"password", "set", "356938035643809", "7590"};
  QTest::newRow("password list with an IMEI") << QStringList{"password", "list", "356938035643809"};
  QTest::newRow("password forget with --password")
      << QStringList{"--password", "1", "password", "forget", "356938035643809"};
  QTest::newRow("password list with --password-stdin") << QStringList{"--password-stdin", "password", "list"};
}

void CliTest::badArgs() {
  QFETCH(QStringList, args);

  const CliArgs a = ParseCliArgs(args);
  QVERIFY(!a.ok());
  // A refusal must come with a message, or the user would see a failure without a reason.
  QVERIFY(!a.error.isEmpty());
}

// Where the password comes from, and the password commands.
void CliTest::passwordArgs_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("command");
  QTest::addColumn<bool>("fromStdin");
  QTest::addColumn<int>("action");
  QTest::addColumn<QString>("imei");

  const int list = int(PasswordAction::kList), set = int(PasswordAction::kSet), forget = int(PasswordAction::kForget);
  // The action cell is a filler in rows with another command; passwordArgs returns before
  // comparing it.
  QTest::newRow("--password-stdin") << QStringList{"--password-stdin", "backup", "a.cfg"} << int(CliCommand::kBackup)
                                    << true << list << "";
  QTest::newRow("--password-stdin after the command") << QStringList{"clock", "--password-stdin"}
                                                      << int(CliCommand::kClock) << true << list << "";
  QTest::newRow("password set") << QStringList{"password", "set", "356938035643809"} << int(CliCommand::kPassword)
                                << false << set << "356938035643809";
  QTest::newRow("password forget") << QStringList{"password", "forget", "356938035643809"}
                                   << int(CliCommand::kPassword) << false << forget << "356938035643809";
  // The word default is accepted in place of an IMEI here, an exception to the digits rule.
  QTest::newRow("password forget default") << QStringList{"password", "forget", "default"}
                                           << int(CliCommand::kPassword) << false << forget << "default";
  QTest::newRow("password list") << QStringList{"password", "list"} << int(CliCommand::kPassword) << false << list
                                 << "";
}

void CliTest::passwordArgs() {
  QFETCH(QStringList, args);
  QFETCH(int, command);
  QFETCH(bool, fromStdin);
  QFETCH(int, action);
  QFETCH(QString, imei);

  const CliArgs a = ParseCliArgs(args);
  QVERIFY2(a.ok(), qPrintable(a.error));
  QCOMPARE(int(a.command), command);
  QCOMPARE(a.passwordStdin, fromStdin);
  // --password-stdin just sets a flag: the parser leaves the password empty, so reading it from
  // standard input is left to the caller.
  QVERIFY(!a.password);
  if (a.command != CliCommand::kPassword) return;
  QCOMPARE(int(a.passwordAction), action);
  QCOMPARE(a.imei, imei);
}

// This main creates no application object, so the functions tested here must not need a
// QCoreApplication. The moc file is included after it because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_APPLESS_MAIN(CliTest)
#include "tst_cli.moc"
