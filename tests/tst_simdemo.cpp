// The simulated panel's demonstration house: its names read back through the
// pages' field rules as the intended Czech texts, every byte it does not use
// holds the value the pages start with, its detector codes read back and its
// history records are dated texts.
#include <QtTest>

#include "pages/dialogtable.h"
#include "panel/basicblock.h"
#include "panel/counterblock.h"
#include "panel/fieldvalue.h"
#include "panel/historyfile.h"
#include "panel/keypadblock.h"
#include "panel/numbersblock.h"
#include "panel/outputsblock.h"
#include "panel/subsystemblock.h"
#include "panel/text8.h"
#include "panel/wiredblock.h"
#include "panel/wirelessblock.h"
#include "simdemo.h"
#include "simmodel.h"

namespace {

const uint8_t* At(const QByteArray& memory, uint32_t address) {
  return reinterpret_cast<const uint8_t*>(memory.constData()) + address;
}
uint8_t* At(QByteArray& memory, uint32_t address) { return reinterpret_cast<uint8_t*>(memory.data()) + address; }

// The start text of control `id` in dialog `dialogId`.
QString TemplateText(int dialogId, int id) {
  for (const ControlTemplate& c : DialogTable(dialogId).controls)
    if (c.id == id) return c.stringId ? Str(c.stringId) : c.text;
  return {};
}

// The memory as the pages start, derived the way they do it: the defaults
// each page's OnCreate writes with its string table prefix, the start
// contents of the basic page's (132) and the outputs page's (135) controls
// stored through their fields (nothing ticked, no LED mode checked), every
// number listed as the empty entry, the counters zeroed.
QByteArray PagesStartMemory() {
  QByteArray m(SimModel::kMemorySize, '\0');
  uint8_t* basicImage = At(m, basic::kAddress);
  for (const Field& f : FieldsOf(kMemBasic).fields) {
    const FieldRow place{kMemBasic, f.name, 0, 0};
    if (f.kind == FieldKind::kFlagByte) StoreFieldTicked(place, basicImage, false);
    if (f.kind == FieldKind::kZoneList)
      for (int k = 0; k < 8 * f.size; ++k) StoreFieldTicked(place, basicImage, false, k);
  }
  StoreFieldEditText({kMemBasic, "pcoNumber", 0, 0}, basicImage, TemplateText(132, 1593));
  wired::WriteDefaults(At(m, wired::kBaseAddress), Str(80), Str(81));
  wireless::WriteDefaults(At(m, wireless::kBaseAddress), Str(121));
  uint8_t* outputsImage = At(m, outputs::kAddress);
  for (int i = 0; i < outputs::kCount; ++i) {
    StoreFieldEditText({kMemOutputs, "name", 0, i}, outputsImage, TemplateText(135, 1147 + i));
    StoreFieldEditText({kMemOutputs, "onTime", 0, i}, outputsImage, TemplateText(135, 1149 + i));
    for (const Field& f : FieldsOf(kMemOutputs).fields)
      if (f.kind == FieldKind::kFlagBit) StoreFieldTicked({kMemOutputs, f.name, 0, i}, outputsImage, false);
  }
  uint8_t* numbers = At(m, phonenumbers::kBlockAddress);
  phonenumbers::WriteDefaults(numbers);
  phonenumbers::BuildNumbersBlock(QStringList(phonenumbers::kNumbers, phonenumbers::EmptyNumber()), numbers,
                                  numbers);
  subsystems::WriteDefaults(At(m, subsystems::kAddress), Str(210));
  keypad::WriteDefaults(At(m, keypad::kBaseAddress), Str(240));
  return m;
}

// First address where the two memories differ, -1 when none.
qsizetype FirstDifference(const QByteArray& a, const QByteArray& b) {
  for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) return i;
  return a.size() == b.size() ? -1 : std::min(a.size(), b.size());
}

QString Hex(qsizetype address) { return QStringLiteral("0x%1").arg(address, 5, 16, QLatin1Char('0')); }

}  // namespace

class SimDemoTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void factoryIsWhatThePagesStartWith();
  void texts_data();
  void texts();
  void outsideTheHouseIsFactory();
  void detectorCodes_data();
  void detectorCodes();
  void history();

 private:
  SimModel model_;
  QByteArray demo_;
};

void SimDemoTest::initTestCase() {
  FillDemo(model_);
  demo_ = model_.memory(0, SimModel::kMemorySize);
}

void SimDemoTest::factoryIsWhatThePagesStartWith() {
  const qsizetype at = FirstDifference(FactoryMemory(), PagesStartMemory());
  QVERIFY2(at < 0, qPrintable("first difference at " + Hex(at)));
}

