// The subsystem block: program times, one row between the 4936-byte image and
// its controls' texts, the defaults, what a read takes and what a write sends.
#include <QTest>

#include "blockbytes.h"
#include "panel/fieldvalue.h"
#include "panel/subsystemblock.h"
#include "panel/subsystemtime.h"

using namespace blocktest;

namespace {

// Subsystem `n`, field `field`.
FieldRow Subsystem(const char* field, int n) { return {kMemSubsystems, field, 0, n}; }

// Fills a block with a repeatable pattern, the cast keeping the low eight bits of each product.
// Two seeds let a test tell which block a byte came from: seeds 7 and 3 differ by 4 * i, so they
// agree only where i is a multiple of 64.
Block Patterned(int size, int seed) {
  Block b(size);
  for (int i = 0; i < size; ++i) b[i] = uint8_t(i * seed + 11);
  return b;
}

}  // namespace

// Qt Test runs each slot that has a _data partner once for every row the partner adds, and the
// others once. Each test builds its own blocks, so no state passes between tests and their order
// does not matter. Rows go in through the field functions and are then checked both as raw bytes
// at their offsets and as text read back.
class SubsystemBlockTest : public QObject {
  Q_OBJECT

 private slots:
  void parseTime_data();
  void parseTime();
  void timeText_data();
  void timeText();
  void storeRow_data();
  void storeRow();
  void activation_data();
  void activation();
  void defaults();
  void readTakesAllButReserved();
  void writePayload_data();
  void writePayload();
};

// The rows fix a lenient parser: input that is no time gives zeros or a partial value, never an
// error, and nothing is held to 23:59.
void SubsystemBlockTest::parseTime_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("hour");
  QTest::addColumn<int>("minute");
  QTest::addColumn<QString>("shown");

  QTest::newRow("8:5") << "8:5" << 8 << 5 << "08:05";
  QTest::newRow("7: no colon stays in the minute") << "7" << 0 << 7 << "00:07";
  QTest::newRow("empty") << "" << 0 << 0 << "00:00";
  QTest::newRow(":30") << ":30" << 0 << 30 << "00:30";
  QTest::newRow("25:99 no range check") << "25:99" << 25 << 99 << "25:99";
  QTest::newRow("12:345 ignores the rest") << "12:345" << 12 << 34 << "12:34";
  QTest::newRow("23:59") << "23:59" << 23 << 59 << "23:59";
  // At most two digits are taken, and the next character must be the colon for them to become the
  // hour. Here it is 3, so 12 stays in the minute, just as a lone 7 does.
  QTest::newRow("three digits: the third is not taken") << "123:45" << 0 << 12 << "00:12";
  QTest::newRow("99 without colon") << "99" << 0 << 99 << "00:99";
  QTest::newRow("leading blank is not skipped") << " 8:30" << 0 << 0 << "00:00";
  QTest::newRow("letters") << "ab:cd" << 0 << 0 << "00:00";
  QTest::newRow("colon then letters") << "10:x" << 10 << 0 << "10:00";
  QTest::newRow("06:07 round trip") << "06:07" << 6 << 7 << "06:07";
}

void SubsystemBlockTest::parseTime() {
  QFETCH(QString, typed);
  QFETCH(int, hour);
  QFETCH(int, minute);
  QFETCH(QString, shown);

  const uint16_t v = ParseProgramTime(typed);
  // The hour is the high byte and the minute the low one: 8:05 is 0x0805. Showing the value again
  // pads both parts to two digits.
  QCOMPARE(v >> 8, hour);
  QCOMPARE(v & 0xFF, minute);
  QCOMPARE(ProgramTimeText(v), shown);
}

void SubsystemBlockTest::timeText_data() {
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("shown");

  QTest::newRow("zero") << 0 << "00:00";
  // The parentheses are needed because << binds tighter than |, so without them the stream
  // operator would take the 100 first. Two digits are a minimum width, not a limit.
  QTest::newRow("hour 100 gives three digits") << (100 << 8 | 5) << "100:05";
  QTest::newRow("both bytes 255") << 0xFFFF << "255:255";
}

void SubsystemBlockTest::timeText() {
  QFETCH(int, value);
  QFETCH(QString, shown);
  QCOMPARE(ProgramTimeText(uint16_t(value)), shown);
}

