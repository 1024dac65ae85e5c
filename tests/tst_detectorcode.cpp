// The text form of wireless detector codes and the reader of typed codes.
#include <QTest>

#include "panel/detectorcode.h"

// Checks that DetectorCodeText pads codes with zeros to at least nine lower-case hex digits and
// that ParseDetectorCode reads that form back. It also feeds the parser typed input: hex, signed
// decimal, blanks, trailing text and nothing usable. The _data methods fill the rows that text()
// and parse() run through one at a time.
class DetectorCodeTest : public QObject {
  Q_OBJECT

 private slots:
  void text_data();
  void text();
  void parse_data();
  void parse();
};

void DetectorCodeTest::text_data() {
  QTest::addColumn<qulonglong>("code");
  QTest::addColumn<QString>("text");

  QTest::newRow("zero") << 0ull << "0x000000000";
  QTest::newRow("0x1A2B") << 0x1A2Bull << "0x000001a2b";
  QTest::newRow("123") << 123ull << "0x00000007b";
  // Nine digits are a minimum width, not a limit: this code needs ten and gets ten, and all ones
  // gets sixteen.
  QTest::newRow("upper half 0x5A") << 0x5A6B7C8D9Eull << "0x5a6b7c8d9e";
  QTest::newRow("lower half all ones") << 0xFFFFFFFFull << "0x0ffffffff";
  QTest::newRow("upper half only") << 0x100000000ull << "0x100000000";
  QTest::newRow("all ones") << 0xFFFFFFFFFFFFFFFFull << "0xffffffffffffffff";
}

void DetectorCodeTest::text() {
  QFETCH(qulonglong, code);
  QFETCH(QString, text);
  QCOMPARE(DetectorCodeText(code), text);
  QCOMPARE(qulonglong(ParseDetectorCode(text)), code);  // the shown form reads back
}

void DetectorCodeTest::parse_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<qulonglong>("code");

  QTest::newRow("hex upper case") << "0x1A2B" << 0x1A2Bull;
  QTest::newRow("hex with 0X") << "0X00abcdef" << 0xABCDEFull;
  QTest::newRow("received code with leading zeros") << "0x00ABCDEF" << 0xABCDEFull;
  QTest::newRow("decimal") << "123" << 123ull;
  QTest::newRow("decimal with plus") << "+42" << 42ull;
  // A minus wraps modulo 2^64, so -1 has all 64 bits set and -256 ends in ff00.
  QTest::newRow("negative: two's complement") << "-1" << 0xFFFFFFFFFFFFFFFFull;
  QTest::newRow("-256") << "-256" << 0xFFFFFFFFFFFFFF00ull;
  // Reading ends at the first character that is no digit of the base and keeps what came before:
  // 0x12g4 gives 0x12.
  QTest::newRow("hex stops at a non-digit") << "0x12g4" << 0x12ull;
  QTest::newRow("decimal stops at a non-digit") << "99 bottles" << 99ull;
  QTest::newRow("decimal does not read hex letters") << "12ab" << 12ull;
  QTest::newRow("leading blanks") << "  0x10" << 0x10ull;
  QTest::newRow("empty") << "" << 0ull;
  QTest::newRow("not a number") << "abc" << 0ull;
  QTest::newRow("0x without digits") << "0x" << 0ull;
  QTest::newRow("a lone minus") << "-" << 0ull;
  QTest::newRow("biggest decimal") << "18446744073709551615" << 0xFFFFFFFFFFFFFFFFull;
  // The leading 1 is shifted out, leaving the last sixteen digits.
  QTest::newRow("17 hex digits keep the low 64 bits") << "0x123456789abcdef01" << 0x23456789ABCDEF01ull;
}

void DetectorCodeTest::parse() {
  QFETCH(QString, typed);
  QFETCH(qulonglong, code);
  QCOMPARE(qulonglong(ParseDetectorCode(typed)), code);
}

QTEST_GUILESS_MAIN(DetectorCodeTest)
#include "tst_detectorcode.moc"
