// The outputs block: the switch-on times as shown, the bytes the page does not
// show, and every field of both outputs through the field tables.
#include <QTest>
#include <array>

#include "panel/fieldvalue.h"
#include "panel/outputsblock.h"

namespace {

using Image = std::array<uint8_t, outputs::kSize>;

// Output `i` (0 or 1), field `field`.
FieldRow Output(const char* field, int i) { return {kMemOutputs, field, 0, i}; }

// The position here is the index f of roundTrip's flags table, and its loops run to
// outputs::kFlagCount, so both must stay in step.
const char* const kFlags[] = {"alarm", "activationBeep", "subsystem0Active", "warning", "ringSwitch"};

}  // namespace

class OutputsBlockTest : public QObject {
  Q_OBJECT

 private slots:
  void loadTime_data();
  void loadTime();
  void hiddenBytesKept();
  void roundTrip();
};

void OutputsBlockTest::loadTime_data() {
  QTest::addColumn<int>("word");
  QTest::addColumn<QString>("shown");

  QTest::newRow("zero") << 0 << "0";
  // The bytes FF FF, which a signed 16-bit read would show as -1.
  QTest::newRow("65535 is not -1") << 65535 << "65535";
  QTest::newRow("0x8000") << 0x8000 << "32768";
}

void OutputsBlockTest::loadTime() {
  QFETCH(int, word);
  QFETCH(QString, shown);

  Image image{};
  // Output 1's word lies two bytes after output 0's, low byte first: 0x8000 goes in as 00 80.
  // Output 0 stays zero, so with a nonzero word a read that ignored the output index would fail.
  image[outputs::kTimeOffset + 2] = uint8_t(word);
  image[outputs::kTimeOffset + 3] = uint8_t(word >> 8);
  QCOMPARE(FieldEditText(Output("onTime", 0), image.data()), QStringLiteral("0"));
  QCOMPARE(FieldEditText(Output("onTime", 1), image.data()), shown);
}

void OutputsBlockTest::hiddenBytesKept() {
  Image image;
  // 7 is odd, so the pattern runs through all 256 byte values before it repeats.
  for (int i = 0; i < outputs::kSize; ++i) image[i] = uint8_t(i * 7 + 3);
  const Image before = image;
  const char* const names[] = {"rele1", "rele2"};
  const char* const times[] = {"10", "0"};
  for (int i = 0; i < outputs::kCount; ++i) {
    StoreFieldEditText(Output("name", i), image.data(), names[i]);
    StoreFieldEditText(Output("onTime", i), image.data(), times[i]);
    for (const char* flag : kFlags) StoreFieldTicked(Output(flag, i), image.data(), false);
  }
  // The ends are exclusive: bytes 64 to 511, 516 to 543 and 554 to 563.
  for (auto [from, to] : {std::pair{64, 512}, {516, 544}, {554, 564}})
    for (int i = from; i < to; ++i) QCOMPARE(image[i], before[i]);
}

void OutputsBlockTest::roundTrip() {
  const QString names[] = {QString::fromUtf8("světlo"), "siren"};
  const QString times[] = {"300", "65535"};
  bool flags[outputs::kFlagCount][outputs::kCount] = {};
  // alarm is set on output 1 only, subsystem0Active on output 0 only, ringSwitch on both and the
  // other two on neither, so swapped outputs are noticed.
  flags[0][1] = flags[2][0] = flags[4][0] = flags[4][1] = true;
  Image image{};
  for (int i = 0; i < 2; ++i) {
    StoreFieldEditText(Output("name", i), image.data(), names[i]);
    StoreFieldEditText(Output("onTime", i), image.data(), times[i]);
    for (int f = 0; f < outputs::kFlagCount; ++f) StoreFieldTicked(Output(kFlags[f], i), image.data(), flags[f][i]);
  }
  // Reading waits until both outputs are stored, so a store that spilled into another field shows
  // here.
  for (int i = 0; i < 2; ++i) {
    QCOMPARE(FieldEditText(Output("name", i), image.data()), names[i]);
    QCOMPARE(FieldEditText(Output("onTime", i), image.data()), times[i]);
    for (int f = 0; f < outputs::kFlagCount; ++f) QCOMPARE(FieldTicked(Output(kFlags[f], i), image.data()), flags[f][i]);
  }
}

QTEST_GUILESS_MAIN(OutputsBlockTest)
#include "tst_outputsblock.moc"
