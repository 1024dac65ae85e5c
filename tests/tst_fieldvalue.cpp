// The byte rules every row page shares, through panel/fieldvalue.h over the
// real field tables: texts cut to their slot, numbers read as the dialogs
// read them, combo items and the bytes without one, the bits of the flag
// masks. Rows per block and field.
#include <QTest>

#include "blockbytes.h"
#include "panel/fields.h"
#include "panel/fieldvalue.h"

using namespace blocktest;

namespace {

// Sizes the image from the block's entry in kBlocks, so offsets taken from the field tables fall
// inside it. `block` indexes that table directly and has to be a real block id.
Block ImageOf(int block, uint8_t fill) { return Block(size_t(memmap::kBlocks[block].size), fill); }

// The place keeps a pointer into `name`.
FieldRow Place(int block, const QByteArray& name, int unit, int row) {
  // constData() hands over the array's own buffer, which is why each test first converts `field`
  // into a local `name` that outlives the place. A temporary passed here would leave the pointer
  // dangling once the statement ends.
  return {static_cast<MemBlockId>(block), name.constData(), unit, row};
}

// Looks the field up by name in its block's table and lets the table work out the byte position
// for unit and row. A name the block does not have gives -1, so a caller that indexes with the
// result needs a known field.
int OffsetOf(const FieldRow& p) {
  const Field* f = FindField(p.block, p.field);
  return f ? FieldsOf(p.block).OffsetOf(*f, p.unit, p.row) : -1;
}

// The little-endian value of `bytes` bytes at `at`, and back.
qulonglong ValueAt(const Block& b, int at, int bytes) {
  qulonglong v = 0;
  // Starts at the highest byte, so each pass shifts the earlier ones up: bytes 34 12 give 0x12
  // first, then 0x1234. The shift binds tighter than the |. Eight bytes are the most a qulonglong
  // can hold.
  for (int k = bytes - 1; k >= 0; --k) v = v << 8 | b[size_t(at + k)];
  return v;
}
// Writes the low byte first, and the cast drops everything above it: 0x8100 over two bytes becomes
// 00 81. Bits of `v` beyond `bytes` bytes are lost, and the bytes around the range are left alone.
void PutValue(Block& b, int at, int bytes, qulonglong v) {
  for (int k = 0; k < bytes; ++k) b[size_t(at + k)] = uint8_t(v >> (8 * k));
}

// First position where two images differ, -1 when none.
int FirstDifference(const Block& a, const Block& b) {
  // Only the length of `a` bounds the loop, so `b` must be at least as long. The callers compare
  // an image with a copy of itself, which keeps the sizes equal.
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return int(i);
  return -1;
}

}  // namespace

// Qt Test finds the tests through the private slots: for each one it runs the matching _data()
// slot first, then calls the test once per row added there. A new test needs both names to agree,
// or it runs without its rows.
class FieldValueTest : public QObject {
  Q_OBJECT

 private slots:
  void storeText_data();
  void storeText();
  void storeNumber_data();
  void storeNumber();
  void comboItem_data();
  void comboItem();
  void maskBits_data();
  void maskBits();
  void outsideTheBlock_data();
  void outsideTheBlock();
};

