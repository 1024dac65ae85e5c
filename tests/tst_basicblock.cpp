// The basic settings block through the field tables, the clock bytes and the
// credit query payload.
#include <QTest>
#include <array>

#include "panel/basicblock.h"
#include "panel/clocktext.h"
#include "panel/fieldvalue.h"

namespace {

using Image = std::array<uint8_t, basic::kSize>;

QByteArray Bytes(const uint8_t* p, int n) { return QByteArray(reinterpret_cast<const char*>(p), n); }

// Names a field of the basic block by its text name. Which box or button of the field is meant
// goes to the accessor as a separate index, as in FieldTicked(Basic("modules"), image, k).
FieldRow Basic(const char* field) { return {kMemBasic, field, 0, 0}; }

// The five flag bytes, in the order of basic::kFlagOffsets.
const char* const kFlags[] = {"systemSms", "returnSms", "pcoSms", "activationSms", "activateAll"};

// The LED mode button a byte checks: 0-3, or -1 when it checks none.
int CheckedLedMode(const uint8_t* image) {
  // Asks for the modes in turn and stops at the first the byte holds. A byte of 2 gives 2; a byte
  // of 7 matches none of 0 to 3 and falls through to -1.
  for (int m = 0; m < basic::kLedModes; ++m)
    if (FieldHolds(Basic("ledMode"), image, m)) return m;
  return -1;
}

}  // namespace

class BasicBlockTest : public QObject {
  Q_OBJECT

 private slots:
  void ledMode_data();
  void ledMode();
  void masks_data();
  void masks();
  void flags_data();
  void flags();
  void byte23Kept();
  void clockText_data();
  void clockText();
  void clockPayload_data();
  void clockPayload();
  void creditPayload_data();
  void creditPayload();
  void operatorCode_data();
  void operatorCode();
};

// Bytes 0 to 3 each check their own button. A byte beyond them checks none and has to survive,
// since there is no choice on show to store over it.
void BasicBlockTest::ledMode_data() {
  QTest::addColumn<int>("byte");
  QTest::addColumn<int>("shown");        // -1: no button checked
  QTest::addColumn<int>("storedBack");   // after a store of what is shown

  for (int m = 0; m < 4; ++m) QTest::addRow("mode %d", m) << m << m << m;
  QTest::newRow("7 checks nothing and stays 7") << 7 << -1 << 7;
  QTest::newRow("255") << 255 << -1 << 255;
}

void BasicBlockTest::ledMode() {
  QFETCH(int, byte);
  QFETCH(int, shown);
  QFETCH(int, storedBack);

  Image image{};
  image[basic::kLedMode] = uint8_t(byte);
  QCOMPARE(CheckedLedMode(image.data()), shown);
  // Only a checked button stores its mode.
  if (shown >= 0) StoreFieldValue(Basic("ledMode"), image.data(), shown);
  QCOMPARE(int(image[basic::kLedMode]), storedBack);
}

// Bit n of a mask is box n + 1. In 0x8001 bits 0 and 15 are set, so boxes 1 and 16 are checked;
// keypad mask 0x80 is bit 7, box 8.
void BasicBlockTest::masks_data() {
  QTest::addColumn<int>("moduleMask");
  QTest::addColumn<int>("keypadMask");
  QTest::addColumn<QList<int>>("modules");  // numbers of the checked boxes, from 1
  QTest::addColumn<QList<int>>("keypads");

  QTest::newRow("modules 0x8001, keypads 0x80") << 0x8001 << 0x80 << QList<int>{1, 16} << QList<int>{8};
  QTest::newRow("all") << 0xFFFF << 0xFF
                       << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}
                       << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
  QTest::newRow("none") << 0 << 0 << QList<int>{} << QList<int>{};
  QTest::newRow("module 9 is the high byte's bit 0") << 0x0100 << 0x01 << QList<int>{9} << QList<int>{1};
}

