// The field tables of the *.cfg blocks: where each field lies (no byte twice,
// inside its block, at the places the block layouts use), the labels built
// from them and the texts of their values.
#include <QTest>
#include <functional>
#include <vector>

#include "panel/fields.h"
#include "panel/fieldtext.h"
#include "panel/fieldvalue.h"
#include "panel/numbers.h"
#include "panel/numbersblock.h"
#include "panel/text8.h"

namespace {

using Image = std::vector<uint8_t>;
using Store = std::function<void(uint8_t*)>;

// One row of a field: "name unit row".
struct Place {
  const char* field;
  int unit;
  int row;
};

// Positions of the bytes a row of a field covers in its block's image.
std::vector<int> BytesOf(MemBlockId block, const Field& f, int unit, int row) {
  // The rows of a flag-bit field are bits of one shared mask, so whichever row is asked for, the
  // answer is the mask's own bytes, found at row 0. In the other kinds each row has bytes of its
  // own.
  const BlockFields& t = FieldsOf(block);
  const int first = f.kind == FieldKind::kFlagBit ? t.OffsetOf(f, unit, 0) : t.OffsetOf(f, unit, row);
  std::vector<int> out;
  for (int i = 0; i < f.size; ++i) out.push_back(first + i);
  return out;
}

// Copies as many bytes as it is given and checks no bounds: the caller must keep `at` plus the
// length inside the image.
void PutBytes(uint8_t* image, int at, const QByteArray& bytes) { std::copy(bytes.begin(), bytes.end(), image + at); }

}  // namespace

// Lets the test tables carry a callable and a nested list as columns: addColumn and QFETCH pass
// values through QVariant, which needs both types declared.
Q_DECLARE_METATYPE(Store)
Q_DECLARE_METATYPE(QList<QStringList>)

class FieldsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs a slot once for each row its `_data` partner adds; `secret` has no partner and
  // runs once.
  void tiling_data();
  void tiling();
  void layouts_data();
  void layouts();
  void labels_data();
  void labels();
  void values_data();
  void values();
  void secret();
};

void FieldsTest::tiling_data() {
  QTest::addColumn<int>("block");
  // An exact count, not an upper limit: adding a field in a gap, or widening one into it, changes
  // the figure and must be reflected here.
  QTest::addColumn<int>("unused");  // bytes of the block no field covers

  QTest::newRow("basic: byte 23") << int(kMemBasic) << 1;
  QTest::newRow("wired: every byte") << int(kMemWired) << 0;
  // Four groups, each leaving 2 + 6 = 8 bytes without a field, 32 in all.
  QTest::newRow("wireless: 2 + 6 bytes a group") << int(kMemWireless) << 4 * 8;
  // Both ends of each range count: 64-511 is 448 bytes, 516-543 is 28 and 554-563 is 10, together
  // 486.
  QTest::newRow("outputs: 64-511, 516-543, 554-563") << int(kMemOutputs) << 448 + 28 + 10;
  QTest::newRow("phone numbers: every byte") << int(kMemNumbers) << 0;
  QTest::newRow("subsystems: the reserved area") << int(kMemSubsystems) << 384;
  QTest::newRow("keypad: every byte") << int(kMemKeypad) << 0;
}