// Each row streams its values in the order of the columns below, and their types must match as
// well, which is why block ids are kept as int instead of the enum. The store is repeated for
// every entry of `rows`, each time on a fresh image.
void FieldValueTest::storeText_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("unit");
  QTest::addColumn<QList<int>>("rows");
  QTest::addColumn<int>("fill");            // every byte of the image before
  QTest::addColumn<QByteArray>("before");   // the slot before the store
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("after");    // the slot after it
  QTest::addColumn<QString>("shown");       // what the edit shows afterwards

  // Wired inputs: names (64) and PCO texts (16).
  const int wired = kMemWired;
  // The first row, one in the middle and the last of the 16, so a wrong distance between rows
  // shows up as well as a wrong start.
  const QList<int> wiredRows{0, 7, 15};
  const QString seventy(70, QLatin1Char('a'));
  // One byte of the 64 is kept for the closing zero, so 63 of the 70 characters survive. The slot
  // starts full of 'x', which proves that the zero is really written and was not there before.
  QTest::newRow("wired name of 70 cut to 63")
      << wired << "name" << 0 << wiredRows << 0 << Padded("", 64, 'x') << seventy
      << Padded(QByteArray(63, 'a'), 64) << QString(63, QLatin1Char('a'));
  // The longest text that is not cut: 63 characters and the zero fill the slot exactly. Together
  // with the row above it pins the limit from both sides.
  QTest::newRow("wired name of exactly 63")
      << wired << "name" << 0 << wiredRows << 0 << Padded("", 64, 'x') << QString(63, QLatin1Char('b'))
      << Padded(QByteArray(63, 'b'), 64) << QString(63, QLatin1Char('b'));
  QTest::newRow("wired PCO of 20 cut to 15")
      << wired << "pcoText" << 0 << wiredRows << 0 << Padded("", 16, 'x') << QString(20, QLatin1Char('p'))
      << Padded(QByteArray(15, 'p'), 16) << QString(15, QLatin1Char('p'));
  QTest::newRow("wired PCO of exactly 15")
      << wired << "pcoText" << 0 << wiredRows << 0 << Padded("", 16, 'x') << QString(15, QLatin1Char('q'))
      << Padded(QByteArray(15, 'q'), 16) << QString(15, QLatin1Char('q'));
  // Three bytes are written, 'a', 'b' and zero, over "zon"; "a 12" and the 57 'y' behind it stay.
  // The last byte of the slot also stays 'y', unlike in the output names further down.
  QTest::newRow("wired short name keeps the bytes after its zero")
      << wired << "name" << 0 << wiredRows << 0 << Padded("zona 12", 64, 'y') << "ab"
      << QByteArray("ab\0a 12", 7) + QByteArray(57, 'y') << "ab";
  // Each Czech letter becomes a single byte, so the limits above count characters and bytes alike.
  // Reading back has to use the same code page, or the edit would show other letters.
  QTest::newRow("wired Czech letters through Windows-1250")
      << wired << "name" << 0 << wiredRows << 0 << Padded("", 64) << QString::fromUtf8("čidlo Ž á")
      << Padded("\xE8" "idlo \x8E \xE1", 64) << QString::fromUtf8("čidlo Ž á");
  // The euro sign exists in Windows-1250 as 0x80, while the last character does not and becomes
  // one '?'. The replacement is what the edit shows afterwards. The literal is split because 'b'
  // is a hex digit and would otherwise be read as part of the escape.
  QTest::newRow("wired character outside the code page")
      << wired << "pcoText" << 0 << wiredRows << 0 << Padded("", 16) << QString::fromUtf8("a€b日")
      << Padded("a\x80" "b?", 16) << QString::fromUtf8("a€b?");

  // Wireless inputs: names (64) and PCO texts (16).
  const int wireless = kMemWireless;
  const QList<int> wirelessRows{0, 9, 15};
  QTest::newRow("wireless name of 70 cut to 63")
      << wireless << "name" << 0 << wirelessRows << 0 << Padded("", 64, 'x') << QString(70, QLatin1Char('n'))
      << Padded(QByteArray(63, 'n'), 64) << QString(63, QLatin1Char('n'));
  QTest::newRow("wireless name of exactly 63")
      << wireless << "name" << 0 << wirelessRows << 0 << Padded("", 64, 'x') << QString(63, QLatin1Char('m'))
      << Padded(QByteArray(63, 'm'), 64) << QString(63, QLatin1Char('m'));
  QTest::newRow("wireless PCO of 20 cut to 15")
      << wireless << "pcoText" << 0 << wirelessRows << 0 << Padded("", 16, 'x') << QString(20, QLatin1Char('p'))
      << Padded(QByteArray(15, 'p'), 16) << QString(15, QLatin1Char('p'));
  QTest::newRow("wireless PCO of exactly 15")
      << wireless << "pcoText" << 0 << wirelessRows << 0 << Padded("", 16, 'x') << QString(15, QLatin1Char('q'))
      << Padded(QByteArray(15, 'q'), 16) << QString(15, QLatin1Char('q'));
  // Again only "ok" and its zero are written, over "zon"; the remaining "a20005" and 55 'y' make
  // up the 64 bytes.
  QTest::newRow("wireless short text keeps the bytes after its zero")
      << wireless << "name" << 0 << wirelessRows << 0 << Padded("zona20005", 64, 'y') << "ok"
      << QByteArray("ok\0a20005", 9) + QByteArray(55, 'y') << "ok";
  // The split literal keeps the 'e' after \xF8 from being taken as a further hex digit.
  QTest::newRow("wireless Czech letters")
      << wireless << "pcoText" << 0 << wirelessRows << 0 << Padded("", 16) << QString::fromUtf8("dveře č.1")
      << Padded("dve\xF8" "e \xE8.1", 16) << QString::fromUtf8("dveře č.1");

  // Keypad users: user 37 (group 2, row 5) for names (32), user 200
  // (group 12, row 8) for codes (8) in an image of 'y'.
  const int keypad = kMemKeypad;
  // A slot with no zero at all, so any zero found after the store was put there by it, and any 'z'
  // is a byte it left alone.
  const QByteArray filled(32, 'z');
  // Groups hold 16 users, so user 37 is 2 * 16 + 5. The 31 kept characters and the zero take all
  // 32 bytes.
  QTest::newRow("keypad name of 40: the first 31")
      << keypad << "name" << 2 << QList<int>{5} << 0 << filled << QString(40, QLatin1Char('a'))
      << QByteArray(31, 'a') + QByteArray(1, '\0') << QString(31, QLatin1Char('a'));
  QTest::newRow("keypad short name keeps the old bytes after its zero")
      << keypad << "name" << 2 << QList<int>{5} << 0 << filled << "Eva" << QByteArray("Eva\0", 4) + QByteArray(28, 'z')
      << "Eva";
  // An empty text writes just the zero in the first byte. The other 31 bytes keep the old name,
  // yet the edit shows nothing because reading stops at the zero.
  QTest::newRow("keypad empty name") << keypad << "name" << 2 << QList<int>{5} << 0 << filled << ""
                                     << QByteArray(1, '\0') + QByteArray(31, 'z') << "";
  // Nine characters and the zero make the 10 bytes given, followed by 22 untouched ones. The
  // literal is split before "ech" since 'e' would extend the hex escape.
  QTest::newRow("keypad name with Czech letters")
      << keypad << "name" << 2 << QList<int>{5} << 0 << filled << QString::fromUtf8("Jiří Čech")
      << QByteArray("Ji\xF8\xED \xC8" "ech\0", 10) + QByteArray(22, 'z') << QString::fromUtf8("Jiří Čech");
  // User 200 is 12 * 16 + 8. The eighth character gives way to the closing zero.
  QTest::newRow("keypad code of eight characters: the first seven")
      << keypad << "code" << 12 << QList<int>{8} << int('y') << QByteArray(8, 'y') << "12345678"
      << QByteArray("1234567\0", 8) << "1234567";
  // A short code is neither padded nor cleared to its full length: two digits and the zero are
  // written, and five old bytes stay.
  QTest::newRow("keypad code of two characters as typed")
      << keypad << "code" << 12 << QList<int>{8} << int('y') << QByteArray(8, 'y') << "12"
      << QByteArray("12\0" "yyyyy", 8) << "12";
  // The store takes the characters as they come; no check for digits happens at this level.
  QTest::newRow("keypad code letters are not refused")
      << keypad << "code" << 12 << QList<int>{8} << int('y') << QByteArray(8, 'y') << "ab#"
      << QByteArray("ab#\0yyyy", 8) << "ab#";
  QTest::newRow("keypad empty code") << keypad << "code" << 12 << QList<int>{8} << int('y') << QByteArray(8, 'y')
                                     << "" << QByteArray("\0yyyyyyy", 8) << "";

  // Output names: 32-byte slots whose last byte is always zero.
  const int outputs = kMemOutputs;
  const QList<int> both{0, 1};
  QTest::newRow("output name of 40 cut to 31")
      << outputs << "name" << 0 << both << 0 << Padded("", 32, 'x') << QString(40, QLatin1Char('n'))
      << Padded(QByteArray(31, 'n'), 32) << QString(31, QLatin1Char('n'));
  // "ab" and its zero replace "ABC", "DEFGHI" and 22 'z' stay, and the last byte changes from 'z'
  // to zero: 9 + 22 + 1 = 32. That cleared last byte is what sets these slots apart from the input
  // and keypad names.
  QTest::newRow("output name two over nine: old bytes stay after the zero")
      << outputs << "name" << 0 << both << 0 << Padded("ABCDEFGHI", 32, 'z') << "ab"
      << QByteArray("ab\0DEFGHI", 9) + QByteArray(22, 'z') + QByteArray(1, '\0') << "ab";
  QTest::newRow("output name of 31 fills the slot")
      << outputs << "name" << 0 << both << 0 << Padded("", 32, 'x') << QString(31, QLatin1Char('q'))
      << Padded(QByteArray(31, 'q'), 32) << QString(31, QLatin1Char('q'));
  // Only the first byte of "old" changes, which leaves "ld" behind the zero; the rest of the slot
  // was zero already.
  QTest::newRow("output empty name") << outputs << "name" << 0 << both << 0 << Padded("old", 32) << ""
                                     << QByteArray("\0ld", 3) + QByteArray(29, '\0') << "";
  QTest::newRow("output name with Czech letters as Windows-1250")
      << outputs << "name" << 0 << both << 0 << Padded("", 32) << QString::fromUtf8("čerpadlo Ř")
      << Padded("\xE8" "erpadlo \xD8", 32) << QString::fromUtf8("čerpadlo Ř");
  QTest::newRow("output name character outside the code page stored as ?")
      << outputs << "name" << 0 << both << 0 << Padded("", 32) << QString::fromUtf8("a日b") << Padded("a?b", 32)
      << "a?b";

  // The basic page's PCO number: a 16-byte slot whose last byte is always zero.
  const int basic = kMemBasic;
  const QList<int> one{0};
  // The slot starts as sixteen 'x' with no zero, so the cut to 15 digits must bring its own.
  QTest::newRow("PCO number of 20 digits cut to 15")
      << basic << "pcoNumber" << 0 << one << 0 << QByteArray(16, 'x') << "12345678901234567890"
      << QByteArray("123456789012345\0", 16) << "123456789012345";
  // Four bytes go over "9876" and leave "54321". The literal is split after \0 because the digit 5
  // would otherwise join the octal escape and turn two bytes into one.
  QTest::newRow("PCO number of 3 digits over 9: digits 5 to 9 stay behind the zero")
      << basic << "pcoNumber" << 0 << one << 0 << QByteArray("987654321\0\0\0\0\0\0\0", 16) << "112"
      << QByteArray("112\0" "54321\0\0\0\0\0\0\0", 16) << "112";
  // Two separate writes are visible here: "1" with its zero in bytes 0 and 1, and the zero in byte
  // 15. Bytes 2 to 14 keep their 'y'.
  QTest::newRow("PCO number's last byte cleared under an old text")
      << basic << "pcoNumber" << 0 << one << 0 << QByteArray(16, 'y') << "1" << QByteArray("1\0yyyyyyyyyyyyy\0", 16)
      << "1";
  // A number field held as text goes through the same code page as the names, so the letter is
  // stored as one byte and nothing is filtered out.
  QTest::newRow("PCO number with plus sign and Czech letter")
      << basic << "pcoNumber" << 0 << one << 0 << QByteArray(16, '\0') << QString::fromUtf8("+420č")
      << QByteArray("+420\xE8\0\0\0\0\0\0\0\0\0\0\0", 16) << QString::fromUtf8("+420č");
}