void SimDemoTest::texts_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("text");
  QTest::newRow("wired input name") << "wired" << 3 << "Kuchyň – PIR";
  QTest::newRow("wired return text") << "rest" << 9 << "Garáž – vrata zavřena";
  QTest::newRow("wired PCO text") << "pco" << 13 << "Požár chodba";
  QTest::newRow("wireless input") << "wireless" << 2 << "Kouřový hlásič kuchyň";
  QTest::newRow("output") << "output" << 0 << "Siréna venkovní";
  QTest::newRow("phone number") << "number" << 1 << "+420731604592";
  QTest::newRow("subsystem") << "subsystem" << 0 << "Přízemí";
  QTest::newRow("keypad user") << "user" << 5 << "Úklid – paní Dvořáková";
}

void SimDemoTest::texts() {
  QFETCH(QString, field);
  QFETCH(int, row);
  QFETCH(QString, text);
  const uint8_t* wiredImage = At(demo_, wired::kBaseAddress);
  QString shown;
  if (field == "wired") shown = FieldEditText({kMemWired, "name", 0, row}, wiredImage);
  if (field == "rest") shown = FieldEditText({kMemWired, "restText", 0, row}, wiredImage);
  if (field == "pco") shown = FieldEditText({kMemWired, "pcoText", 0, row}, wiredImage);
  if (field == "wireless") shown = FieldEditText({kMemWireless, "name", 0, row}, At(demo_, wireless::kBaseAddress));
  if (field == "output") shown = FieldEditText({kMemOutputs, "name", 0, row}, At(demo_, outputs::kAddress));
  if (field == "number") shown = phonenumbers::NumberTexts(At(demo_, phonenumbers::kBlockAddress)).at(row);
  if (field == "subsystem") shown = FieldEditText({kMemSubsystems, "name", 0, row}, At(demo_, subsystems::kAddress));
  if (field == "user")
    shown = FieldEditText({kMemKeypad, "name", row / keypad::kRows, row % keypad::kRows}, At(demo_, keypad::kBaseAddress));
  QCOMPARE(shown, text);
}