// Every field row inside its unit, fields in offset order, no byte twice.
void FieldsTest::tiling() {
  QFETCH(int, block);
  QFETCH(int, unused);
  const auto id = static_cast<MemBlockId>(block);
  const BlockFields& t = FieldsOf(id);
  // Guards against a table filed under the wrong block id, which would make the checks below
  // measure another block.
  QCOMPARE(int(t.block), block);
  // One counter per byte of the block, raised for each field row that covers it; the bytes still
  // at 0 at the end are the unused ones.
  std::vector<int> uses(size_t(t.memory().size), 0);
  int lastRun = 0, lastEnd = 0;
  for (const Field& f : t.fields) {
    // Runs may not go backwards in the table, because the offset check below only remembers the
    // end of the previous field.
    QVERIFY2(f.run >= lastRun && f.run < t.memory().runCount, f.name);
    // Offsets are counted within a unit of the field's run, so the lower bound starts again at 0
    // when the run changes.
    if (f.run != lastRun) lastEnd = 0;
    // A gap before the field is allowed and ends up in the unused count; starting before the
    // previous field's end is not.
    QVERIFY2(f.offset >= lastEnd, f.name);
    QVERIFY2(f.offset + f.span() <= t.runOf(f).unitSize, f.name);
    // Each row of a flag field needs a bit in its mask, so a 2-byte mask can serve at most 16
    // rows.
    QVERIFY2(f.kind != FieldKind::kFlagBit || f.count <= 8 * f.size, f.name);
    lastRun = f.run;
    lastEnd = f.offset + f.span();
    // A flag field is counted for row 0 only: BytesOf returns the same mask bytes for each of its
    // rows, and a second count would look like an overlap. Units are all walked, so fields of
    // neighbouring units that collide are caught too.
    for (int u = 0; u < t.runOf(f).count; ++u)
      for (int r = 0; r < (f.kind == FieldKind::kFlagBit ? 1 : f.count); ++r)
        for (int at : BytesOf(id, f, u, r)) {
          // Must come before the next line, which uses `at` as an index; a failed QVERIFY2 leaves
          // the test function.
          QVERIFY2(at >= 0 && at < t.memory().size, f.name);
          // The first use brings the counter to 1; a second brings it to 2 and fails, naming the
          // field and the byte.
          QVERIFY2(++uses[size_t(at)] == 1, qPrintable(QStringLiteral("%1 at %2").arg(f.name).arg(at)));
        }
  }
  QCOMPARE(int(std::count(uses.begin(), uses.end(), 0)), unused);
}