// Puts the old slot content in place, stores the typed text through the field table, then checks
// the raw slot and what the edit reads back. Both checks are needed: bytes left behind the zero
// are invisible in the edit but are still part of the block.
void FieldValueTest::storeText() {
  QFETCH(int, block);
  QFETCH(QString, field);
  const QByteArray name = field.toLatin1();
  QFETCH(int, unit);
  QFETCH(QList<int>, rows);
  QFETCH(int, fill);
  QFETCH(QByteArray, before);
  QFETCH(QString, typed);
  QFETCH(QByteArray, after);
  QFETCH(QString, shown);

  for (int row : rows) {
    Block image = ImageOf(block, uint8_t(fill));
    const FieldRow place = Place(block, name, unit, row);
    const int at = OffsetOf(place);
    // Has to come before the copy, since an offset of -1 would write ahead of the image. A failed
    // check leaves the test function at once.
    QVERIFY(at >= 0);
    std::copy(before.begin(), before.end(), image.begin() + at);
    StoreFieldEditText(place, image.data(), typed);
    // Covers the whole slot, including the bytes after the zero. The hex form makes a mismatch
    // readable in the test log.
    QCOMPARE(Bytes(image, at, int(after.size())).toHex(' '), after.toHex(' '));
    QCOMPARE(FieldEditText(place, image.data()), shown);
  }
}

