// The numbers image: number slots, per-number settings and the zone masks of
// the 21 modules, between the 28928-byte image and what the page shows.
#include <QTest>
#include <vector>

#include "panel/fieldvalue.h"
#include "panel/numbersblock.h"

using namespace phonenumbers;

namespace {

using Bytes = std::vector<uint8_t>;

// A zeroed image, so a test sees the bytes a store sets; a store that writes 0 leaves no trace in
// it, and such tests fill the bytes first.
Bytes FreshImage() { return Bytes(kImageSize, 0); }

// The indices of the bytes where two images differ.
QList<int> Differences(const Bytes& a, const Bytes& b) {
  // Walks the length of a and indexes b with it, so b must be at least as long. The indices come
  // out ascending, which the tests that compare whole lists depend on.
  QList<int> out;
  for (int i = 0; i < int(a.size()); ++i)
    if (a[i] != b[i]) out.append(i);
  return out;
}

QByteArray SlotBytes(const Bytes& block, int n) {
  return QByteArray(reinterpret_cast<const char*>(block.data() + kSlotSize * n), kSlotSize);
}

// Pads with zeros to a full slot, the form SlotBytes returns. A text longer than a slot would not
// be cut here, so expected texts have to fit.
QByteArray Padded(const QByteArray& text) { return text + QByteArray(kSlotSize - text.size(), '\0'); }

QStringList Texts(const QString& text) { return QStringList(QList<QString>(kNumbers, text)); }

// Field `field` of number n (with module `module` for the zone masks).
FieldRow At(const char* field, int number, int module = 0) { return {kMemNumbers, field, module, number}; }

// The zone boxes of a zone list as a mask: bit z = box of zone z ticked.
uint16_t Ticks(const Bytes& image, const char* field, int number, int module) {
  uint16_t mask = 0;
  for (int z = 0; z < kZones; ++z)
    if (FieldTicked(At(field, number, module), image.data(), z)) mask |= uint16_t(1u << z);
  return mask;
}

// Stores the boxes of a zone list from a mask, all 16 of them.
void StoreTicks(Bytes& image, const char* field, int number, int module, uint16_t mask) {
  // The shift binds before the &, so this passes bit z of the mask. Clear bits are stored too, as
  // false, so the field ends up equal to the mask whatever it held before.
  for (int z = 0; z < kZones; ++z) StoreFieldTicked(At(field, number, module), image.data(), mask >> z & 1, z);
}

}  // namespace

// Qt Test runs a slot that has a _data partner once per row of that partner. The tests share no
// state: each builds its own image, so they can run singly or in any order.
class NumbersBlockTest : public QObject {
  Q_OBJECT

 private slots:
  void maskAddress_data();
  void maskAddress();
  void ringLength_data();
  void ringLength();
  void comboStores_data();
  void comboStores();
  void comboLoads_data();
  void comboLoads();
  void systemSmsReadBackAsOne();
  void storesTouchOnlyTheirFields();
  void buildSlot_data();
  void buildSlot();
  void buildCopiesSettings();
  void buildInPlace();
  void numberTexts_data();
  void numberTexts();
  void freshPageBlock();
  void defaultsKeepActivations();
};

// The expected addresses follow from table start + 512 * module + 2 * number + zone / 8, with bit
// zone % 8: a module has 256 masks of two bytes, low byte first.
void NumbersBlockTest::maskAddress_data() {
  QTest::addColumn<int>("number");
  QTest::addColumn<int>("module");
  QTest::addColumn<int>("zone");
  QTest::addColumn<bool>("sms");
  QTest::addColumn<uint>("address");  // panel address of the changed byte
  QTest::addColumn<int>("bit");        // bit within that byte

  // 0x12D00 + 18 * 512 + 3 * 2 = 0x15106; zone 5 is in the low byte.
  QTest::newRow("number 3, module 18, ring zone 5") << 3 << 18 << 5 << false << 0x15106u << 5;
  // Zone 13 is in the high byte, one address further, as bit 13 - 8 = 5.
  QTest::newRow("number 3, module 18, ring zone 13") << 3 << 18 << 13 << false << 0x15107u << 5;
  QTest::newRow("first ring mask") << 0 << 0 << 0 << false << 0x12D00u << 0;
  QTest::newRow("last ring mask, last zone") << 255 << 20 << 15 << false << 0x156FFu << 7;
  // The sms masks begin right after the last ring mask byte, 0x156FF, and use the same strides.
  QTest::newRow("first sms mask") << 0 << 0 << 0 << true << 0x15700u << 0;
  QTest::newRow("number 3, module 18, sms zone 5") << 3 << 18 << 5 << true << 0x17B06u << 5;
  QTest::newRow("last sms mask, last zone") << 255 << 20 << 15 << true << 0x180FFu << 7;
  QTest::newRow("wired module 16, number 128, zone 8") << 128 << 16 << 8 << false << 0x14E01u << 0;
}