void SubsystemBlockTest::storeRow_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("delay");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QByteArray>("nameBytes");  // the name's 64 bytes afterwards
  QTest::addColumn<int>("delayValue");
  QTest::addColumn<QByteArray>("startBytes");  // minute byte first on the wire

  const QByteArray zeros64(64, '\0');
  // Each row fills one subsystem. Byte arrays that hold zeros are given an explicit length, since
  // a plain literal would end at the first zero.
  QTest::newRow("name of 70 cut to 63") << 0 << QString(70, QLatin1Char('a')) << "20" << "8:5"
                                        << QByteArray(63, 'a') + QByteArray(1, '\0') << 20 << QByteArray("\x05\x08", 2);
  QTest::newRow("name of exactly 63") << 63 << QString(63, QLatin1Char('b')) << "0" << ""
                                      << QByteArray(63, 'b') + QByteArray(1, '\0') << 0 << QByteArray(2, '\0');
  // A delay that is no number is stored as 0. The time is not range checked here either: minute 99
  // is 0x63 and hour 25 is 0x19, minute first.
  QTest::newRow("č and á through Windows-1250") << 17 << QString::fromUtf8("čá") << "abc" << "25:99"
                                               << QByteArray("\xE8\xE1", 2) + QByteArray(62, '\0') << 0
                                               << QByteArray("\x63\x19", 2);
  QTest::newRow("delay -1") << 5 << "x" << "-1" << ":30" << QByteArray("x") + QByteArray(63, '\0') << 65535
                            << QByteArray("\x1e\x00", 2);
  // The delay keeps only its low 16 bits: 70000 - 65536 = 4464, and -1 in the row above becomes
  // 65535.
  QTest::newRow("delay 70000") << 40 << "" << "70000" << "7" << zeros64 << 4464 << QByteArray("\x07\x00", 2);
}

void SubsystemBlockTest::storeRow() {
  QFETCH(int, n);
  QFETCH(QString, name);
  QFETCH(QString, delay);
  QFETCH(QString, start);
  QFETCH(QByteArray, nameBytes);
  QFETCH(int, delayValue);
  QFETCH(QByteArray, startBytes);

  Block image(subsystems::kBlockSize, 0);
  StoreFieldEditText(Subsystem("name", n), image.data(), name);
  StoreFieldEditText(Subsystem("exitDelay", n), image.data(), delay);
  StoreFieldEditText(Subsystem("programFrom", n), image.data(), start);
  // The end time is the same in every row, 59 as 0x3b and then 23 as 0x17, so a mix-up with the
  // start time shows.
  StoreFieldEditText(Subsystem("programTo", n), image.data(), "23:59");
  QCOMPARE(Bytes(image, 64 * n, 64).toHex(' '), nameBytes.toHex(' '));
  QCOMPARE(U16At(image, subsystems::kDelayOffset + 2 * n), delayValue);
  QCOMPARE(Bytes(image, subsystems::kStartOffset + 2 * n, 2).toHex(' '), startBytes.toHex(' '));
  QCOMPARE(Bytes(image, subsystems::kEndOffset + 2 * n, 2).toHex(' '), QByteArray("3b 17"));
  // Cutting the typed text to 63 characters matches the 63 stored bytes because Windows-1250 uses
  // one byte for a character. The 64th byte is kept for the terminating zero.
  QCOMPARE(FieldEditText(Subsystem("name", n), image.data()), name.left(63));
  QCOMPARE(FieldEditText(Subsystem("exitDelay", n), image.data()), QString::number(delayValue));
  QCOMPARE(FieldEditText(Subsystem("programTo", n), image.data()), QString("23:59"));
}

void SubsystemBlockTest::activation_data() {
  QTest::addColumn<int>("byte");
  QTest::addColumn<bool>("active");
  QTest::newRow("0") << 0 << false;
  QTest::newRow("1") << 1 << true;
  QTest::newRow("0xFF") << 0xFF << true;
}

void SubsystemBlockTest::activation() {
  QFETCH(int, byte);
  QFETCH(bool, active);

  Block image(subsystems::kBlockSize, 0);
  // Any byte other than zero counts as active, and the raw value has to survive: 0xFF must not be
  // turned into 1.
  image[subsystems::kActiveOffset + 33] = uint8_t(byte);
  QCOMPARE(FieldTicked(Subsystem("active", 33), image.data()), active);
  // Storing the subsystem's row never stores its activation state.
  StoreFieldEditText(Subsystem("name", 33), image.data(), "x");
  StoreFieldEditText(Subsystem("exitDelay", 33), image.data(), "20");
  StoreFieldEditText(Subsystem("programFrom", 33), image.data(), "08:00");
  StoreFieldEditText(Subsystem("programTo", 33), image.data(), "16:00");
  // The opposite of the activation state is stored on purpose. If this write landed on the
  // activation byte, the comparison below would fail for both active and inactive rows.
  StoreFieldTicked(Subsystem("programEnabled", 33), image.data(), !active);
  QCOMPARE(int(image[subsystems::kActiveOffset + 33]), byte);
}