// Lists what ends up in the 16-bit field for a given text. A number that fits 32 bits keeps its
// low 16 bits: 70000 - 65536 = 4464, and -1 becomes 65535. Leading blanks and trailing junk are
// passed over, while text without a number or outside 32 bits gives 0.
void FieldValueTest::storeNumber_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QList<int>>("rows");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("stored");

  struct Case {
    const char* name;
    const char* typed;
    int stored;
  };
  // Wired input 9: minimum pulse and entry delay.
  const Case wired[] = {{"plain", "25", 25},
                        {"70000 keeps the low 16 bits", "70000", 4464},
                        {"-1", "-1", 65535},
                        {"empty", "", 0},
                        {"not a number", "abc", 0},
                        {"leading blanks, trailing junk", "  12x", 12},
                        {"outside 32 bits", "2147483648", 0}};
  // Two fields times seven cases make 14 rows. addRow() formats its name like printf, and the
  // field name keeps the row names distinct.
  for (const char* field : {"pulse", "entryDelay"})
    for (const Case& c : wired)
      QTest::addRow("wired %s %s", field, c.name) << int(kMemWired) << field << QList<int>{9} << c.typed << c.stored;
  // Wireless input 15: entry delay, right before the mode bytes.
  const Case wireless[] = {
      {"plain", "45", 45}, {"abc", "abc", 0}, {"-1", "-1", 65535}, {"70000", "70000", 4464}, {"empty", "", 0}};
  for (const Case& c : wireless)
    QTest::addRow("wireless entryDelay %s", c.name) << int(kMemWireless) << "entryDelay" << QList<int>{15} << c.typed
                                                    << c.stored;
  // Both outputs' switch-on times.
  const Case outputs[] = {{"plain", "10", 10},
                          {"70000 keeps its low 16 bits", "70000", 4464},
                          {"-1", "-1", 65535},
                          {"65535", "65535", 65535},
                          {"not a number", "abc", 0},
                          {"empty", "", 0},
                          {"leading blanks, trailing junk", "  25s", 25},
                          {"outside 32 bits", "4294967296", 0}};
  // Both outputs are handled within one row through the list {0, 1}, so a failure in output 1 ends
  // the row before output 2 is tried.
  for (const Case& c : outputs)
    QTest::addRow("output onTime %s", c.name) << int(kMemOutputs) << "onTime" << QList<int>{0, 1} << c.typed
                                              << c.stored;
}