void FieldsTest::layouts_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<Store>("store");          // the row's values stored into a zeroed image
  // Has to name each field the store leaves non-zero, since `layouts` fails on a non-zero byte
  // that no listed field covers.
  QTest::addColumn<QList<QStringList>>("shown");  // field, unit, row, the text of its value

  const QString czech = QString::fromUtf8("Žluťoučký kůň");
  QTest::newRow("basic") << int(kMemBasic) << Store([czech](uint8_t* image) {
    const auto at = [](const char* field) { return FieldRow{kMemBasic, field, 0, 0}; };
    StoreFieldTicked(at("returnSms"), image, true);
    StoreFieldValue(at("ledMode"), image, 2);
    StoreFieldEditText(at("pcoNumber"), image, "+420777");
    // The last argument is the bit, counted from 0, while the text counts from 1: bit 15 reads
    // back as "16", and keypad bits 0 and 2 as "1, 3".
    StoreFieldTicked(at("modules"), image, true, 15);
    StoreFieldTicked(at("keypads"), image, true, 0);
    StoreFieldTicked(at("keypads"), image, true, 2);
  }) << QList<QStringList>{{"systemSms", "0", "0", "ne"}, {"returnSms", "0", "0", "ano"},
                           {"ledMode", "0", "0", "watch dog pro zdroj"}, {"pcoNumber", "0", "0", "+420777"},
                           {"keypads", "0", "0", "1, 3"}, {"modules", "0", "0", "16"}};
  QTest::newRow("wired module 3, input 5") << int(kMemWired) << Store([czech](uint8_t* image) {
    // Unit 3 and row 5, neither of them 0, so a store that ignored the module or the input would
    // put its bytes outside the fields listed below.
    const auto at = [](const char* field) { return FieldRow{kMemWired, field, 3, 5}; };
    StoreFieldEditText(at("name"), image, czech);
    StoreFieldEditText(at("restText"), image, "klid");
    StoreFieldEditText(at("pcoText"), image, "PCO");
    StoreFieldEditText(at("pulse"), image, "15");
    StoreFieldEditText(at("entryDelay"), image, "300");
    StoreFieldItem(at("mode"), image, 6);
    // Items 0 to 63 are single subsystems and 64 stands for all of them, hence the text "všechny";
    // the wireless row below uses 63, the last single one.
    StoreFieldItem(at("subsystem"), image, 64);
    StoreFieldTicked(at("alarm"), image, true);
    StoreFieldTicked(at("h24"), image, false);
    StoreFieldTicked(at("silent"), image, true);
    StoreFieldTicked(at("nullAd"), image, false);
    StoreFieldTicked(at("restSms"), image, true);
  }) << QList<QStringList>{{"name", "3", "5", czech}, {"restText", "3", "5", "klid"}, {"pulse", "3", "5", "15"},
                           {"entryDelay", "3", "5", "300"}, {"mode", "3", "5", "akt/deakt impulsem"},
                           {"subsystem", "3", "5", "všechny"}, {"alarm", "3", "5", "ano"},
                           {"h24", "3", "5", "ne"}, {"silent", "3", "5", "ano"}, {"nullAd", "3", "5", "ne"},
                           {"restSms", "3", "5", "ano"}, {"pcoText", "3", "5", "PCO"}};
  QTest::newRow("wireless group 2, input 7") << int(kMemWireless) << Store([czech](uint8_t* image) {
    const auto at = [](const char* field) { return FieldRow{kMemWireless, field, 2, 7}; };
    StoreFieldEditText(at("name"), image, czech);
    StoreFieldEditText(at("pcoText"), image, "P");
    StoreFieldEditText(at("entryDelay"), image, "12");
    // Only the round trip is checked here; the order of the code's bytes in the image is fixed by
    // the "detector code" row of `values_data`.
    StoreFieldEditText(at("code"), image, "0x5a6b7c8d9e");
    StoreFieldItem(at("mode"), image, 3);
    StoreFieldItem(at("subsystem"), image, 63);
    StoreFieldTicked(at("alarm"), image, false);
    StoreFieldTicked(at("h24"), image, true);
    StoreFieldTicked(at("silent"), image, false);
    StoreFieldTicked(at("nullAd"), image, true);
  }) << QList<QStringList>{{"name", "2", "7", czech}, {"entryDelay", "2", "7", "12"},
                           {"mode", "2", "7", "změna aktivace"}, {"subsystem", "2", "7", "63"},
                           {"code", "2", "7", "0x5a6b7c8d9e"}, {"alarm", "2", "7", "ne"}, {"h24", "2", "7", "ano"},
                           {"silent", "2", "7", "ne"}, {"nullAd", "2", "7", "ano"}, {"pcoText", "2", "7", "P"}};
  QTest::newRow("outputs") << int(kMemOutputs) << Store([czech](uint8_t* image) {
    const auto at = [](const char* field, int row) { return FieldRow{kMemOutputs, field, 0, row}; };
    StoreFieldEditText(at("name", 0), image, QString::fromUtf8("siréna"));
    StoreFieldEditText(at("name", 1), image, czech);
    StoreFieldEditText(at("onTime", 0), image, "10");
    // The largest number 16 bits can hold, so a signed or narrower reading would not give the same
    // text back.
    StoreFieldEditText(at("onTime", 1), image, "65535");
    for (const char* flag : {"alarm", "activationBeep", "subsystem0Active", "warning", "ringSwitch"})
      for (int row : {0, 1}) StoreFieldTicked(at(flag, row), image, false);
    // Has to follow the loop, which clears this flag as well. With output 2 set and output 1
    // clear, the two rows of one mask are told apart.
    StoreFieldTicked(at("warning", 1), image, true);
  }) << QList<QStringList>{{"name", "0", "0", QString::fromUtf8("siréna")}, {"name", "0", "1", czech},
                           {"onTime", "0", "0", "10"}, {"onTime", "0", "1", "65535"},
                           {"alarm", "0", "0", "ne"}, {"alarm", "0", "1", "ne"},
                           {"activationBeep", "0", "0", "ne"}, {"activationBeep", "0", "1", "ne"},
                           {"subsystem0Active", "0", "0", "ne"}, {"subsystem0Active", "0", "1", "ne"},
                           {"warning", "0", "0", "ne"}, {"warning", "0", "1", "ano"},
                           {"ringSwitch", "0", "0", "ne"}, {"ringSwitch", "0", "1", "ne"}};
  QTest::newRow("number 10 with module 18") << int(kMemNumbers) << Store([](uint8_t* image) {
    // Row 9 is the tenth number. Only the zone masks are kept per module, so the other fields use
    // the default unit 0.
    const auto at = [](const char* field, int module = 0) { return FieldRow{kMemNumbers, field, module, 9}; };
    StoreFieldEditText(at("ringLength"), image, "25");
    // The item is an index and the text a count, so item 2 reads back as "3".
    phonenumbers::StoreRingCountItem(image, 9, 2);
    StoreFieldItem(at("activation"), image, 65);
    StoreFieldTicked(at("systemSms"), image, true);
    // The shift binds tighter than the `&`, so each pass stores bit z of the constant: 0x8001 has
    // bits 0 and 15 and gives "0, 15"; 0x0028 has bits 3 and 5 and gives "3, 5".
    for (int z = 0; z < phonenumbers::kZones; ++z) {
      StoreFieldTicked(at("ringZones", 18), image, 0x8001 >> z & 1, z);
      StoreFieldTicked(at("smsZones", 18), image, 0x0028 >> z & 1, z);
    }
    QStringList texts(256);
    texts[9] = "+420602123456";
    // Runs last and takes the same image for both of its image arguments; the expected texts need
    // the ring length, activation and zone masks stored above to come through it unchanged.
    phonenumbers::BuildNumbersBlock(texts, image, image);
  }) << QList<QStringList>{{"number", "0", "9", "+420602123456"}, {"ringLength", "0", "9", "25"},
                           {"activation", "0", "9", "neaktivní"}, {"ringCount", "0", "9", "3"},
                           {"systemSms", "0", "9", "ano"}, {"ringZones", "18", "9", "0, 15"},
                           {"smsZones", "18", "9", "3, 5"}};
  QTest::newRow("subsystem 17") << int(kMemSubsystems) << Store([czech](uint8_t* image) {
    const auto at = [](const char* field) { return FieldRow{kMemSubsystems, field, 0, 17}; };
    StoreFieldEditText(at("name"), image, czech);
    StoreFieldEditText(at("exitDelay"), image, "45");
    // Typed without a leading zero and expected back as "07:30": the text is built from the stored
    // hour and minute, not kept as typed.
    StoreFieldEditText(at("programFrom"), image, "7:30");
    StoreFieldEditText(at("programTo"), image, "23:05");
    StoreFieldTicked(at("programEnabled"), image, true);
  }) << QList<QStringList>{{"name", "0", "17", czech}, {"exitDelay", "0", "17", "45"},
                           {"programFrom", "0", "17", "07:30"}, {"programTo", "0", "17", "23:05"},
                           {"programEnabled", "0", "17", "ano"}};
  QTest::newRow("keypad user 18") << int(kMemKeypad) << Store([czech](uint8_t* image) {
    // Users go 16 to a unit, so unit 1, row 1 is user 16 + 1 + 1 = 18.
    StoreFieldEditText({kMemKeypad, "name", 1, 1}, image, czech);
    StoreFieldItem({kMemKeypad, "subsystem", 1, 1}, image, 64);
    StoreFieldEditText({kMemKeypad, "code", 1, 1}, image, "5813");
  }) << QList<QStringList>{{"name", "1", "1", czech}, {"subsystem", "1", "1", ""}, {"code", "1", "1", "••••"}};
}

