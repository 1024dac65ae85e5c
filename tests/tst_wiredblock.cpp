// The wired inputs image: a row's texts by the text mode the page shows, every
// field of every row through the field tables, the defaults of the whole
// image and the modules' addresses.
#include <QTest>

#include "blockbytes.h"
#include "panel/fieldvalue.h"
#include "panel/wiredblock.h"

using namespace blocktest;
using wired::TextMode;

namespace {

// Input `i` of module `m` of the image, field `field`.
FieldRow Input(const char* field, int m, int i) { return {kMemWired, field, m, i}; }

// The field the text edits hold in `mode`.
const char* TextField(TextMode mode) { return mode == TextMode::Alarm ? "name" : "restText"; }

// The order matters: the round trip pairs each name here with the flag at the same index of its
// own five-element array, so an added mask needs a flag in both loops and a higher loop bound.
const char* const kMasks[] = {"alarm", "h24", "silent", "nullAd", "restSms"};

}  // namespace

// QtTest keeps data columns as QVariant-style metatypes, so the enum must be declared to Qt at
// global scope, before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(TextMode)

class WiredBlockTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest pairs a test with its rows by name: the slot with the _data suffix runs first and fills
  // the table that QFETCH reads.
  void textModeKeepsOtherText_data();
  void textModeKeepsOtherText();
  void roundTripEveryRow();
  void defaults_data();
  void defaults();
  void moduleAddress_data();
  void moduleAddress();
};

void WiredBlockTest::textModeKeepsOtherText_data() {
  QTest::addColumn<TextMode>("mode");
  QTest::newRow("alarm texts") << TextMode::Alarm;
  QTest::newRow("return-to-rest texts") << TextMode::Rest;
}

// Editing one of an input's two texts must leave the other at its default. Each mode takes a turn
// as the edited one, so a store that lands in the wrong slot shows up in either direction.
void WiredBlockTest::textModeKeepsOtherText() {
  QFETCH(TextMode, mode);

  Block image(wired::kModuleSize * wired::kModules, 0);  // defaults cover every module
  wired::WriteDefaults(image.data(), "zona ", " - navrat ke klidu ");
  QCOMPARE(FieldEditText(Input(TextField(mode), 0, 2), image.data()),
           mode == TextMode::Alarm ? QString("zona 2") : QString("zona 2 - navrat ke klidu "));
  StoreFieldEditText(Input(TextField(mode), 0, 2), image.data(), "nove");
  const TextMode other = mode == TextMode::Alarm ? TextMode::Rest : TextMode::Alarm;
  QCOMPARE(FieldEditText(Input(TextField(mode), 0, 2), image.data()), QString("nove"));
  QCOMPARE(FieldEditText(Input(TextField(other), 0, 2), image.data()),
           other == TextMode::Alarm ? QString("zona 2") : QString("zona 2 - navrat ke klidu "));
}

// All rows are written before any is read back, so a store that spills into a neighbouring row or
// field is caught by the second loop.
void WiredBlockTest::roundTripEveryRow() {
  Block image(wired::kModuleSize, 0);
  const QString text = QString::fromUtf8("chodba přízemí");
  for (int i = 0; i < wired::kRows; ++i) {
    StoreFieldEditText(Input("restText", 0, i), image.data(), text + QString::number(i));
    StoreFieldEditText(Input("pcoText", 0, i), image.data(), "PCO-A");
    // The value differs in each row, and from row 1 (1007) on it no longer fits in one byte, so a
    // truncated store fails.
    StoreFieldEditText(Input("pulse", 0, i), image.data(), QString::number(1000 * i + 7));
    StoreFieldEditText(Input("entryDelay", 0, i), image.data(), "30");
    StoreFieldItem(Input("mode", 0, i), image.data(), i % 7);
    StoreFieldItem(Input("subsystem", 0, i), image.data(), 4 * i);
    // The patterns differ between masks, so swapped masks or rows show. Row 0 ticks alarm, h24 and
    // silent; row 15 ticks all but alarm.
    const bool flags[] = {i % 2 == 0, i % 3 == 0, i % 5 == 0, i > 7, i == 15};
    for (int f = 0; f < 5; ++f) StoreFieldTicked(Input(kMasks[f], 0, i), image.data(), flags[f]);
  }
  for (int i = 0; i < wired::kRows; ++i) {
    QCOMPARE(FieldEditText(Input("restText", 0, i), image.data()), text + QString::number(i));
    QCOMPARE(FieldEditText(Input("pcoText", 0, i), image.data()), QString("PCO-A"));
    QCOMPARE(FieldEditText(Input("pulse", 0, i), image.data()), QString::number(1000 * i + 7));
    QCOMPARE(FieldEditText(Input("entryDelay", 0, i), image.data()), QString("30"));
    QCOMPARE(FieldItem(Input("mode", 0, i), image.data()), i % 7);
    QCOMPARE(FieldItem(Input("subsystem", 0, i), image.data()), 4 * i);
    const bool flags[] = {i % 2 == 0, i % 3 == 0, i % 5 == 0, i > 7, i == 15};
    for (int f = 0; f < 5; ++f) QCOMPARE(FieldTicked(Input(kMasks[f], 0, i), image.data()), flags[f]);
    // The name was never stored, so it must still be empty after its row's other fields were
    // filled.
    QCOMPARE(FieldEditText(Input("name", 0, i), image.data()), QString());
  }
}