// The number is stored as 16 bits; the two bytes on either side keep theirs.
void FieldValueTest::storeNumber() {
  QFETCH(int, block);
  QFETCH(QString, field);
  const QByteArray name = field.toLatin1();
  QFETCH(QList<int>, rows);
  QFETCH(QString, typed);
  QFETCH(int, stored);

  for (int row : rows) {
    // 0xEE marks every byte as untouched. It also separates a stored 0 from no store at all, which
    // matters for the empty and "abc" rows.
    Block image = ImageOf(block, 0xEE);
    const FieldRow place = Place(block, name, 0, row);
    const int at = OffsetOf(place);
    StoreFieldEditText(place, image.data(), typed);
    QCOMPARE(U16At(image, at), stored);
    // The guards here and below skip a neighbour that would lie outside the image when the field
    // is at the start or end of its block.
    if (at >= 2) QCOMPARE(U16At(image, at - 2), 0xEEEE);
    if (at + 4 <= int(image.size())) QCOMPARE(U16At(image, at + 2), 0xEEEE);
    // The edit shows the stored value as an unsigned number, so a typed "-1" comes back as "65535"
    // and not as it was entered.
    QCOMPARE(FieldEditText(place, image.data()), QString::number(stored));
  }
}

// Covers the way from a byte to a combo item and back. A byte with an item returns unchanged,
// while one without an item shows as -1 and is stored back as 255, so the original value is lost:
// mode 7 of a wired input turns into 255.
void FieldValueTest::comboItem_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("unit");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("byte");        // in the image
  QTest::addColumn<int>("item");        // the combo box shows
  QTest::addColumn<int>("storedBack");  // the byte after storing what is shown

  // One byte value is tried on both the mode and the subsystem, so each case carries an expected
  // item and a stored byte for either. Their item counts differ: on a wired input, 64 is the last
  // subsystem but no mode.
  struct Case {
    const char* name;
    int byte, mode, subsystem, modeBack, subsystemBack;
  };
  // Wired input 4: mode (7 items) and subsystem (65 items).
  const Case wired[] = {{"0", 0, 0, 0, 0, 0},
                        {"6: last mode", 6, 6, 6, 6, 6},
                        {"7: no mode item, stored back as 255", 7, -1, 7, 255, 7},
                        {"9 from the panel", 9, -1, 9, 255, 9},
                        {"64: all subsystems", 64, -1, 64, 255, 64},
                        {"65: no subsystem item", 65, -1, -1, 255, 255},
                        {"255", 255, -1, -1, 255, 255}};
  // Wireless input 11: mode (4 items) and subsystem (65 items).
  const Case wireless[] = {{"3: last mode", 3, 3, 3, 3, 3},
                           {"4: no mode item", 4, -1, 4, 255, 4},
                           {"7 from the panel", 7, -1, 7, 255, 7},
                           {"64: all subsystems", 64, -1, 64, 255, 64},
                           {"65", 65, -1, -1, 255, 255}};
  // Each case yields two rows on the same input, and the byte is the shared start for both.
  for (const Case& c : wired) {
    QTest::addRow("wired mode %s", c.name) << int(kMemWired) << "mode" << 0 << 4 << c.byte << c.mode << c.modeBack;
    QTest::addRow("wired subsystem %s", c.name) << int(kMemWired) << "subsystem" << 0 << 4 << c.byte << c.subsystem
                                                << c.subsystemBack;
  }
  for (const Case& c : wireless) {
    QTest::addRow("wireless mode %s", c.name) << int(kMemWireless) << "mode" << 0 << 11 << c.byte << c.mode
                                              << c.modeBack;
    QTest::addRow("wireless subsystem %s", c.name) << int(kMemWireless) << "subsystem" << 0 << 11 << c.byte
                                                   << c.subsystem << c.subsystemBack;
  }
  // Keypad user 100 (group 6, row 4): "0" ... "63", the blank item.
  QTest::newRow("keypad subsystem 0") << int(kMemKeypad) << "subsystem" << 6 << 4 << 0 << 0 << 0;
  QTest::newRow("keypad subsystem 63") << int(kMemKeypad) << "subsystem" << 6 << 4 << 63 << 63 << 63;
  // Item 64 is the last of the 65 items and has a byte of its own, so it is different from having
  // no item, which is -1.
  QTest::newRow("keypad the blank item") << int(kMemKeypad) << "subsystem" << 6 << 4 << 64 << 64 << 64;
  // The first value past the items. It comes back as 0xFF, the same byte that stands for no
  // selection in the next row.
  QTest::newRow("keypad 65: no item") << int(kMemKeypad) << "subsystem" << 6 << 4 << 65 << -1 << 0xFF;
  QTest::newRow("keypad 0xFF: no item") << int(kMemKeypad) << "subsystem" << 6 << 4 << 0xFF << -1 << 0xFF;
}

