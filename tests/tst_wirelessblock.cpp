// One row of a wireless input group between its 1488-byte group image and
// the texts and indices the row's controls show; the defaults.
#include <QTest>

#include "blockbytes.h"
#include "panel/wirelessblock.h"

using namespace blocktest;
using wireless::Row;

class WirelessBlockTest : public QObject {
  Q_OBJECT

 private slots:
  void storeText_data();
  void storeText();
  void storeDelay_data();
  void storeDelay();
  void storeCode_data();
  void storeCode();
  void comboIndex_data();
  void comboIndex();
  void maskBit_data();
  void maskBit();
  void unusedBytesKept();
  void defaults_data();
  void defaults();
  void groupAddress_data();
  void groupAddress();
};

void WirelessBlockTest::storeText_data() {
  QTest::addColumn<bool>("pco");
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("after");

  QTest::newRow("name of 70 cut to 63") << false << Padded("", 64, 'x') << QString(70, QLatin1Char('n'))
                                        << Padded(QByteArray(63, 'n'), 64);
  QTest::newRow("name of exactly 63") << false << Padded("", 64, 'x') << QString(63, QLatin1Char('m'))
                                      << Padded(QByteArray(63, 'm'), 64);
  QTest::newRow("PCO of 20 cut to 15") << true << Padded("", 16, 'x') << QString(20, QLatin1Char('p'))
                                       << Padded(QByteArray(15, 'p'), 16);
  QTest::newRow("PCO of exactly 15") << true << Padded("", 16, 'x') << QString(15, QLatin1Char('q'))
                                     << Padded(QByteArray(15, 'q'), 16);
  QTest::newRow("short text keeps the bytes after its zero")
      << false << Padded("zona20005", 64, 'y') << "ok" << QByteArray("ok\0a20005", 9) + QByteArray(55, 'y');
  QTest::newRow("Czech letters") << true << Padded("", 16) << QString::fromUtf8("dveře č.1")
                                 << Padded("dve\xF8" "e \xE8.1", 16);
}

void WirelessBlockTest::storeText() {
  QFETCH(bool, pco);
  QFETCH(QByteArray, before);
  QFETCH(QString, typed);
  QFETCH(QByteArray, after);

  for (int i : {0, 9, 15}) {
    Block group(wireless::kGroupSize, 0);
    const int at = pco ? wireless::kPcoOffset + wireless::kPcoSize * i : wireless::kNameOffset + wireless::kNameSize * i;
    std::copy(before.begin(), before.end(), group.begin() + at);
    Row row = wireless::LoadRow(group.data(), i);
    (pco ? row.pco : row.name) = typed;
    wireless::StoreRow(group.data(), i, row);
    QCOMPARE(Bytes(group, at, after.size()).toHex(' '), after.toHex(' '));
    const Row back = wireless::LoadRow(group.data(), i);
    QCOMPARE(pco ? back.pco : back.name, typed.left(pco ? 15 : 63));
  }
}

void WirelessBlockTest::storeDelay_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("stored");

  QTest::newRow("plain") << "45" << 45;
  QTest::newRow("abc") << "abc" << 0;
  QTest::newRow("-1") << "-1" << 65535;
  QTest::newRow("70000") << "70000" << 4464;
  QTest::newRow("empty") << "" << 0;
}

void WirelessBlockTest::storeDelay() {
  QFETCH(QString, typed);
  QFETCH(int, stored);

  Block group(wireless::kGroupSize, 0xEE);
  Row row;
  row.delay = typed;
  wireless::StoreRow(group.data(), 15, row);
  QCOMPARE(U16At(group, wireless::kDelayOffset + 30), stored);
  QCOMPARE(U16At(group, wireless::kDelayOffset + 28), 0xEEEE);
  QCOMPARE(int(group[wireless::kModeOffset]), 0xEE);  // right after the delays
  QCOMPARE(wireless::LoadRow(group.data(), 15).delay, QString::number(stored));
}

void WirelessBlockTest::storeCode_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shown");

  QTest::newRow("0x1A2B") << "0x1A2B" << QByteArray::fromHex("2b1a000000000000") << "0x000001a2b";
  QTest::newRow("decimal 123") << "123" << QByteArray::fromHex("7b00000000000000") << "0x00000007b";
  QTest::newRow("upper half 0x5A") << "0x5a6b7c8d9e" << QByteArray::fromHex("9e8d7c6b5a000000") << "0x5a6b7c8d9e";
  QTest::newRow("-1") << "-1" << QByteArray::fromHex("ffffffffffffffff") << "0xffffffffffffffff";
  QTest::newRow("empty stores 0") << "" << QByteArray(8, '\0') << "0x000000000";
  QTest::newRow("not a number stores 0") << "kód" << QByteArray(8, '\0') << "0x000000000";
}

void WirelessBlockTest::storeCode() {
  QFETCH(QString, typed);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);

  Block group(wireless::kGroupSize, 0x55);
  Row row;
  row.code = typed;
  wireless::StoreRow(group.data(), 6, row);
  QCOMPARE(Bytes(group, wireless::kCodeOffset + 48, 8).toHex(' '), bytes.toHex(' '));
  QCOMPARE(int(group[wireless::kCodeOffset + 47]), 0x55);
  QCOMPARE(int(group[wireless::kCodeOffset + 56]), 0x55);
  QCOMPARE(wireless::LoadRow(group.data(), 6).code, shown);
}

void WirelessBlockTest::comboIndex_data() {
  QTest::addColumn<int>("byte");
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("subsystem");
  QTest::addColumn<int>("modeBack");
  QTest::addColumn<int>("subsystemBack");

  QTest::newRow("3: last mode") << 3 << 3 << 3 << 3 << 3;
  QTest::newRow("4: no mode item") << 4 << -1 << 4 << 255 << 4;
  QTest::newRow("7 from the panel") << 7 << -1 << 7 << 255 << 7;
  QTest::newRow("64: all subsystems") << 64 << -1 << 64 << 255 << 64;
  QTest::newRow("65") << 65 << -1 << -1 << 255 << 255;
}