// Goes both ways: reads the masks into ticks, then stores the ticks into a second image and
// expects the same masks again.
void BasicBlockTest::masks() {
  QFETCH(int, moduleMask);
  QFETCH(int, keypadMask);
  QFETCH(QList<int>, modules);
  QFETCH(QList<int>, keypads);

  Image image{};
  image[basic::kModuleMask] = uint8_t(moduleMask);
  // The module mask takes two bytes, low byte first: 0x0100 is stored as 00 01, so module 9 sits
  // in the second byte.
  image[basic::kModuleMask + 1] = uint8_t(moduleMask >> 8);
  image[basic::kKeypadMask] = uint8_t(keypadMask);
  bool module[basic::kModules] = {};
  bool keypad[basic::kKeypads] = {};
  for (int k = 0; k < basic::kModules; ++k) {
    module[k] = FieldTicked(Basic("modules"), image.data(), k);
    // The accessors count boxes from 0, the lists in the rows from 1.
    QCOMPARE(module[k], modules.contains(k + 1));
  }
  for (int k = 0; k < basic::kKeypads; ++k) {
    keypad[k] = FieldTicked(Basic("keypads"), image.data(), k);
    QCOMPARE(keypad[k], keypads.contains(k + 1));
  }

  Image stored;
  // The target starts with a mix of set and clear bits, so a store that only set bits, or only
  // cleared them, would be caught. In the row "none" each of these bits has to end at 0.
  stored.fill(0x5A);
  for (int k = 0; k < basic::kModules; ++k) StoreFieldTicked(Basic("modules"), stored.data(), module[k], k);
  for (int k = 0; k < basic::kKeypads; ++k) StoreFieldTicked(Basic("keypads"), stored.data(), keypad[k], k);
  // The shift binds tighter than the or, so this is low | (high << 8): 0x01 | 0x80 << 8 gives
  // 0x8001.
  QCOMPARE(int(stored[basic::kModuleMask] | stored[basic::kModuleMask + 1] << 8), moduleMask);
  QCOMPARE(int(stored[basic::kKeypadMask]), keypadMask);
}

// Any of these bytes but 0 reads as ticked, and a ticked flag is stored as exactly 1, so 2 and 255
// do not come back as they were.
void BasicBlockTest::flags_data() {
  QTest::addColumn<int>("byte");
  QTest::addColumn<bool>("checked");
  QTest::addColumn<int>("storedBack");

  QTest::newRow("0") << 0 << false << 0;
  QTest::newRow("1") << 1 << true << 1;
  QTest::newRow("2 is stored back as 1") << 2 << true << 1;
  QTest::newRow("255") << 255 << true << 1;
}

void BasicBlockTest::flags() {
  QFETCH(int, byte);
  QFETCH(bool, checked);
  QFETCH(int, storedBack);

  // Sets one flag byte at a time in a zeroed image. The same index picks the offset and the name,
  // so kFlags has to keep the order of basic::kFlagOffsets.
  for (int f = 0; f < basic::kFlagCount; ++f) {
    Image image{};
    const int at = basic::kFlagOffsets[f];
    image[at] = uint8_t(byte);
    // Only the flag whose byte was set may read as ticked; a name leading to another flag's offset
    // fails here.
    for (int g = 0; g < basic::kFlagCount; ++g) QCOMPARE(FieldTicked(Basic(kFlags[g]), image.data()), g == f && checked);
    // Stores all the flags as they read, so a store that spilled into the byte of another flag
    // would change the result below.
    for (int g = 0; g < basic::kFlagCount; ++g)
      StoreFieldTicked(Basic(kFlags[g]), image.data(), FieldTicked(Basic(kFlags[g]), image.data()));
    QCOMPARE(int(image[at]), storedBack);
  }
}

// Stores the flags, the number and both masks around byte 23 and expects that byte to keep its
// value.
void BasicBlockTest::byte23Kept() {
  Image image{};
  image[23] = 0xA7;
  for (const char* flag : kFlags) StoreFieldTicked(Basic(flag), image.data(), false);
  StoreFieldEditText(Basic("pcoNumber"), image.data(), "x");
  for (int k = 0; k < basic::kModules; ++k) StoreFieldTicked(Basic("modules"), image.data(), true, k);
  for (int k = 0; k < basic::kKeypads; ++k) StoreFieldTicked(Basic("keypads"), image.data(), true, k);
  QCOMPARE(int(image[23]), 0xA7);
  // A store right after start: no LED button checked keeps the image's 0.
  QCOMPARE(int(image[basic::kLedMode]), 0);
}

