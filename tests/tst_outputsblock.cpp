// The outputs block: names, switch-on times and flag masks between the
// 564-byte image and the page's values.
#include <QTest>
#include <array>

#include "panel/outputsblock.h"

namespace {

using Image = std::array<uint8_t, outputs::kSize>;

QByteArray Slot(const Image& image, int output) {
  return QByteArray(reinterpret_cast<const char*>(image.data() + outputs::kNameSlot * output),
                    outputs::kNameSlot);
}

// A slot's 32 bytes: `text`, then `fill` up to the end.
QByteArray SlotBytes(const QByteArray& text, char fill = 0) {
  QByteArray s = text;
  s.append(QByteArray(outputs::kNameSlot - s.size(), fill));
  return s;
}

}  // namespace

class OutputsBlockTest : public QObject {
  Q_OBJECT

 private slots:
  void storeName_data();
  void storeName();
  void storeTime_data();
  void storeTime();
  void loadTime_data();
  void loadTime();
  void flagMasks_data();
  void flagMasks();
  void hiddenBytesKept();
  void roundTrip();
};

void OutputsBlockTest::storeName_data() {
  QTest::addColumn<QByteArray>("before");  // slot bytes before the store
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("after");
  QTest::addColumn<QString>("shown");  // what a load shows afterwards

  const QString forty = QString(40, QLatin1Char('n'));
  QTest::newRow("40 characters cut to 31")
      << SlotBytes("", 'x') << forty << SlotBytes(QByteArray(31, 'n')) << QString(31, QLatin1Char('n'));
  QTest::newRow("two over nine: old bytes stay after the zero")
      << SlotBytes("ABCDEFGHI", 'z') << "ab"
      << QByteArray("ab\0DEFGHI", 9) + QByteArray(22, 'z') + QByteArray(1, '\0') << "ab";
  QTest::newRow("31 characters fill the slot")
      << SlotBytes("", 'x') << QString(31, QLatin1Char('q')) << SlotBytes(QByteArray(31, 'q'))
      << QString(31, QLatin1Char('q'));
  QTest::newRow("empty name") << SlotBytes("old") << "" << QByteArray("\0ld", 3) + QByteArray(29, '\0')
                              << "";
  QTest::newRow("Czech letters as Windows-1250")
      << SlotBytes("") << QString::fromUtf8("čerpadlo Ř") << SlotBytes("\xE8" "erpadlo \xD8")
      << QString::fromUtf8("čerpadlo Ř");
  QTest::newRow("character outside the code page stored as ?")
      << SlotBytes("") << QString::fromUtf8("a日b") << SlotBytes("a?b") << "a?b";
}

void OutputsBlockTest::storeName() {
  QFETCH(QByteArray, before);
  QFETCH(QString, name);
  QFETCH(QByteArray, after);
  QFETCH(QString, shown);

  for (int output = 0; output < outputs::kCount; ++output) {
    Image image{};
    std::copy(before.begin(), before.end(), image.begin() + outputs::kNameSlot * output);
    outputs::Values v = outputs::Load(image.data());
    v.name[output] = name;
    outputs::Store(image.data(), v);
    QCOMPARE(Slot(image, output).toHex(' '), after.toHex(' '));
    QCOMPARE(outputs::Load(image.data()).name[output], shown);
  }
}

void OutputsBlockTest::storeTime_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("stored");

  QTest::newRow("plain") << "10" << 10;
  QTest::newRow("70000 keeps its low 16 bits") << "70000" << 4464;
  QTest::newRow("-1") << "-1" << 65535;
  QTest::newRow("65535") << "65535" << 65535;
  QTest::newRow("not a number") << "abc" << 0;
  QTest::newRow("empty") << "" << 0;
  QTest::newRow("leading blanks, trailing junk") << "  25s" << 25;
  QTest::newRow("outside 32 bits") << "4294967296" << 0;
}