void FieldValueTest::comboItem() {
  QFETCH(int, block);
  QFETCH(QString, field);
  const QByteArray name = field.toLatin1();
  QFETCH(int, unit);
  QFETCH(int, row);
  QFETCH(int, byte);
  QFETCH(int, item);
  QFETCH(int, storedBack);

  Block image = ImageOf(block, 0);
  const FieldRow place = Place(block, name, unit, row);
  const int at = OffsetOf(place);
  image[size_t(at)] = uint8_t(byte);
  QCOMPARE(FieldItem(place, image.data()), item);
  // Stores the item that was just shown, as a dialog would when nothing was changed. The check
  // above has confirmed that `item` is what FieldItem() returned.
  StoreFieldItem(place, image.data(), item);
  QCOMPARE(int(image[size_t(at)]), storedBack);
  // Both neighbours are zero from the fill, so a store wider than one byte would show, above all
  // with the 0xFF rows. The field must not be the first or last byte of its block.
  QCOMPARE(int(image[size_t(at - 1)]), 0);  // the neighbours stay
  QCOMPARE(int(image[size_t(at + 1)]), 0);
}

// The mask positions are written out here as plain numbers and not taken from the field tables, so
// an offset that changes in a table makes these rows fail.
void FieldValueTest::maskBits_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("unit");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("at");              // the mask's place in the block image
  QTest::addColumn<int>("bytes");           // its width
  QTest::addColumn<qulonglong>("others");   // the unit's other flag masks
  QTest::addColumn<qulonglong>("before");   // the mask
  QTest::addColumn<bool>("ticked");         // the row's box shows
  QTest::addColumn<bool>("on");             // stored
  QTest::addColumn<qulonglong>("after");

  // Wired module 0: five masks at 2144, 2146, ...; the other four hold the
  // same bits and keep them.
  struct Wired {
    const char* name;
    int row;
    qulonglong before;
    bool checked;
    qulonglong after;
  };
  // Row n is bit n of the mask. Clearing row 3 takes 0x0008 from 0xFFFF and leaves 0xFFF7; setting
  // row 15 adds 0x8000 to 0x0100 and gives 0x8100.
  const Wired wired[] = {{"set row 0", 0, 0x0000, true, 0x0001},
                         {"clear row 3, others stay", 3, 0xFFFF, false, 0xFFF7},
                         {"set row 15", 15, 0x0100, true, 0x8100},
                         {"clear row 15", 15, 0x8001, false, 0x0001}};
  // The order matters: the index gives the offset, 2144 + 2 * f, so "nullAd" at index 3 is
  // expected at 2150.
  const char* const wiredMasks[] = {"alarm", "h24", "silent", "nullAd", "restSms"};
  for (int f = 0; f < 5; ++f)
    for (const Wired& c : wired)
      QTest::addRow("wired %s %s", wiredMasks[f], c.name)
          << int(kMemWired) << wiredMasks[f] << 0 << c.row << 2144 + 2 * f << 2 << c.before << c.before
          << bool(c.before >> c.row & 1) << c.checked << c.after;

  // Wireless input n: group n / 16, row n % 16, masks at 1216, 1218, ... of
  // the group; set on a zero image, then cleared.
  struct Wireless {
    const char* name;
    int input;
    const char* mask;
    int offset;
    int bit;
  };
  const Wireless wireless[] = {{"input 21 24h: group 1 row 5, offset 1218", 21, "h24", 1218, 5},
                               {"input 0 alarm", 0, "alarm", 1216, 0},
                               {"input 47 silent", 47, "silent", 1220, 15},
                               {"input 63 null a/d", 63, "nullAd", 1222, 15}};
  for (const Wireless& c : wireless) {
    // Groups lie 1488 bytes apart. Input 21 is in group 1, so its mask is at 1488 + 1218 = 2706;
    // input 63 is in group 3, at 4464 + 1222 = 5686.
    const int at = 1488 * (c.input / 16) + c.offset;
    QTest::addRow("wireless %s set", c.name) << int(kMemWireless) << c.mask << c.input / 16 << c.input % 16 << at
                                             << 2 << 0ull << 0ull << false << true << (1ull << c.bit);
    QTest::addRow("wireless %s cleared", c.name) << int(kMemWireless) << c.mask << c.input / 16 << c.input % 16
                                                 << at << 2 << 0ull << (1ull << c.bit) << true << false << 0ull;
  }

  // Outputs: five masks at 544, 546, ...; bit 0 is output 1, bit 1 output
  // 2. Storing what a box shows clears the bits no output owns.
  struct Outputs {
    const char* name;
    qulonglong mask;
    bool first, second;
    qulonglong storedBack;
  };
  // Only bits 0 and 1 count. 0x8002 shows output 2 alone, and storing either box as shown leaves
  // 2, because bit 15 is dropped whichever row is stored.
  const Outputs outputs[] = {{"0xFFFC: upper bits ignored, cleared by a store", 0xFFFC, false, false, 0},
                             {"0x0003: both", 0x0003, true, true, 3},
                             {"0x0001: output 1", 0x0001, true, false, 1},
                             {"0x8002: output 2", 0x8002, false, true, 2}};
  const char* const outputMasks[] = {"alarm", "activationBeep", "subsystem0Active", "warning", "ringSwitch"};
  for (int f = 0; f < 5; ++f)
    for (const Outputs& c : outputs)
      for (int row : {0, 1}) {
        const bool shown = row == 0 ? c.first : c.second;
        // `shown` is given twice, as the expected tick and as the value to store. The row's own
        // bit therefore keeps its value, and any change in the mask comes from the cleared upper
        // bits.
        QTest::addRow("output %d %s %s", row + 1, outputMasks[f], c.name)
            << int(kMemOutputs) << outputMasks[f] << 0 << row << 544 + 2 * f << 2 << 0ull << c.mask << shown
            << shown << c.storedBack;
      }

  // Subsystems: the 64-bit program-enabled mask at 0x1180; the other bits
  // are kept.
  QTest::newRow("subsystem group 1 row 5 sets bit 21")
      << int(kMemSubsystems) << "programEnabled" << 0 << 21 << 0x1180 << 8 << 0ull << 0ull << false << true
      << (1ull << 21);
  // Bit 21 lies in byte 2, whose 0xF0 covers bits 20 to 23, so the box is ticked already and the
  // store must leave the mask as it was.
  QTest::newRow("subsystem others kept when setting")
      << int(kMemSubsystems) << "programEnabled" << 0 << 21 << 0x1180 << 8 << 0ull << 0xF0F0F0F0F0F0F0F0ull << true
      << true << (0xF0F0F0F0F0F0F0F0ull | 1ull << 21);
  // The top bit works only if the shift is done in 64 bits. ~0ull >> 1 is the full mask without
  // bit 63.
  QTest::newRow("subsystem clear bit 63, others kept")
      << int(kMemSubsystems) << "programEnabled" << 0 << 63 << 0x1180 << 8 << 0ull << ~0ull << true << false
      << (~0ull >> 1);
  QTest::newRow("subsystem clear bit 0") << int(kMemSubsystems) << "programEnabled" << 0 << 0 << 0x1180 << 8 << 0ull
                                         << 0xFFull << true << false << 0xFEull;
}