void WirelessBlockTest::comboIndex() {
  QFETCH(int, byte);
  QFETCH(int, mode);
  QFETCH(int, subsystem);
  QFETCH(int, modeBack);
  QFETCH(int, subsystemBack);

  Block group(wireless::kGroupSize, 0);
  group[wireless::kModeOffset + 11] = uint8_t(byte);
  group[wireless::kSubsystemOffset + 11] = uint8_t(byte);
  const Row row = wireless::LoadRow(group.data(), 11);
  QCOMPARE(row.mode, mode);
  QCOMPARE(row.subsystem, subsystem);
  wireless::StoreRow(group.data(), 11, row);
  QCOMPARE(int(group[wireless::kModeOffset + 11]), modeBack);
  QCOMPARE(int(group[wireless::kSubsystemOffset + 11]), subsystemBack);
}

void WirelessBlockTest::maskBit_data() {
  QTest::addColumn<int>("input");  // wireless input number 0-63
  QTest::addColumn<int>("mask");   // 0 alarm, 1 24h, 2 silent, 3 null a/d
  QTest::addColumn<int>("offset");
  QTest::addColumn<int>("bit");

  QTest::newRow("input 21 24h: group 1 row 5, offset 1218") << 21 << 1 << 1218 << 5;
  QTest::newRow("input 0 alarm") << 0 << 0 << 1216 << 0;
  QTest::newRow("input 47 silent") << 47 << 2 << 1220 << 15;
  QTest::newRow("input 63 null a/d") << 63 << 3 << 1222 << 15;
}

void WirelessBlockTest::maskBit() {
  QFETCH(int, input);
  QFETCH(int, mask);
  QFETCH(int, offset);
  QFETCH(int, bit);

  Block image(wireless::kGroupSize * wireless::kGroups, 0);
  const int g = input / 16, i = input % 16;
  uint8_t* group = image.data() + wireless::kGroupSize * g;
  Row row = wireless::LoadRow(group, i);
  row.flags[mask] = true;
  wireless::StoreRow(group, i, row);
  for (int at = 0; at < int(image.size()); ++at) {
    const int expected = at == wireless::kGroupSize * g + offset + bit / 8 ? 1 << (bit % 8) : 0;
    if (at < wireless::kGroupSize * g + wireless::kMaskOffset || at >= wireless::kGroupSize * g + wireless::kPcoOffset)
      continue;  // texts, delays and codes hold their own stores
    QCOMPARE(int(image[at]), expected);
  }
  row.flags[mask] = false;
  wireless::StoreRow(group, i, row);
  QCOMPARE(U16At(image, wireless::kGroupSize * g + offset), 0);
}

void WirelessBlockTest::unusedBytesKept() {
  Block group(wireless::kGroupSize);
  for (int i = 0; i < wireless::kGroupSize; ++i) group[i] = uint8_t(i * 13 + 1);
  const Block before = group;
  for (int i = 0; i < wireless::kRows; ++i) wireless::StoreRow(group.data(), i, wireless::LoadRow(group.data(), i));
  for (int at : {1224, 1225, 1482, 1483, 1484, 1485, 1486, 1487}) QCOMPARE(group[at], before[at]);
}

void WirelessBlockTest::defaults_data() {
  QTest::addColumn<int>("input");
  QTest::addColumn<QString>("name");

  QTest::newRow("0") << 0 << "zona20000";
  QTest::newRow("15") << 15 << "zona20015";
  QTest::newRow("21") << 21 << "zona20021";
  QTest::newRow("48") << 48 << "zona20048";
  QTest::newRow("63") << 63 << "zona20063";
}

void WirelessBlockTest::defaults() {
  QFETCH(int, input);
  QFETCH(QString, name);

  Block image(wireless::kGroupSize * wireless::kGroups, 0xAA);
  wireless::WriteDefaults(image.data(), "zona");
  const uint8_t* group = image.data() + wireless::kGroupSize * (input / 16);
  const Row row = wireless::LoadRow(group, input % 16);
  QCOMPARE(row.name, name);
  QCOMPARE(row.pco, QString("x"));
  QCOMPARE(row.delay, QString("0"));
  QCOMPARE(row.mode, 0);
  QCOMPARE(row.subsystem, 0);
  QCOMPARE(row.code, QString("0x000000000"));
  QCOMPARE(row.flags[0], false);
  QCOMPARE(row.flags[1], false);
  QCOMPARE(row.flags[2], false);
  // The null a/d mask and the unused bytes are not written.
  QCOMPARE(U16At(image, wireless::kGroupSize * (input / 16) + 1222), 0xAAAA);
  QCOMPARE(U16At(image, wireless::kGroupSize * (input / 16) + 1224), 0xAAAA);
  QCOMPARE(int(group[1487]), 0xAA);
}

void WirelessBlockTest::groupAddress_data() {
  QTest::addColumn<int>("group");
  QTest::addColumn<uint>("address");
  QTest::newRow("0") << 0 << 0x1B000u;
  QTest::newRow("1") << 1 << 0x1B5D0u;
  QTest::newRow("2") << 2 << 0x1BBA0u;
  QTest::newRow("3") << 3 << 0x1C170u;
}

void WirelessBlockTest::groupAddress() {
  QFETCH(int, group);
  QFETCH(uint, address);
  QCOMPARE(wireless::GroupAddress(group), address);
}

QTEST_GUILESS_MAIN(WirelessBlockTest)
#include "tst_wirelessblock.moc"