// The bytes stored for a row are the bytes of that row's fields, and their
// texts read back what was stored.
void FieldsTest::layouts() {
  QFETCH(int, block);
  QFETCH(Store, store);
  QFETCH(QList<QStringList>, shown);
  const auto id = static_cast<MemBlockId>(block);
  // Starts from zeros so that a non-zero byte after the store can only come from the store.
  Image image(size_t(memmap::kBlocks[block].size), 0);
  store(image.data());

  std::vector<bool> covered(image.size(), false);
  for (const QStringList& s : shown) {
    const Field* f = FindField(id, qPrintable(s[0]));
    QVERIFY2(f, qPrintable(s[0]));
    const int unit = s[1].toInt(), row = s[2].toInt();
    // Marks the bytes of the listed rows; the last loop compares the whole image with these marks.
    for (int at : BytesOf(id, *f, unit, row)) covered[size_t(at)] = true;
    // Trimmed because an item's text may be blank: the keypad's subsystem 64 is expected as an
    // empty string.
    QCOMPARE(BlockValueText(id, *f, image.data(), unit, row).trimmed(), s[3]);
  }
  // Finds stray writes by their value, so a zero written in the wrong place goes unnoticed; the
  // stored values are therefore mostly non-zero.
  for (size_t at = 0; at < image.size(); ++at)
    if (image[at] != 0) QVERIFY2(covered[at], qPrintable(QStringLiteral("byte %1 outside the fields").arg(at)));
}

