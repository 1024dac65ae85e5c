// The keypad user image: names, subsystems and codes of 256 users, and the
// three pieces a user group is moved in.
#include <QTest>
#include <vector>

#include "panel/keypadblock.h"

using namespace keypad;

namespace {

using Bytes = std::vector<uint8_t>;

QByteArray Field(const Bytes& image, int offset, int size) {
  return QByteArray(reinterpret_cast<const char*>(image.data() + offset), size);
}

QList<int> Differences(const Bytes& a, const Bytes& b) {
  QList<int> out;
  for (int i = 0; i < int(a.size()); ++i)
    if (a[i] != b[i]) out.append(i);
  return out;
}

}  // namespace

class KeypadBlockTest : public QObject {
  Q_OBJECT

 private slots:
  void groupPieces_data();
  void groupPieces();
  void piecesCoverImage();
  void groupItemText_data();
  void groupItemText();
  void storeName_data();
  void storeName();
  void storeCode_data();
  void storeCode();
  void subsystem_data();
  void subsystem();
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
        QVERIFY(i >= 0 && i < kImageSize);
        ++hits[i];
      }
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

void KeypadBlockTest::storeName_data() {
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("after");
  QTest::addColumn<QString>("shown");

  const QByteArray filled(kNameSize, 'z');
  QTest::newRow("40 characters: the first 31")
      << filled << QString(40, QLatin1Char('a')) << QByteArray(31, 'a') + QByteArray(1, '\0')
      << QString(31, QLatin1Char('a'));
  QTest::newRow("short name keeps the old bytes after its zero")
      << filled << "Eva" << QByteArray("Eva\0", 4) + QByteArray(28, 'z') << "Eva";
  QTest::newRow("empty") << filled << "" << QByteArray(1, '\0') + QByteArray(31, 'z') << "";
  QTest::newRow("Czech letters") << filled << QString::fromUtf8("Jiří Čech")
                                 << QByteArray("Ji\xF8\xED \xC8" "ech\0", 10) + QByteArray(22, 'z')
                                 << QString::fromUtf8("Jiří Čech");
}

void KeypadBlockTest::storeName() {
  QFETCH(QByteArray, before);
  QFETCH(QString, name);
  QFETCH(QByteArray, after);
  QFETCH(QString, shown);

  Bytes image(kImageSize, 0);
  const int at = kNameOffset + kNameSize * 37;
  std::copy(before.begin(), before.end(), image.begin() + at);
  StoreUser(image.data(), 37, {name, 0, "1234"});
  QCOMPARE(Field(image, at, kNameSize), after);
  QCOMPARE(LoadUser(image.data(), 37).name, shown);
}

void KeypadBlockTest::storeCode_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QByteArray>("after");
  QTest::addColumn<QString>("shown");

  QTest::newRow("eight characters: the first seven")
      << "12345678" << QByteArray("1234567\0", 8) << "1234567";
  QTest::newRow("two characters as typed") << "12" << QByteArray("12\0" "yyyyy", 8) << "12";
  QTest::newRow("letters are not refused") << "ab#" << QByteArray("ab#\0yyyy", 8) << "ab#";
  QTest::newRow("empty") << "" << QByteArray("\0yyyyyyy", 8) << "";
}

void KeypadBlockTest::storeCode() {
  QFETCH(QString, code);
  QFETCH(QByteArray, after);
  QFETCH(QString, shown);

  Bytes image(kImageSize, 'y');
  StoreUser(image.data(), 200, {"n", 0, code});
  QCOMPARE(Field(image, kCodeOffset + kCodeSize * 200, kCodeSize), after);
  QCOMPARE(LoadUser(image.data(), 200).code, shown);
}

void KeypadBlockTest::subsystem_data() {
  QTest::addColumn<int>("byte");   // in the image
  QTest::addColumn<int>("item");   // shown
  QTest::addColumn<int>("stored");  // after storing the row again

  QTest::newRow("subsystem 0") << 0 << 0 << 0;
  QTest::newRow("subsystem 63") << 63 << 63 << 63;
  QTest::newRow("the blank item") << 64 << 64 << 64;
  QTest::newRow("65: no item") << 65 << -1 << 0xFF;
  QTest::newRow("0xFF: no item") << 0xFF << -1 << 0xFF;
}

void KeypadBlockTest::subsystem() {
  QFETCH(int, byte);
  QFETCH(int, item);
  QFETCH(int, stored);

  Bytes image(kImageSize, 0);
  image[kSubsystemOffset + 100] = uint8_t(byte);
  const User u = LoadUser(image.data(), 100);
  QCOMPARE(u.subsystem, item);
  StoreUser(image.data(), 100, u);
  QCOMPARE(int(image[kSubsystemOffset + 100]), stored);
}

void KeypadBlockTest::storeTouchesOnlyItsUser() {
  Bytes image(kImageSize);
  for (int i = 0; i < kImageSize; ++i) image[i] = uint8_t('A' + i % 26);
  const Bytes before = image;
  StoreUser(image.data(), 255, {QString(40, QLatin1Char('n')), 64, "99999999"});
  for (int i : Differences(before, image)) {
    const bool name = i >= kNameOffset + kNameSize * 255 && i < kNameOffset + kNameSize * 256;
    const bool sub = i == kSubsystemOffset + 255;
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

  Bytes image(kImageSize, 0x77);
  WriteDefaults(image.data(), "???");
  const User u = LoadUser(image.data(), user);
  QCOMPARE(u.name, name);
  QCOMPARE(u.subsystem, 0);
  QCOMPARE(u.code, QStringLiteral("vvvv"));
  QCOMPARE(Field(image, kCodeOffset + kCodeSize * user, 5), QByteArray("vvvv\0", 5));
}

QTEST_APPLESS_MAIN(KeypadBlockTest)
#include "tst_keypadblock.moc"