void SubsystemBlockTest::defaults() {
  // On a zeroed block, defaults that write zero look the same as bytes left alone. The block
  // filled with 0x77 further down tells the two apart.
  Block image(subsystems::kBlockSize, 0);
  subsystems::WriteDefaults(image.data(), "podsystem");
  for (int n = 0; n < subsystems::kCount; ++n) {
    QCOMPARE(FieldEditText(Subsystem("name", n), image.data()), QString("podsystem%1").arg(n));
    QCOMPARE(FieldEditText(Subsystem("exitDelay", n), image.data()), QString("20"));
    QCOMPARE(FieldEditText(Subsystem("programFrom", n), image.data()), QString("00:00"));
    QCOMPARE(FieldEditText(Subsystem("programTo", n), image.data()), QString("00:00"));
    QCOMPARE(FieldTicked(Subsystem("programEnabled", n), image.data()), false);
    QCOMPARE(FieldTicked(Subsystem("active", n), image.data()), false);
    QCOMPARE(Bytes(image, subsystems::kReservedOffset + 6 * n, 6), QByteArray(".\0\0\0\0\0", 6));
  }
  // The four later bytes of a reserved entry are left as they were.
  Block filled(subsystems::kBlockSize, 0x77);
  subsystems::WriteDefaults(filled.data(), "podsystem");
  // Entry 9 begins 54 bytes into the reserved area. Its first two bytes become a dot and a zero,
  // while the other four stay 0x77, the letter w. The activation and program enable bytes checked
  // next are not written either.
  QCOMPARE(Bytes(filled, subsystems::kReservedOffset + 6 * 9, 6), QByteArray(".\0wwww", 6));
  QCOMPARE(int(filled[subsystems::kActiveOffset]), 0x77);
  QCOMPARE(int(filled[subsystems::kEnabledOffset]), 0x77);
}

void SubsystemBlockTest::readTakesAllButReserved() {
  const Block block = Patterned(subsystems::kBlockSize, 7);
  // The image starts with a different pattern from the block read, so bytes that were kept can be
  // told from bytes that were taken.
  Block image = Patterned(subsystems::kBlockSize, 3);
  const Block before = image;
  subsystems::TakeRead(image.data(), block.data());
  for (int at = 0; at < subsystems::kBlockSize; ++at) {
    int expected = block[at];
    // The last byte of each name is forced to zero whatever was read. At 63 the block holds 63 * 7
    // + 11 = 452, stored as 196, yet 0 is expected.
    if (at < subsystems::kDelayOffset && at % 64 == 63) expected = 0;  // a name ends inside its entry
    if (at >= subsystems::kReservedOffset && at < subsystems::kActiveOffset) expected = before[at];
    QCOMPARE(int(image[at]), expected);
  }
}

void SubsystemBlockTest::writePayload_data() {
  QTest::addColumn<bool>("fromPanel");  // reserved bytes last read from the panel, or the image's own
  QTest::newRow("bytes last read") << true;
  QTest::newRow("image's reserved area") << false;
}

void SubsystemBlockTest::writePayload() {
  QFETCH(bool, fromPanel);

  const Block image = Patterned(subsystems::kBlockSize, 5);
  const Block lastRead = Patterned(subsystems::kReservedSize, 9);
  // The reserved bytes come through a pointer to the start of their own area, so they are indexed
  // from 0 and not by block offset. In the second row it points into the image itself.
  const uint8_t* reserved = fromPanel ? lastRead.data() : image.data() + subsystems::kReservedOffset;
  // 0xCC marks bytes that were not written. The buffer is a whole block, longer than the payload,
  // so that the loop at the end can check that nothing was stored past kWriteSize.
  Block payload(subsystems::kBlockSize, 0xCC);
  subsystems::BuildWritePayload(image.data(), reserved, payload.data());
  for (int at = 0; at < subsystems::kWriteSize; ++at) {
    const bool inReserved = at >= subsystems::kReservedOffset && at < subsystems::kActiveOffset;
    // Outside the reserved area the image is copied unchanged, including the last byte of each
    // name, which a read would have cleared.
    QCOMPARE(int(payload[at]), int(inReserved ? reserved[at - subsystems::kReservedOffset] : image[at]));
  }
  // The activation states are never part of it.
  for (int at = subsystems::kWriteSize; at < subsystems::kBlockSize; ++at) QCOMPARE(int(payload[at]), 0xCC);
}

// The guiless main creates a QCoreApplication, so the test needs no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SubsystemBlockTest)
#include "tst_subsystemblock.moc"