void FieldsTest::labels_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("unit");
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("label");

  // Modules and inputs are labelled with their index as it is, from 0; outputs, phone numbers and
  // keypad users further down are labelled from 1.
  QTest::newRow("wired name") << int(kMemWired) << "name" << 3 << 5
                              << QString::fromUtf8("drátové vstupy › modul 3 › vstup 5 › název");
  QTest::newRow("heading on two lines") << int(kMemWired) << "pulse" << 0 << 0
                                        << QString::fromUtf8("drátové vstupy › modul 0 › vstup 0 › min. délka imp[0.1 sec]");
  // The group's range comes from the unit, 1 * 16 = 16 up to 31, while the input keeps its number
  // within the group, 15.
  QTest::newRow("wireless group") << int(kMemWireless) << "nullAd" << 1 << 15
                                  << QString::fromUtf8("bezdrátové vstupy › wireless 16 - 31 › vstup 15 › null a/d");
  QTest::newRow("basic: no unit, no row") << int(kMemBasic) << "modules" << 0 << 0
                                          << QString::fromUtf8("základní nastavení › externí moduly");
  QTest::newRow("output 2") << int(kMemOutputs) << "onTime" << 0 << 1 << QString::fromUtf8("výstupy › výstup 2 › doba sepnutí");
  QTest::newRow("number list") << int(kMemNumbers) << "number" << 0 << 255
                               << QString::fromUtf8("nastavení tlf. čísel › číslo 256 › číslo");
  // In the phone number masks unit 16 is still labelled as a wired module, whereas unit 18 in the
  // next row is the wireless group 16 - 31, which is unit 1 in the wireless block itself.
  QTest::newRow("wired module's masks") << int(kMemNumbers) << "ringZones" << 16 << 0
                                        << QString::fromUtf8("nastavení tlf. čísel › modul 16 › číslo 1 › prozvonit");
  QTest::newRow("wireless group's masks") << int(kMemNumbers) << "smsZones" << 18 << 2
                                          << QString::fromUtf8("nastavení tlf. čísel › wireless 16 - 31 › číslo 3 › sms");
  QTest::newRow("subsystem") << int(kMemSubsystems) << "programFrom" << 0 << 17
                             << QString::fromUtf8("podsystémy › podsystém 17 › program od [HH:MM]");
  // The user's number runs on across units: unit 1, row 0 is 1 * 16 + 0 + 1 = 17, the first of "17
  // - 32".
  QTest::newRow("keypad user counted on") << int(kMemKeypad) << "code" << 1 << 0
                                          << QString::fromUtf8("klávesnice › uživatelé 17 - 32 › uživatel 17 › heslo");
}

void FieldsTest::labels() {
  QFETCH(int, block);
  QFETCH(QString, field);
  QFETCH(int, unit);
  QFETCH(int, row);
  QFETCH(QString, label);
  const Field* f = FindField(static_cast<MemBlockId>(block), qPrintable(field));
  // FindField gives null for an unknown name; this stops a misspelt row before the pointer is
  // dereferenced.
  QVERIFY(f);
  QCOMPARE(FullLabel(static_cast<MemBlockId>(block), *f, unit, row), label);
}

