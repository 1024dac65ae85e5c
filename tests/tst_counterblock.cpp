// The counters block: signed 32-bit fields, typed maxima, reset writes.
#include <QTest>
#include <array>

#include "panel/counterblock.h"

// Checks how the counters block is shown as text, filled from typed maxima and cleared on the
// panel, against bytes and addresses spelled out as literals. Each test takes its rows from the
// _data slot of the same name and builds its own image or Reset values, so none depends on another
// having run. Expected fields are written lowest byte first, not computed with the code under
// test.
class CounterBlockTest : public QObject {
  Q_OBJECT

 private slots:
  void fieldText_data();
  void fieldText();
  void storeMaxima_data();
  void storeMaxima();
  void resets_data();
  void resets();
};

void CounterBlockTest::fieldText_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");

  QTest::newRow("zero") << QByteArray(4, '\0') << "0";
  QTest::newRow("little-endian") << QByteArray("\x01\x02\x00\x00", 4) << "513";
  QTest::newRow("0xFFFFFFFF is -1") << QByteArray(4, '\xFF') << "-1";
  QTest::newRow("0x80000000") << QByteArray("\x00\x00\x00\x80", 4) << "-2147483648";
  QTest::newRow("0x7FFFFFFF") << QByteArray("\xFF\xFF\xFF\x7F", 4) << "2147483647";
}

void CounterBlockTest::fieldText() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  std::array<uint8_t, counters::kSize> image{};
  // The same four bytes must read alike wherever the field lies: 20 is the sixth value (5 · 4), 60
  // the sixteenth maximum (15 · 4), and the SMS count stands apart from both.
  for (int offset : {counters::kValues + 20, counters::kMaxima + 60, counters::kSmsCount}) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
    QCOMPARE(counters::FieldText(image.data(), offset), text);
  }
}

void CounterBlockTest::storeMaxima_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("stored");

  QTest::newRow("-1 as FF FF FF FF") << "-1" << QByteArray(4, '\xFF');
  QTest::newRow("1000") << "1000" << QByteArray("\xE8\x03\x00\x00", 4);
  QTest::newRow("not a number") << "x12" << QByteArray(4, '\0');
  QTest::newRow("empty") << "" << QByteArray(4, '\0');
  QTest::newRow("largest") << "2147483647" << QByteArray("\xFF\xFF\xFF\x7F", 4);
  // One more than a signed 32-bit field holds: stored as 0 like text that is no number, not
  // wrapped to -2147483648.
  QTest::newRow("past 32 bits") << "2147483648" << QByteArray(4, '\0');
}

void CounterBlockTest::storeMaxima() {
  QFETCH(QString, typed);
  QFETCH(QByteArray, stored);

  for (int row : {0, 7, 15}) {
    std::array<uint8_t, counters::kSize> image;
    // A filler that is neither 0 nor 5 makes a stray write show, even one of zeros.
    image.fill(0x33);
    QString maxima[counters::kCount];
    for (QString& m : maxima) m = "5";
    maxima[row] = typed;
    counters::StoreMaxima(image.data(), maxima);
    for (int i = 0; i < counters::kCount; ++i) {
      const QByteArray field(reinterpret_cast<const char*>(image.data() + counters::kMaxima + 4 * i), 4);
      QCOMPARE(field.toHex(' '), (i == row ? stored : QByteArray("\x05\0\0\0", 4)).toHex(' '));
    }
    // Counter values and the SMS count are not taken from the controls.
    for (int i = 0; i < counters::kMaxima; ++i) QCOMPARE(int(image[i]), 0x33);
    for (int i = counters::kSmsCount; i < counters::kSize; ++i) QCOMPARE(int(image[i]), 0x33);
  }
}

void CounterBlockTest::resets_data() {
  QTest::addColumn<uint>("address");
  QTest::addColumn<int>("length");
  QTest::addColumn<uint>("expectedAddress");
  QTest::addColumn<int>("expectedLength");

  const auto add = [](const char* name, counters::Reset r, uint address, int length) {
    QTest::newRow(name) << uint(r.address) << r.length << address << length;
  };
  add("counter 0", counters::ResetCounter(0), 0x1D000, 4);
  // 5 · 4 = 20 = 0x14 past the first counter.
  add("counter 5", counters::ResetCounter(5), 0x1D014, 4);
  add("counter 15", counters::ResetCounter(15), 0x1D03C, 4);
  add("SMS count", counters::ResetSmsCount(), 0x1D080, 4);
  // Sixteen counters of 4 bytes end at 0x1D03F, so this write does not reach the SMS count at
  // 0x1D080.
  add("all counters", counters::ResetAllCounters(), 0x1D000, 64);
}

void CounterBlockTest::resets() {
  QFETCH(uint, address);
  QFETCH(int, length);
  QFETCH(uint, expectedAddress);
  QFETCH(int, expectedLength);
  QCOMPARE(address, expectedAddress);
  QCOMPARE(length, expectedLength);
}

QTEST_GUILESS_MAIN(CounterBlockTest)
#include "tst_counterblock.moc"