// Every row the house names may differ from the start values in its own
// fields and its own bits of the shared masks; nothing else may.
void SimDemoTest::outsideTheHouseIsFactory() {
  const QByteArray factory = PagesStartMemory();
  QByteArray expected = factory;
  auto take = [&](uint32_t address, int length) {
    std::copy_n(demo_.constData() + address, length, expected.data() + address);
  };
  auto takeBit = [&](uint32_t address, int bit) {
    const uint32_t a = address + uint32_t(bit / 8);
    const char b = char(1 << bit % 8);
    expected[a] = char((expected[a] & ~b) | (demo_[a] & b));
  };
  auto named = [&](uint32_t address, int slot) {
    return DecodeText8(At(demo_, address), slot) != DecodeText8(At(factory, address), slot);
  };

  for (int m = 0; m < wired::kModules; ++m) {
    const uint32_t base = wired::ModuleAddress(m);
    for (int i = 0; i < wired::kRows; ++i) {
      if (!named(base + wired::kNameOffset + wired::kTextSize * i, wired::kTextSize)) continue;
      take(base + wired::kNameOffset + wired::kTextSize * i, wired::kTextSize);
      take(base + wired::kRestOffset + wired::kTextSize * i, wired::kTextSize);
      take(base + wired::kPulseOffset + 2 * i, 2);
      take(base + wired::kDelayOffset + 2 * i, 2);
      take(base + wired::kModeOffset + i, 1);
      take(base + wired::kSubsystemOffset + i, 1);
      take(base + wired::kPcoOffset + wired::kPcoSize * i, wired::kPcoSize);
      for (int f = 0; f < wired::kMaskCount; ++f) takeBit(base + wired::kMaskOffset + 2 * f, i);
    }
  }
  for (int g = 0; g < wireless::kGroups; ++g) {
    const uint32_t base = wireless::GroupAddress(g);
    for (int i = 0; i < wireless::kRows; ++i) {
      if (!named(base + wireless::kNameOffset + wireless::kNameSize * i, wireless::kNameSize)) continue;
      take(base + wireless::kNameOffset + wireless::kNameSize * i, wireless::kNameSize);
      take(base + wireless::kDelayOffset + 2 * i, 2);
      take(base + wireless::kModeOffset + i, 1);
      take(base + wireless::kSubsystemOffset + i, 1);
      take(base + wireless::kCodeOffset + 8 * i, 8);
      take(base + wireless::kPcoOffset + wireless::kPcoSize * i, wireless::kPcoSize);
      for (int f = 0; f < wireless::kMaskCount; ++f) takeBit(base + wireless::kMaskOffset + 2 * f, i);
    }
  }
  for (int i = 0; i < outputs::kCount; ++i) {
    if (!named(outputs::kAddress + outputs::kNameSlot * i, outputs::kNameSlot)) continue;
    take(outputs::kAddress + outputs::kNameSlot * i, outputs::kNameSlot);
    take(outputs::kAddress + outputs::kTimeOffset + 2 * i, 2);
    for (int f = 0; f < outputs::kFlagCount; ++f) takeBit(outputs::kAddress + outputs::kFlagsOffset + 2 * f, i);
  }
  using namespace phonenumbers;
  for (int n = 0; n < kNumbers; ++n) {
    if (!named(kBlockAddress + kSlotSize * n, kMaxNumberLength)) continue;
    take(kBlockAddress + kSlotSize * n, kSlotSize);
    take(kBlockAddress + kRingLengthOffset + 2 * n, 2);
    take(kBlockAddress + kActivationOffset + n, 1);
    take(kBlockAddress + kRingCountOffset + n, 1);
    take(kBlockAddress + kSystemSmsOffset + n, 1);
    for (int m = 0; m < kModules; ++m) {
      take(kBlockAddress + RingMaskOffset(m, n), 2);
      take(kBlockAddress + SmsMaskOffset(m, n), 2);
    }
  }
  for (int n = 0; n < subsystems::kCount; ++n) {
    const uint32_t base = subsystems::kAddress;
    if (!named(base + subsystems::kNameOffset + subsystems::kNameSize * n, subsystems::kNameSize)) continue;
    take(base + subsystems::kNameOffset + subsystems::kNameSize * n, subsystems::kNameSize);
    take(base + subsystems::kDelayOffset + 2 * n, 2);
    take(base + subsystems::kStartOffset + 2 * n, 2);
    take(base + subsystems::kEndOffset + 2 * n, 2);
    takeBit(base + subsystems::kEnabledOffset, n);
  }
  for (int u = 0; u < keypad::kUsers; ++u) {
    const uint32_t base = keypad::kBaseAddress;
    if (!named(base + keypad::kNameOffset + keypad::kNameSize * u, keypad::kNameSize)) continue;
    take(base + keypad::kNameOffset + keypad::kNameSize * u, keypad::kNameSize);
    take(base + keypad::kSubsystemOffset + u, 1);
    take(base + keypad::kCodeOffset + keypad::kCodeSize * u, keypad::kCodeSize);
  }
  take(counters::kAddress, counters::kSize);

  // Only the address is reported: the keypad codes are secret.
  const qsizetype at = FirstDifference(demo_, expected);
  QVERIFY2(at < 0, qPrintable("byte outside the house's fields changed at " + Hex(at)));
}

void SimDemoTest::detectorCodes_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("code");
  QTest::newRow("PIR") << 0 << "0x3a00f41c27";
  QTest::newRow("smoke detector") << 2 << "0x4c0012ab90";
  QTest::newRow("remote control") << 4 << "0x7e00a55a02";
}

void SimDemoTest::detectorCodes() {
  QFETCH(int, row);
  QFETCH(QString, code);
  QCOMPARE(FieldEditText({kMemWireless, "code", 0, row}, At(demo_, wireless::kBaseAddress)), code);
}

// Each record as a history frame carries it (text and a zero byte) reads as
// a dated event, oldest first, with every character inside the code page.
void SimDemoTest::history() {
  const QList<QByteArray> records = model_.history();
  QVERIFY(records.size() >= 25);
  QStringList texts;
  QDateTime previous;
  for (const QByteArray& record : records) {
    const QByteArray payload = record + '\0';
    const QString text = HistoryRecord(At(payload, 0), uint32_t(payload.size()));
    QVERIFY2(!text.contains(QLatin1Char('?')) && HistoryFileBytes(text) == record, qPrintable(text));
    const QDateTime when = QDateTime::fromString(text.left(19), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    QVERIFY2(when.isValid() && text.size() > 20 && text[19] == QLatin1Char(' '), qPrintable(text));
    QVERIFY2(!previous.isValid() || previous <= when, qPrintable(text));
    previous = when;
    texts << text;
  }
  QVERIFY(texts.contains(QStringLiteral("10.03.2025 11:12:05 poplach: Kuchyň – PIR")));
}

QTEST_GUILESS_MAIN(SimDemoTest)
#include "tst_simdemo.moc"