void FieldsTest::values_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("row");
  // Values containing zero bytes are given with their length, because QByteArray built from a bare
  // literal ends at the first zero.
  QTest::addColumn<QByteArray>("bytes");  // at the field's row (a bit field: its mask)
  QTest::addColumn<QString>("text");

  const QString czech = QString::fromUtf8("Příliš žluťoučký kůň – úpěl");
  QTest::newRow("Czech text") << int(kMemWired) << "name" << 0 << EncodeText8(czech) + '\0' << czech;
  // No terminating zero: the field's size ends the text, and all 32 characters count.
  QTest::newRow("text filling its slot") << int(kMemOutputs) << "name" << 0 << QByteArray(32, 'a') << QString(32, 'a');
  // Unlike the output name above, the last byte of a number's slot is not read as text, so 24
  // digits show as 23.
  QTest::newRow("phone number of 24 bytes") << int(kMemNumbers) << "number" << 0 << QByteArray(24, '5') << QString(23, '5');
  // 0x29 is binary 101001: bits 0, 3 and 5. Zones are shown from 0, but the modules below from 1,
  // so their mask 0x8001 reads "1, 16".
  QTest::newRow("zones 0, 3, 5") << int(kMemNumbers) << "ringZones" << 0 << QByteArray("\x29\x00", 2) << "0, 3, 5";
  QTest::newRow("no zone") << int(kMemNumbers) << "smsZones" << 0 << QByteArray(2, '\0') << QString::fromUtf8("žádná");
  QTest::newRow("modules counted from 1") << int(kMemBasic) << "modules" << 0 << QByteArray("\x01\x80", 2) << "1, 16";
  // The minute is stored before the hour: 0x1e is 30 and 0x07 is 7.
  QTest::newRow("time") << int(kMemSubsystems) << "programFrom" << 0 << QByteArray("\x1e\x07", 2) << "07:30";
  // 0x63 is 99 and 0x1a is 26. Values no clock has are shown as stored, neither clamped nor
  // blanked.
  QTest::newRow("time out of range") << int(kMemSubsystems) << "programTo" << 0 << QByteArray("\x63\x1a", 2) << "26:99";
  // Lowest byte first, so the text lists the bytes in reverse; the three zero bytes on top are not
  // shown.
  QTest::newRow("detector code") << int(kMemWireless) << "code" << 0 << QByteArray("\x9e\x8d\x7c\x6b\x5a\0\0\0", 8)
                                 << "0x5a6b7c8d9e";
  QTest::newRow("u16 little-endian") << int(kMemWired) << "entryDelay" << 0 << QByteArray("\x34\x12", 2) << "4660";
  // Bytes 00 08 make the mask 0x0800, in which only bit 11 is set; the next row reads bit 10 of
  // the same mask.
  QTest::newRow("bit set") << int(kMemWired) << "h24" << 11 << QByteArray("\x00\x08", 2) << "ano";
  QTest::newRow("bit clear") << int(kMemWired) << "h24" << 10 << QByteArray("\x00\x08", 2) << "ne";
  // A value other than 1 also counts as set.
  QTest::newRow("flag byte 2") << int(kMemBasic) << "pcoSms" << 0 << QByteArray("\x02") << "ano";
  QTest::newRow("wired mode") << int(kMemWired) << "mode" << 0 << QByteArray("\x06") << "akt/deakt impulsem";
  // A value outside the item list falls back to its number, so an unexpected byte in the image
  // stays visible.
  QTest::newRow("mode without an item") << int(kMemWired) << "mode" << 0 << QByteArray("\xff") << "255";
  QTest::newRow("wired subsystem all") << int(kMemWired) << "subsystem" << 0 << QByteArray("\x40") << QString::fromUtf8("všechny");
  // The same value 64 as in the wired row, but each block has its own wording for it.
  QTest::newRow("wireless subsystem all") << int(kMemWireless) << "subsystem" << 0 << QByteArray("\x40")
                                          << QString::fromUtf8("všechny pods.");
  QTest::newRow("activation of subsystem 3") << int(kMemNumbers) << "activation" << 0 << QByteArray("\x03")
                                             << QString::fromUtf8("podsystém3");
  QTest::newRow("activation none") << int(kMemNumbers) << "activation" << 0 << QByteArray("\x41")
                                   << QString::fromUtf8("neaktivní");
  QTest::newRow("LED mode 3") << int(kMemBasic) << "ledMode" << 0 << QByteArray("\x03") << "aktivace / deaktivace";
  QTest::newRow("keypad code masked") << int(kMemKeypad) << "code" << 0 << QByteArray("5813\0", 5)
                                      << QString::fromUtf8("••••");
}

void FieldsTest::values() {
  QFETCH(int, block);
  QFETCH(QString, field);
  QFETCH(int, row);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  const auto id = static_cast<MemBlockId>(block);
  const Field* f = FindField(id, qPrintable(field));
  QVERIFY(f);
  Image image(size_t(memmap::kBlocks[block].size), 0);
  // The bytes go into unit 0. For a flag the mask is written at row 0, and the row only picks the
  // bit when the text is read.
  const int at = FieldsOf(id).OffsetOf(*f, 0, f->kind == FieldKind::kFlagBit ? 0 : row);
  PutBytes(image.data(), at, bytes);
  QCOMPARE(BlockValueText(id, *f, image.data(), 0, row), text);
}

// A keypad code shows in the clear only when asked for.
void FieldsTest::secret() {
  const Field* code = FindField(kMemKeypad, "code");
  QVERIFY(code && code->kind == FieldKind::kSecret);
  Image image(size_t(memmap::kKeypad.size), 0);
  StoreFieldEditText({kMemKeypad, "name", 2, 8}, image.data(), "x");
  StoreFieldItem({kMemKeypad, "subsystem", 2, 8}, image.data(), 0);
  StoreFieldEditText({kMemKeypad, "code", 2, 8}, image.data(), "5813");
  // Masking is what a caller gets by leaving out the last argument; showing the code takes an
  // explicit false. MaskedText is not given the code, so the mask does not reveal its length.
  QVERIFY(BlockValueText(kMemKeypad, *code, image.data(), 2, 8) == MaskedText());
  QVERIFY(BlockValueText(kMemKeypad, *code, image.data(), 2, 8, false) == QStringLiteral("5813"));
}

// Runs without an application object, so these tests must not come to depend on an event loop or
// on widgets.
QTEST_APPLESS_MAIN(FieldsTest)
#include "tst_fields.moc"