// The row's box shows its bit of the mask; storing it changes that mask and
// nothing else of the image.
void FieldValueTest::maskBits() {
  // Fills the unit's masks, stores one box and compares the complete image with a prediction, so a
  // change to any byte outside the tested mask is caught too.
  QFETCH(int, block);
  QFETCH(QString, field);
  const QByteArray name = field.toLatin1();
  QFETCH(int, unit);
  QFETCH(int, row);
  QFETCH(int, at);
  QFETCH(int, bytes);
  QFETCH(qulonglong, others);
  QFETCH(qulonglong, before);
  QFETCH(bool, ticked);
  QFETCH(bool, on);
  QFETCH(qulonglong, after);

  const auto id = static_cast<MemBlockId>(block);
  const BlockFields& table = FieldsOf(id);
  Block image = ImageOf(block, 0);
  QList<QByteArray> otherMasks;
  // Every other flag field of the block gets the `others` value in this unit, written across the
  // full width of its mask from row 0. The names are kept for the check below that those boxes
  // read their own mask.
  for (const Field& f : table.fields)
    if (f.kind == FieldKind::kFlagBit && field != QLatin1String(f.name)) {
      PutValue(image, table.OffsetOf(f, unit, 0), f.size, others);
      otherMasks << f.name;
    }
  PutValue(image, at, bytes, before);
  // Copied after all masks are in place, so the two images differ in nothing but the tested mask.
  // Taken earlier, it would lack the starting values and the final comparison would fail.
  Block expected = image;
  PutValue(expected, at, bytes, after);

  const FieldRow place = Place(block, name, unit, row);
  QCOMPARE(FieldTicked(place, image.data()), ticked);
  for (const QByteArray& other : otherMasks)
    QCOMPARE(FieldTicked(FieldRow{id, other.constData(), unit, row}, image.data()), bool(others >> row & 1));
  StoreFieldTicked(place, image.data(), on);
  // Compared before the whole image because it reports the mask's value, where the last check can
  // only report a position.
  QCOMPARE(ValueAt(image, at, bytes), after);
  QCOMPARE(FirstDifference(image, expected), -1);
}

