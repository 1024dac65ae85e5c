// The wireless inputs image: detector codes as typed, what storing the shown
// rows keeps, the defaults and the groups' addresses.
#include <QTest>

#include "blockbytes.h"
#include "panel/fieldvalue.h"
#include "panel/wirelessblock.h"

using namespace blocktest;

namespace {

// Input `i` of group `g` of the image, field `field`.
FieldRow Input(const char* field, int g, int i) { return {kMemWireless, field, g, i}; }

// Stores what the controls of `place` show back into the image.
void StoreShown(const FieldRow& place, uint8_t* image) {
  // The kind picks the read and store pair: a tick for a flag bit, an item index for a combo, edit
  // text for the rest. Reading and storing use the same row and image, so the value goes through
  // its shown form and back.
  const Field* f = FindField(place.block, place.field);
  switch (f->kind) {
    case FieldKind::kFlagBit:
      StoreFieldTicked(place, image, FieldTicked(place, image));
      return;
    case FieldKind::kCombo:
      StoreFieldItem(place, image, FieldItem(place, image));
      return;
    default:
      StoreFieldEditText(place, image, FieldEditText(place, image));
      return;
  }
}

}  // namespace

// Qt Test runs each slot once for every row that its namesake ending in _data adds, so a new case
// is a new row, with columns fetched by the names given there.
class WirelessBlockTest : public QObject {
  Q_OBJECT

 private slots:
  void storeCode_data();
  void storeCode();
  void unusedBytesKept();
  void defaults_data();
  void defaults();
  void groupAddress_data();
  void groupAddress();
};

void WirelessBlockTest::storeCode_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shown");

  // The code is stored low byte first, so 0x1A2B becomes 2b 1a and six zeros. It is shown with at
  // least nine hex digits.
  QTest::newRow("0x1A2B") << "0x1A2B" << QByteArray::fromHex("2b1a000000000000") << "0x000001a2b";
  QTest::newRow("decimal 123") << "123" << QByteArray::fromHex("7b00000000000000") << "0x00000007b";
  QTest::newRow("upper half 0x5A") << "0x5a6b7c8d9e" << QByteArray::fromHex("9e8d7c6b5a000000") << "0x5a6b7c8d9e";
  // All 64 bits are set, so the shown text grows to sixteen digits.
  QTest::newRow("-1") << "-1" << QByteArray::fromHex("ffffffffffffffff") << "0xffffffffffffffff";
  QTest::newRow("empty stores 0") << "" << QByteArray(8, '\0') << "0x000000000";
  QTest::newRow("not a number stores 0") << "kód" << QByteArray(8, '\0') << "0x000000000";
}

void WirelessBlockTest::storeCode() {
  QFETCH(QString, typed);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);

  // A nonzero fill makes stored zeros visible and lets the bytes around the code serve as guards.
  Block group(wireless::kGroupSize, 0x55);
  StoreFieldEditText(Input("code", 0, 6), group.data(), typed);
  // Codes are eight bytes each, so row 6 starts at 6 * 8 = 48 and ends at 55; 47 and 56 belong to
  // its neighbours and must keep the fill.
  QCOMPARE(Bytes(group, wireless::kCodeOffset + 48, 8).toHex(' '), bytes.toHex(' '));
  QCOMPARE(int(group[wireless::kCodeOffset + 47]), 0x55);
  QCOMPARE(int(group[wireless::kCodeOffset + 56]), 0x55);
  QCOMPARE(FieldEditText(Input("code", 0, 6), group.data()), shown);
}

void WirelessBlockTest::unusedBytesKept() {
  Block group(wireless::kGroupSize);
  // Since 13 is odd, the pattern repeats only after 256 bytes, so a byte overwritten with zero or
  // copied from nearby shows up.
  for (int i = 0; i < wireless::kGroupSize; ++i) group[i] = uint8_t(i * 13 + 1);
  const Block before = group;
  for (int i = 0; i < wireless::kRows; ++i)
    for (const Field& f : FieldsOf(kMemWireless).fields) StoreShown(Input(f.name, 0, i), group.data());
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

  // Filled with 0xAA, so that a default of zero must really be written and an untouched byte can
  // be told from it.
  Block image(wireless::kGroupSize * wireless::kGroups, 0xAA);
  wireless::WriteDefaults(image.data(), "zona");
  const uint8_t* group = image.data() + wireless::kGroupSize * (input / 16);
  // Input 21 is row 5 of group 1, yet its default name carries the number 21, counted across the
  // groups.
  const int g = input / 16, i = input % 16;
  QCOMPARE(FieldEditText(Input("name", g, i), image.data()), name);
  QCOMPARE(FieldEditText(Input("pcoText", g, i), image.data()), QString("x"));
  QCOMPARE(FieldEditText(Input("entryDelay", g, i), image.data()), QString("0"));
  QCOMPARE(FieldItem(Input("mode", g, i), image.data()), 0);
  QCOMPARE(FieldItem(Input("subsystem", g, i), image.data()), 0);
  QCOMPARE(FieldEditText(Input("code", g, i), image.data()), QString("0x000000000"));
  QCOMPARE(FieldTicked(Input("alarm", g, i), image.data()), false);
  QCOMPARE(FieldTicked(Input("h24", g, i), image.data()), false);
  QCOMPARE(FieldTicked(Input("silent", g, i), image.data()), false);
  // The null a/d mask and the unused bytes are not written.
  QCOMPARE(U16At(image, wireless::kGroupSize * (input / 16) + 1222), 0xAAAA);
  QCOMPARE(U16At(image, wireless::kGroupSize * (input / 16) + 1224), 0xAAAA);
  QCOMPARE(int(group[1487]), 0xAA);
}

void WirelessBlockTest::groupAddress_data() {
  QTest::addColumn<int>("group");
  QTest::addColumn<uint>("address");
  QTest::newRow("0") << 0 << 0x1B000u;
  // Groups lie 0x5D0 (1488) bytes apart, so group 3 is at 0x1B000 + 3 * 0x5D0 = 0x1C170.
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