void NumbersBlockTest::maskAddress() {
  QFETCH(int, number);
  QFETCH(int, module);
  QFETCH(int, zone);
  QFETCH(bool, sms);
  QFETCH(uint, address);
  QFETCH(int, bit);

  const char* own = sms ? "smsZones" : "ringZones";
  const char* other = sms ? "ringZones" : "smsZones";
  Bytes image = FreshImage();
  const Bytes before = image;
  StoreFieldTicked(At(own, number, module), image.data(), true, zone);
  const int offset = int(address - kBlockAddress);
  // The image was all zeros and one box was ticked, so exactly one byte may differ; a wrong stride
  // or a write to a second byte fails here.
  QCOMPARE(Differences(before, image), QList<int>{offset});
  QCOMPARE(int(image[offset]), 1 << bit);

  // The box shows it, and only in its own column.
  QCOMPARE(Ticks(image, own, number, module), uint16_t(1u << zone));
  QCOMPARE(Ticks(image, other, number, module), uint16_t(0));

  // Clearing it again restores the image.
  StoreFieldTicked(At(own, number, module), image.data(), false, zone);
  QVERIFY(image == before);
}

// What a typed text becomes in the two bytes of the field, low byte first: 300 is 0x012C, stored
// as 2C 01.
void NumbersBlockTest::ringLength_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("stored");

  QTest::newRow("300 keeps its high byte") << "300" << QByteArray("\x2C\x01", 2);
  QTest::newRow("15") << "15" << QByteArray("\x0F\x00", 2);
  QTest::newRow("65535") << "65535" << QByteArray("\xFF\xFF", 2);
  QTest::newRow("65536 wraps to 0") << "65536" << QByteArray("\x00\x00", 2);
  // The leading blank is skipped and the sign is read; -1 cut to 16 bits is 0xFFFF.
  QTest::newRow("minus one") << " -1" << QByteArray("\xFF\xFF", 2);
  QTest::newRow("digits up to the first non-digit") << "120s" << QByteArray("\x78\x00", 2);
  QTest::newRow("not a number") << "abc" << QByteArray("\x00\x00", 2);
  QTest::newRow("empty") << "" << QByteArray("\x00\x00", 2);
  // This is not the low 16 bits of the number: 99999999999 ends in 0xE7FF, yet 0 is stored. A
  // number past 32 bits counts as 0, while 65536 above is merely cut.
  QTest::newRow("beyond 32 bits") << "99999999999" << QByteArray("\x00\x00", 2);
}

void NumbersBlockTest::ringLength() {
  QFETCH(QString, typed);
  QFETCH(QByteArray, stored);

  // The store by name and the store of the field's own row keep the same 16 bits.
  for (bool byName : {false, true}) {
    Bytes image = FreshImage();
    // Filled with a value that no row expects, so the rows that expect 0 prove both bytes are
    // written rather than left alone.
    image[kRingLengthOffset + 2 * 9] = 0x55;
    image[kRingLengthOffset + 2 * 9 + 1] = 0x55;
    // The store by name takes the start of the image and finds number 9 itself; the other takes a
    // pointer to the field's own two bytes, so the test adds the offset.
    if (byName)
      StoreFieldEditText(At("ringLength", 9), image.data(), typed);
    else
      StoreFieldEditText(FieldOf("ringLength"), image.data() + kRingLengthOffset + 2 * 9, typed);
    const QByteArray got(reinterpret_cast<const char*>(image.data() + kRingLengthOffset + 18), 2);
    QCOMPARE(got, stored);
  }
}