// Each row breaks one part of the place: the row number, its sign, the unit or the field name. Row
// 16 and output row 2 are the first ones past their ranges, as is wireless group 4 after the 64
// inputs in groups of 16.
void FieldValueTest::outsideTheBlock_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("unit");
  QTest::addColumn<int>("row");

  QTest::newRow("wired row 16") << int(kMemWired) << "name" << 0 << 16;
  QTest::newRow("wired row -1") << int(kMemWired) << "pulse" << 0 << -1;
  QTest::newRow("wired module 17") << int(kMemWired) << "name" << 17 << 0;
  QTest::newRow("wireless group 4") << int(kMemWireless) << "code" << 4 << 0;
  QTest::newRow("output 3") << int(kMemOutputs) << "alarm" << 0 << 2;
  QTest::newRow("keypad group 16") << int(kMemKeypad) << "subsystem" << 16 << 0;
  QTest::newRow("no such field") << int(kMemBasic) << "ringCount" << 0 << 0;
}

// A row the block does not have reads as nothing and stores nothing.
void FieldValueTest::outsideTheBlock() {
  QFETCH(int, block);
  QFETCH(QString, field);
  const QByteArray name = field.toLatin1();
  QFETCH(int, unit);
  QFETCH(int, row);

  // 0x31 is the character '1', has bit 0 set and is a valid subsystem item, so a read that slipped
  // into the block would return something other than the empty results expected below.
  Block image = ImageOf(block, 0x31);
  const Block before = image;
  const FieldRow place = Place(block, name, unit, row);
  QCOMPARE(FieldEditText(place, image.data()), QString());
  QCOMPARE(FieldTicked(place, image.data()), false);
  QCOMPARE(FieldItem(place, image.data()), -1);
  // All kinds of store are tried on every place, whatever the field holds. The values differ from
  // the fill: 12345 is 0x3039, and item -1 would be written as 0xFF.
  StoreFieldEditText(place, image.data(), QStringLiteral("12345"));
  StoreFieldTicked(place, image.data(), true);
  StoreFieldItem(place, image.data(), -1);
  StoreFieldValue(place, image.data(), 7);
  QCOMPARE(FirstDifference(image, before), -1);
}

// Runs with a core application and no GUI, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(FieldValueTest)
#include "tst_fieldvalue.moc"
