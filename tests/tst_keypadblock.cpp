// The keypad user image: names, subsystems and codes of 256 users, and the
// three pieces a user group is moved in.
#include <QTest>
#include <vector>

#include "panel/fieldvalue.h"
#include "panel/keypadblock.h"

using namespace keypad;

namespace {

using Bytes = std::vector<uint8_t>;

// Copies by size, not up to a zero, so zeros within the slot are kept. The offset and size must
// lie inside the image.
QByteArray Slot(const Bytes& image, int offset, int size) {
  return QByteArray(reinterpret_cast<const char*>(image.data() + offset), size);
}

// User u (0-255) of the image, field `field`.
FieldRow UserField(const char* field, int u) { return {kMemKeypad, field, u / kRows, u % kRows}; }

// Returns the indexes, in rising order, at which the images differ. The loop runs over the size of
// a, so b must be at least as long.
QList<int> Differences(const Bytes& a, const Bytes& b) {
  QList<int> out;
  for (int i = 0; i < int(a.size()); ++i)
    if (a[i] != b[i]) out.append(i);
  return out;
}

}  // namespace

// Checks the layout of the user image and the functions that write into it. The group tests
// compare addresses, lengths and coverage of the pieces; the user tests fill an image with a known
// pattern, write through the field functions or WriteDefaults, and look at what changed or can be
// read back.
class KeypadBlockTest : public QObject {
  Q_OBJECT

 private slots:
  void groupPieces_data();
  void groupPieces();
  void piecesCoverImage();
  void groupItemText_data();
  void groupItemText();
  void storeTouchesOnlyItsUser();
  void defaults_data();
  void defaults();
};

void KeypadBlockTest::groupPieces_data() {
  QTest::addColumn<int>("group");
  QTest::addColumn<uint>("names");
  QTest::addColumn<uint>("subsystems");
  QTest::addColumn<uint>("codes");

  QTest::newRow("group 0") << 0 << 0x22000u << 0x24000u << 0x24100u;
  // Each group moves the addresses on by the lengths of its pieces: 3 * 512 = 0x600 for names, 3 *
  // 16 = 0x30 for subsystems and 3 * 128 = 0x180 for codes.
  QTest::newRow("group 3") << 3 << 0x22600u << 0x24030u << 0x24280u;
  QTest::newRow("group 5") << 5 << 0x22A00u << 0x24050u << 0x24380u;
  QTest::newRow("group 15") << 15 << 0x23E00u << 0x240F0u << 0x24880u;
}

void KeypadBlockTest::groupPieces() {
  QFETCH(int, group);
  QFETCH(uint, names);
  QFETCH(uint, subsystems);
  QFETCH(uint, codes);

  const auto pieces = GroupPieces(group);
  QCOMPARE(pieces[0].address, names);
  QCOMPARE(pieces[1].address, subsystems);
  QCOMPARE(pieces[2].address, codes);
  QCOMPARE(pieces[0].length, 512);
  QCOMPARE(pieces[1].length, 16);
  QCOMPARE(pieces[2].length, 128);
  for (const Piece& p : pieces) QCOMPARE(p.address, kBaseAddress + uint32_t(p.offset));
}

void KeypadBlockTest::piecesCoverImage() {
  // The 48 pieces cover every byte of the image exactly once.
  std::vector<int> hits(kImageSize, 0);
  for (int g = 0; g < kGroups; ++g)
    for (const Piece& p : GroupPieces(g))
      for (int i = p.offset; i < p.offset + p.length; ++i) {
        // The range is checked before the index is used, so a wrong piece fails the test rather
        // than writing outside hits.
        QVERIFY(i >= 0 && i < kImageSize);
        ++hits[i];
      }
  // A count of 0 would be a gap between pieces, 2 an overlap.
  for (int i = 0; i < kImageSize; ++i) QCOMPARE(hits[i], 1);
}

void KeypadBlockTest::groupItemText_data() {
  QTest::addColumn<int>("group");
  QTest::addColumn<QString>("text");
  QTest::newRow("first") << 0 << "1 - 16";
  QTest::newRow("second") << 1 << "17 - 32";
  QTest::newRow("last") << 15 << "241 - 256";
}

void KeypadBlockTest::groupItemText() {
  QFETCH(int, group);
  QFETCH(QString, text);
  QCOMPARE(GroupItemText(group), text);
}

void KeypadBlockTest::storeTouchesOnlyItsUser() {
  Bytes image(kImageSize);
  // Neighbouring bytes differ and none is zero, so stray zeros show up as differences.
  for (int i = 0; i < kImageSize; ++i) image[i] = uint8_t('A' + i % 26);
  const Bytes before = image;
  // A name has 512 / 16 = 32 bytes, so 40 letters are too many. User 255 has the last name slot,
  // and an overrun would change the subsystem bytes that follow it.
  StoreFieldEditText(UserField("name", 255), image.data(), QString(40, QLatin1Char('n')));
  StoreFieldItem(UserField("subsystem", 255), image.data(), 64);
  StoreFieldEditText(UserField("code", 255), image.data(), "99999999");
  for (int i : Differences(before, image)) {
    const bool name = i >= kNameOffset + kNameSize * 255 && i < kNameOffset + kNameSize * 256;
    const bool sub = i == kSubsystemOffset + 255;
    // The last code slot ends the image, so kImageSize is its upper bound.
    const bool code = i >= kCodeOffset + kCodeSize * 255 && i < kImageSize;
    QVERIFY2(name || sub || code, qPrintable(QString::number(i)));
  }
}

void KeypadBlockTest::defaults_data() {
  QTest::addColumn<int>("user");
  QTest::addColumn<QString>("name");
  QTest::newRow("first") << 0 << "???1";
  QTest::newRow("16th") << 15 << "???16";
  QTest::newRow("241st") << 240 << "???241";
  QTest::newRow("last") << 255 << "???256";
}

void KeypadBlockTest::defaults() {
  QFETCH(int, user);
  QFETCH(QString, name);

  // The filler is not zero, so the subsystem 0 and the zero after the code below must have been
  // written by WriteDefaults.
  Bytes image(kImageSize, 0x77);
  WriteDefaults(image.data(), "???");
  QCOMPARE(FieldEditText(UserField("name", user), image.data()), name);
  QCOMPARE(FieldItem(UserField("subsystem", user), image.data()), 0);
  QCOMPARE(FieldEditText(UserField("code", user), image.data()), QStringLiteral("vvvv"));
  // Compares the raw bytes as well, since the text read above cannot show the zero that ends the
  // code.
  QCOMPARE(Slot(image, kCodeOffset + kCodeSize * user, 5), QByteArray("vvvv\0", 5));
}

QTEST_APPLESS_MAIN(KeypadBlockTest)
#include "tst_keypadblock.moc"