void OutputsBlockTest::storeTime() {
  QFETCH(QString, typed);
  QFETCH(int, stored);

  Image image;
  image.fill(0xEE);
  outputs::Values v;
  v.time[0] = typed;
  v.time[1] = typed;
  outputs::Store(image.data(), v);
  for (int i = 0; i < 2; ++i) {
    const int at = outputs::kTimeOffset + 2 * i;
    QCOMPARE(int(image[at] | image[at + 1] << 8), stored);
  }
}

void OutputsBlockTest::loadTime_data() {
  QTest::addColumn<int>("word");
  QTest::addColumn<QString>("shown");

  QTest::newRow("zero") << 0 << "0";
  QTest::newRow("65535 is not -1") << 65535 << "65535";
  QTest::newRow("0x8000") << 0x8000 << "32768";
}

void OutputsBlockTest::loadTime() {
  QFETCH(int, word);
  QFETCH(QString, shown);

  Image image{};
  image[outputs::kTimeOffset + 2] = uint8_t(word);
  image[outputs::kTimeOffset + 3] = uint8_t(word >> 8);
  const outputs::Values v = outputs::Load(image.data());
  QCOMPARE(v.time[0], QStringLiteral("0"));
  QCOMPARE(v.time[1], shown);
}

void OutputsBlockTest::flagMasks_data() {
  QTest::addColumn<int>("mask");
  QTest::addColumn<bool>("first");
  QTest::addColumn<bool>("second");
  QTest::addColumn<int>("storedBack");

  QTest::newRow("0xFFFC: upper bits ignored, cleared by a store") << 0xFFFC << false << false << 0;
  QTest::newRow("0x0003: both") << 0x0003 << true << true << 3;
  QTest::newRow("0x0001: output 1") << 0x0001 << true << false << 1;
  QTest::newRow("0x8002: output 2") << 0x8002 << false << true << 2;
}

void OutputsBlockTest::flagMasks() {
  QFETCH(int, mask);
  QFETCH(bool, first);
  QFETCH(bool, second);
  QFETCH(int, storedBack);

  for (int f = 0; f < outputs::kFlagCount; ++f) {
    Image image{};
    const int at = outputs::kFlagsOffset + 2 * f;
    image[at] = uint8_t(mask);
    image[at + 1] = uint8_t(mask >> 8);
    const outputs::Values v = outputs::Load(image.data());
    for (int other = 0; other < outputs::kFlagCount; ++other) {
      QCOMPARE(v.flag[other][0], other == f && first);
      QCOMPARE(v.flag[other][1], other == f && second);
    }
    outputs::Store(image.data(), v);
    QCOMPARE(int(image[at] | image[at + 1] << 8), storedBack);
  }
}

void OutputsBlockTest::hiddenBytesKept() {
  Image image;
  for (int i = 0; i < outputs::kSize; ++i) image[i] = uint8_t(i * 7 + 3);
  const Image before = image;
  outputs::Values v;
  v.name[0] = "rele1";
  v.name[1] = "rele2";
  v.time[0] = "10";
  v.time[1] = "0";
  outputs::Store(image.data(), v);
  for (auto [from, to] : {std::pair{64, 512}, {516, 544}, {554, 564}})
    for (int i = from; i < to; ++i) QCOMPARE(image[i], before[i]);
}

void OutputsBlockTest::roundTrip() {
  outputs::Values v;
  v.name[0] = QString::fromUtf8("světlo");
  v.name[1] = "siren";
  v.time[0] = "300";
  v.time[1] = "65535";
  v.flag[0][1] = v.flag[2][0] = v.flag[4][0] = v.flag[4][1] = true;
  Image image{};
  outputs::Store(image.data(), v);
  const outputs::Values back = outputs::Load(image.data());
  for (int i = 0; i < 2; ++i) {
    QCOMPARE(back.name[i], v.name[i]);
    QCOMPARE(back.time[i], v.time[i]);
    for (int f = 0; f < outputs::kFlagCount; ++f) QCOMPARE(back.flag[f][i], v.flag[f][i]);
  }
}

QTEST_GUILESS_MAIN(OutputsBlockTest)
#include "tst_outputsblock.moc"