// The bytes come as day, month, year, hour, minute, second. The year follows a fixed "20" with at
// least two digits: 13 gives 2013, 3 gives 2003, 150 gives 20150. Hours, minutes and seconds are
// padded to two digits, day and month are not, and nothing is clamped to a valid date.
void BasicBlockTest::clockText_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");

  QTest::newRow("5.9.2013") << QByteArray("\x05\x09\x0D\x08\x07\x03", 6) << "5.9. 2013  08:07:03";
  QTest::newRow("1 2 3 4 5 6") << QByteArray("\x01\x02\x03\x04\x05\x06", 6) << "1.2. 2003  04:05:06";
  QTest::newRow("year byte 150") << QByteArray("\x1F\x0C\x96\x17\x3B\x3A", 6) << "31.12. 20150  23:59:58";
  QTest::newRow("byte 255 everywhere") << QByteArray(6, '\xFF') << "255.255. 20255  255:255:255";
  QTest::newRow("zeros") << QByteArray(6, '\0') << "0.0. 2000  00:00:00";
}

void BasicBlockTest::clockText() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  // Only a pointer is passed, without a length, so each row has to supply all six bytes.
  QCOMPARE(ClockText(reinterpret_cast<const uint8_t*>(bytes.constData())), text);
}

// The order here is year, month, day, then the time, so the day and the year stand the other way
// round than in the bytes of clockText.
void BasicBlockTest::clockPayload_data() {
  QTest::addColumn<QDateTime>("time");
  QTest::addColumn<QByteArray>("payload");

  QTest::newRow("31.12.2013 23:59:58") << QDateTime(QDate(2013, 12, 31), QTime(23, 59, 58))
                                       << QByteArray("\x0D\x0C\x1F\x17\x3B\x3A", 6);
  QTest::newRow("1.1.2000 00:00:00") << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0))
                                     << QByteArray("\x00\x01\x01\x00\x00\x00", 6);
  // The year is sent as one byte counted from 2000: 300 modulo 256 is 44, or 0x2C.
  QTest::newRow("year 2300 wraps") << QDateTime(QDate(2300, 6, 15), QTime(12, 30, 45))
                                   << QByteArray("\x2C\x06\x0F\x0C\x1E\x2D", 6);
  // An invalid QDate has year, month and day 0, and -2000 modulo 256 is 48, or 0x30. An invalid
  // QTime gives -1 for each part, which becomes 0xFF.
  QTest::newRow("no valid time") << QDateTime() << QByteArray("\x30\x00\x00\xFF\xFF\xFF", 6);
}

void BasicBlockTest::clockPayload() {
  QFETCH(QDateTime, time);
  QFETCH(QByteArray, payload);
  const std::array<uint8_t, 6> p = ClockPayload(time);
  QCOMPARE(Bytes(p.data(), 6).toHex(' '), payload.toHex(' '));
}

// The payload is the code's characters, at most 15, and a closing zero. The expected arrays give
// their length because the zero belongs to the data.
void BasicBlockTest::creditPayload_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QByteArray>("payload");

  QTest::newRow("vodafone") << "*22#" << QByteArray("*22#\0", 5);
  QTest::newRow("20 characters: first 15 and a zero")
      << "*123456789012345678#" << QByteArray("*12345678901234\0", 16);
  QTest::newRow("empty: one zero byte") << "" << QByteArray(1, '\0');
  // The letter č takes one byte, 0xE8, as in Windows-1250, not the two of UTF-8.
  QTest::newRow("Czech letter") << QString::fromUtf8("*č#") << QByteArray("*\xE8#\0", 4);
}

void BasicBlockTest::creditPayload() {
  QFETCH(QString, code);
  QFETCH(QByteArray, payload);
  QCOMPARE(basic::CreditPayload(code).toHex(' '), payload.toHex(' '));
}

// Indexes outside the table, -1 as well as 3, give an empty code.
void BasicBlockTest::operatorCode_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("code");

  QTest::newRow("vodafone") << 0 << "*22#";
  QTest::newRow("O2") << 1 << "*104*#";
  QTest::newRow("T-mobile") << 2 << "*101#";
  QTest::newRow("no selection") << -1 << "";
  QTest::newRow("past the table") << 3 << "";
}

void BasicBlockTest::operatorCode() {
  QFETCH(int, index);
  QFETCH(QString, code);
  QCOMPARE(basic::OperatorCode(index), code);
}

QTEST_GUILESS_MAIN(BasicBlockTest)
#include "tst_basicblock.moc"