// A ring count is stored as item + 1, an activation as the item itself. With no selection (-1) the
// count becomes 0 and the activation byte 255.
void NumbersBlockTest::comboStores_data() {
  QTest::addColumn<int>("ringCountItem");
  QTest::addColumn<int>("activationItem");
  QTest::addColumn<int>("ringCount");   // byte stored
  QTest::addColumn<int>("activation");  // byte stored

  QTest::newRow("ring count 5, neaktivní") << 4 << 65 << 5 << 65;
  QTest::newRow("ring count 1, všechny") << 0 << 64 << 1 << 64;
  QTest::newRow("podsystém0") << 2 << 0 << 3 << 0;
  QTest::newRow("podsystém63") << 1 << 63 << 2 << 63;
  QTest::newRow("no selected items") << -1 << -1 << 0 << 255;
}

void NumbersBlockTest::comboStores() {
  QFETCH(int, ringCountItem);
  QFETCH(int, activationItem);
  QFETCH(int, ringCount);
  QFETCH(int, activation);

  Bytes image = FreshImage();
  StoreRingCountItem(image.data(), 200, ringCountItem);
  StoreFieldItem(At("activation", 200), image.data(), activationItem);
  QCOMPARE(int(image[kRingCountOffset + 200]), ringCount);
  QCOMPARE(int(image[kActivationOffset + 200]), activation);

  // Nothing else changes.
  QList<int> stored;
  // A stored 0 equals the fresh image and is no difference, as with podsystém0, so just the
  // nonzero bytes are expected. The activation offset comes first because it is the lower one and
  // Differences lists ascending.
  for (int at : {kActivationOffset + 200, kRingCountOffset + 200})
    if (image[at] != 0) stored.append(at);
  QCOMPARE(Differences(FreshImage(), image), stored);
}

// The way back: a count of 1 to 5 is item count - 1, an activation up to 65 is its own item, and
// values outside these select nothing (-1).
void NumbersBlockTest::comboLoads_data() {
  QTest::addColumn<int>("ringCount");   // byte in the image
  QTest::addColumn<int>("activation");  // byte in the image
  QTest::addColumn<int>("ringCountItem");
  QTest::addColumn<int>("activationItem");

  QTest::newRow("1 and podsystém0") << 1 << 0 << 0 << 0;
  QTest::newRow("5 and neaktivní") << 5 << 65 << 4 << 65;
  QTest::newRow("všechny") << 3 << 64 << 2 << 64;
  // 66 is the first activation value past the last item, 65. Count 0 is also what a store without
  // a selection leaves, so it reads back as no selection.
  QTest::newRow("ring count 0 has no item") << 0 << 66 << -1 << -1;
  QTest::newRow("ring count 6 has no item") << 6 << 255 << -1 << -1;
}

void NumbersBlockTest::comboLoads() {
  QFETCH(int, ringCount);
  QFETCH(int, activation);
  QFETCH(int, ringCountItem);
  QFETCH(int, activationItem);

  Bytes image = FreshImage();
  image[kRingCountOffset + 17] = uint8_t(ringCount);
  image[kActivationOffset + 17] = uint8_t(activation);
  QCOMPARE(RingCountItem(image.data(), 17), ringCountItem);
  QCOMPARE(FieldItem(At("activation", 17), image.data()), activationItem);
}

void NumbersBlockTest::systemSmsReadBackAsOne() {
  Bytes image = FreshImage();
  // Bit 0 alone decides the box, so 3 shows ticked although bit 1 is set as well.
  image[kSystemSmsOffset + 4] = 3;
  image[kSystemSmsOffset + 5] = 2;  // bit 0 clear: shown unchecked
  const bool on = SystemSmsTicked(image.data(), 4);
  const bool off = SystemSmsTicked(image.data(), 5);
  QVERIFY(on);
  QVERIFY(!off);
  // This store replaces the whole byte, unlike a zone box, which changes one bit: 3 becomes 1 and
  // 2 becomes 0, so the extra bit is lost on a load and save.
  StoreFieldTicked(At("systemSms", 4), image.data(), on);
  StoreFieldTicked(At("systemSms", 5), image.data(), off);
  QCOMPARE(int(image[kSystemSmsOffset + 4]), 1);
  QCOMPARE(int(image[kSystemSmsOffset + 5]), 0);
}