// The default number is 100 * module + input without leading zeros: module 2 input 15 gives 215,
// module 3 input 0 gives 300, and module 0 input 3 just 3.
void WiredBlockTest::defaults_data() {
  QTest::addColumn<int>("module");
  QTest::addColumn<int>("input");
  QTest::addColumn<QString>("name");

  QTest::newRow("module 0 input 0") << 0 << 0 << "zona 0";
  QTest::newRow("module 0 input 3") << 0 << 3 << "zona 3";
  QTest::newRow("module 2 input 15") << 2 << 15 << "zona 215";
  QTest::newRow("module 3 input 0") << 3 << 0 << "zona 300";
  QTest::newRow("module 16 input 15") << 16 << 15 << "zona 1615";
}

void WiredBlockTest::defaults() {
  QFETCH(int, module);
  QFETCH(int, input);
  QFETCH(QString, name);

  // WriteDefaults fills every module, so the image needs room for all of them even though each
  // data row looks at a single input.
  Block image(wired::kModuleSize * wired::kModules, 0);
  wired::WriteDefaults(image.data(), "zona ", " - navrat ke klidu ");
  const uint8_t* m = image.data() + wired::kModuleSize * module;
  QCOMPARE(FieldEditText(Input("name", module, input), image.data()), name);
  QCOMPARE(FieldEditText(Input("pcoText", module, input), image.data()), QString("x"));
  QCOMPARE(FieldEditText(Input("pulse", module, input), image.data()), QString("0"));
  QCOMPARE(FieldEditText(Input("entryDelay", module, input), image.data()), QString("0"));
  QCOMPARE(FieldItem(Input("mode", module, input), image.data()), 0);
  QCOMPARE(FieldItem(Input("subsystem", module, input), image.data()), 0);
  for (const char* mask : kMasks) QCOMPARE(FieldTicked(Input(mask, module, input), image.data()), false);
  // The rest text is the name followed by the suffix, its trailing space included.
  QCOMPARE(FieldEditText(Input("restText", module, input), image.data()), name + " - navrat ke klidu ");
  // The rest of the slots is zero.
  const int at = wired::kNameOffset + wired::kTextSize * input;
  // Comparing the raw 64 bytes also covers what follows the name in its slot, not just the text
  // the field reads back.
  QCOMPARE(Bytes(image, wired::kModuleSize * module + at, 64), Padded(name.toLatin1(), 64));
  // These offsets count from the start of the module, hence m. The range ends before kPcoOffset,
  // since the default pcoText is "x" and not zero.
  for (int i = wired::kPulseOffset; i < wired::kPcoOffset; ++i) QCOMPARE(int(m[i]), 0);
}

// Modules lie back to back from 0x1000, 0x96A (2410) bytes apart: module 16 starts at 0x1000 + 16
// * 0x96A = 0xA6A0.
void WiredBlockTest::moduleAddress_data() {
  QTest::addColumn<int>("module");
  QTest::addColumn<uint>("address");
  QTest::newRow("0") << 0 << 0x1000u;
  QTest::newRow("1") << 1 << 0x196Au;
  QTest::newRow("16") << 16 << 0xA6A0u;
}

void WiredBlockTest::moduleAddress() {
  QFETCH(int, module);
  QFETCH(uint, address);
  QCOMPARE(wired::ModuleAddress(module), address);
  // Pins the module size at 2410 bytes: module 0 ends at 0x1969, right before module 1 at 0x196A.
  QCOMPARE(wired::ModuleAddress(module) + wired::kModuleSize - 1, address + 2409);
}

// Nothing here opens a window, so the test runs without a display.
QTEST_GUILESS_MAIN(WiredBlockTest)
#include "tst_wiredblock.moc"