void NumbersBlockTest::storesTouchOnlyTheirFields() {
  Bytes image(kImageSize);
  // A varied fill, so a stray write is likely to change a byte, and clearing a zone bit has
  // something to clear.
  for (int i = 0; i < kImageSize; ++i) image[i] = uint8_t(i * 7 + 3);
  const Bytes before = image;
  StoreFieldEditText(At("ringLength", 10), image.data(), "513");
  StoreRingCountItem(image.data(), 10, 1);
  StoreFieldItem(At("activation", 10), image.data(), 7);
  StoreFieldTicked(At("systemSms", 10), image.data(), true);
  // The masks pick the edges: 0x8001 is zones 0 and 15, the ends of the mask, and 0x0180 is zones
  // 7 and 8, on both sides of the byte boundary.
  StoreTicks(image, "ringZones", 10, 19, 0x8001);
  StoreTicks(image, "smsZones", 10, 19, 0x0180);

  const QList<int> allowed = {kRingLengthOffset + 20, kRingLengthOffset + 21, kActivationOffset + 10,
                              kRingCountOffset + 10,  kSystemSmsOffset + 10,  RingMaskOffset(19, 10),
                              RingMaskOffset(19, 10) + 1, SmsMaskOffset(19, 10), SmsMaskOffset(19, 10) + 1};
  // Checks for a subset, not equality: a stored byte may happen to equal the fill and then does
  // not count as different. The read-backs below show that the stores took effect.
  for (int i : Differences(before, image)) QVERIFY2(allowed.contains(i), qPrintable(QString::number(i)));

  QCOMPARE(FieldEditText(At("ringLength", 10), image.data()), QStringLiteral("513"));
  QCOMPARE(RingCountItem(image.data(), 10), 1);
  QCOMPARE(FieldItem(At("activation", 10), image.data()), 7);
  QCOMPARE(SystemSmsTicked(image.data(), 10), true);
  QCOMPARE(Ticks(image, "ringZones", 10, 19), uint16_t(0x8001));
  QCOMPARE(Ticks(image, "smsZones", 10, 19), uint16_t(0x0180));
}

void NumbersBlockTest::buildSlot_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("slot");

  // A slot has 24 bytes and the last stays zero, so 23 remain for the text; the final "33" is
  // dropped.
  QTest::newRow("25 characters: the first 23")
      << "+420600700800900111222333" << Padded("+4206007008009001112223");
  QTest::newRow("23 characters fit") << "12345678901234567890123" << Padded("12345678901234567890123");
  QTest::newRow("erased entry") << "x" << Padded("x");
  QTest::newRow("empty entry") << "" << Padded("");
  QTest::newRow("Czech letters as Windows-1250") << QString::fromUtf8("č+ř") << Padded("\xE8+\xF8");
  // The euro sign has a byte in Windows-1250, 0x80, and the telephone sign has none. The literal
  // is split because the 2 would otherwise be read as part of the hex escape.
  QTest::newRow("no code page byte: '?'") << QString::fromUtf8("1€2☎") << Padded("1\x80" "2?");
}

void NumbersBlockTest::buildSlot() {
  QFETCH(QString, text);
  QFETCH(QByteArray, slot);

  const Bytes image = FreshImage();
  // Nonzero on purpose: the expected zeros after the text must be written by the build, not found
  // there.
  Bytes block(kBlockSize, 0xEE);  // what the destination held before
  QStringList texts = Texts("x");
  texts[7] = text;
  BuildNumbersBlock(texts, image.data(), block.data());
  QCOMPARE(SlotBytes(block, 7), slot);
  // The neighbours on both sides show that a text of full length does not spill over and that
  // entry 7 goes to slot 7.
  QCOMPARE(SlotBytes(block, 6), Padded("x"));
  QCOMPARE(SlotBytes(block, 8), Padded("x"));
}

void NumbersBlockTest::buildCopiesSettings() {
  Bytes image(kImageSize);
  for (int i = 0; i < kImageSize; ++i) image[i] = uint8_t(i * 13 + 1);
  Bytes block(kBlockSize, 0);
  BuildNumbersBlock(Texts("x"), image.data(), block.data());
  // From the ring lengths to its end the block is a byte for byte copy of the image; only the
  // number slots before them come from the texts.
  QVERIFY(std::equal(block.begin() + kRingLengthOffset, block.end(), image.begin() + kRingLengthOffset));

  // Fewer than 256 texts leave the other slots empty.
  BuildNumbersBlock(QStringList{"1", "2"}, image.data(), block.data());
  // The previous build left "x" in these slots, so the empty ones show that missing texts clear
  // their slots instead of keeping old numbers.
  QCOMPARE(SlotBytes(block, 1), Padded("2"));
  QCOMPARE(SlotBytes(block, 2), Padded(""));
  QCOMPARE(SlotBytes(block, 255), Padded(""));
}

void NumbersBlockTest::buildInPlace() {
  Bytes image(kImageSize);
  for (int i = 0; i < kImageSize; ++i) image[i] = uint8_t(i * 5 + 2);
  const Bytes before = image;
  // Source and destination are the same buffer here, so the build must leave the settings intact
  // when it copies them onto themselves.
  BuildNumbersBlock(Texts("777"), image.data(), image.data());
  for (int i : Differences(before, image)) QVERIFY(i < kRingLengthOffset);
  QCOMPARE(SlotBytes(image, 255), Padded("777"));
}

void NumbersBlockTest::numberTexts_data() {
  QTest::addColumn<QByteArray>("slot");
  QTest::addColumn<QString>("text");

  // The explicit length 7 keeps the bytes after the zero, and 17 nines fill the slot to 24. The
  // split literal stops 456 from joining the octal escape.
  QTest::newRow("up to the zero") << QByteArray("123\0" "456", 7) + QByteArray(17, '9') << "123";
  // Even a slot with no zero at all gives 23 characters; its last byte is never taken as text.
  QTest::newRow("no zero: at most 23 bytes") << QByteArray(24, '5') << QString(23, QLatin1Char('5'));
  QTest::newRow("empty") << QByteArray(24, '\0') << "";
  QTest::newRow("Windows-1250") << Padded("\xE8\xED" "slo") << QString::fromUtf8("číslo");
}

void NumbersBlockTest::numberTexts() {
  QFETCH(QByteArray, slot);
  QFETCH(QString, text);

  Bytes block(kBlockSize, 0);
  std::copy(slot.begin(), slot.end(), block.begin() + kSlotSize * 200);
  // Slot 201 directly follows the tested one, so reading past an unterminated slot 200 would pick
  // up this letter.
  block[kSlotSize * 201] = 'n';
  const QStringList texts = NumberTexts(block.data());
  // The list has an entry for empty slots too, so an index in it is the number's index in the
  // block.
  QCOMPARE(texts.size(), kNumbers);
  QCOMPARE(texts.at(200), text);
  QCOMPARE(texts.at(201), QStringLiteral("n"));
}

void NumbersBlockTest::freshPageBlock() {
  Bytes image = FreshImage();
  // The defaults must be in the image before the build, which takes the settings from there.
  WriteDefaults(image.data());
  Bytes block(kBlockSize, 0xAB);
  BuildNumbersBlock(Texts(EmptyNumber()), image.data(), block.data());
  for (int n = 0; n < kNumbers; ++n) {
    QCOMPARE(SlotBytes(block, n), Padded("x"));
    QCOMPARE(int(block[kRingLengthOffset + 2 * n]), 15);
    QCOMPARE(int(block[kRingLengthOffset + 2 * n + 1]), 0);
    QCOMPARE(int(block[kRingCountOffset + n]), 1);
    // This 0 comes from the zeroed image, not from WriteDefaults, which leaves activations as they
    // are.
    QCOMPARE(int(block[kActivationOffset + n]), 0);
    QCOMPARE(int(block[kSystemSmsOffset + n]), 0);
  }
  QCOMPARE(FieldEditText(At("ringLength", 0), image.data()), QStringLiteral("15"));
  QCOMPARE(RingCountItem(image.data(), 0), 0);  // item "1"
  QCOMPARE(FieldItem(At("activation", 0), image.data()), 0);
}

void NumbersBlockTest::defaultsKeepActivations() {
  // Any byte that is still 0x5A afterwards was not written by WriteDefaults.
  Bytes image(kImageSize, 0x5A);
  WriteDefaults(image.data());
  for (int n = 0; n < kNumbers; ++n) QCOMPARE(int(image[kActivationOffset + n]), 0x5A);
  QCOMPARE(int(image[0]), 0x5A);  // number slots untouched
  // The masks are cleared, unlike the activations: the first ring mask byte and the last byte of
  // the image stand as samples.
  QCOMPARE(int(image[RingMaskOffset(0, 0)]), 0);
  QCOMPARE(int(image[kImageSize - 1]), 0);
}

// Runs without an application object, so tests added here cannot use widgets or an event loop.
QTEST_APPLESS_MAIN(NumbersBlockTest)
#include "tst_numbersblock.moc"
