// Phone numbers page against the simulated panel: the requests its commands
// send, what a read shows and keeps, what the edits store, and how failed
// reads and writes end.
#include <QComboBox>
#include <QListWidget>
#include <QtTest>

#include "pagefaults.h"
#include "pages/ccisla.h"
#include "panel/numbersblock.h"

using namespace pagetest;
using namespace phonenumbers;

namespace {

constexpr int kPage = CBrentaDlg::kNumbersPage;
// The underscore keeps the id of the module combo apart from kModules, the number of modules,
// which comes in through the using directive above.
constexpr int kNumberEntry = 1157, kPut = 1190, kClear = 1192, kList = 1197, kModules_ = 1003;
// Each zone column has 16 boxes, and zone z is the id plus z.
constexpr int kRingZone = 1158, kSmsZone = 1174, kRingLength = 1193, kRingCount = 1194;
constexpr int kActivation = 1195, kSystemSms = 1196;
constexpr int kReadModule = 1534, kWriteModule = 1531, kReadNumbers = 1533, kWriteNumbers = 1532;
constexpr int kReadAll = 1199, kWriteAll = 1198;

// 15 requests, 14 of 512 bytes and one of 256. The block ends at 0x11000 + 0x1D00 = 0x12D00,
// exactly where the ring masks of module 0 begin.
QStringList BlockPlan(char op) { return ChunkRequests(op, 0x11000, 14 * 512 + 256); }

QStringList ModulePlan(char op, int m) {
  // A module has two parts of 256 numbers · 2 bytes, ring masks first and SMS masks second. The 21
  // ring parts take 0x2A00 bytes, so the SMS parts start at 0x15700.
  return {PlanLine(1, op, 0x12D00 + 512 * m, 512), PlanLine(1, op, 0x15700 + 512 * m, 512)};
}

QStringList AllPlan(char op) {
  // 15 requests for the block and 2 for each of the 21 modules, 57 together; the fault positions
  // of the tests below are counted in this order.
  QStringList out = BlockPlan(op);
  for (int m = 0; m < kModules; ++m) out << ModulePlan(op, m);
  return out;
}

QByteArray ImageBytes(int offset, int length) {
  return QByteArray(reinterpret_cast<const char*>(Images().numbers + offset), length);
}

// Pads with zeros up to the 24 bytes of a slot; the text must not be longer than that.
QByteArray Slot(const QByteArray& text) { return text + QByteArray(kSlotSize - text.size(), '\0'); }

// A panel whose numbers area holds recognisable data: slot n "n<n>", ring
// length 300 + n, ring count n % 5 + 1, activation n % 66, system SMS n % 2,
// ring mask of (m, n) m·256 + n, SMS mask its complement.
QByteArray PanelNumbers() {
  QByteArray b(kImageSize, '\0');
  auto* p = reinterpret_cast<uint8_t*>(b.data());
  for (int n = 0; n < kNumbers; ++n) {
    const QByteArray t = "n" + QByteArray::number(n);
    memcpy(p + kSlotSize * n, t.constData(), size_t(t.size()));
    // The lengths run from 300 to 555, all beyond one byte, so a lost high byte is noticed: 300 is
    // 0x012C, stored as 2C 01.
    p[kRingLengthOffset + 2 * n] = uint8_t(300 + n);
    p[kRingLengthOffset + 2 * n + 1] = uint8_t((300 + n) >> 8);
    p[kRingCountOffset + n] = uint8_t(n % 5 + 1);
    p[kActivationOffset + n] = uint8_t(n % 66);
    p[kSystemSmsOffset + n] = uint8_t(n % 2);
    for (int m = 0; m < kModules; ++m) {
      const uint16_t ring = uint16_t(m * 256 + n);
      p[RingMaskOffset(m, n)] = uint8_t(ring);
      p[RingMaskOffset(m, n) + 1] = uint8_t(ring >> 8);
      // The complement is taken as an int, and the casts keep its low and high byte: ring mask 4
      // gives the SMS bytes FB FF.
      p[SmsMaskOffset(m, n)] = uint8_t(~ring);
      p[SmsMaskOffset(m, n) + 1] = uint8_t(~ring >> 8);
    }
  }
  return b;
}

}  // namespace

// Numbers, their settings and the zone masks reach the panel by separate commands. The boxes show
// one mask pair, chosen by list row and module combo together, so most tests set both before they
// act.
class TestPageCCisla : public QObject {
  Q_OBJECT

  std::unique_ptr<PageFixture> f;

  CCisla* Page() { return static_cast<CCisla*>(f->Page(kPage)); }
  QListWidget* List() { return f->Ctl<QListWidget>(kPage, kList); }
  QComboBox* Combo(int id) { return f->Ctl<QComboBox>(kPage, id); }
  QCheckBox* Box(int id) { return f->Ctl<QCheckBox>(kPage, id); }
  // Choosing a row goes through the list as a person would do it, so the page's own handling of
  // the change is part of the test.
  void SelectNumber(int n) { PersonChooseRow(List(), n); }
  void SelectModule(int m) { f->Choose(kPage, kModules_, m); }

 private slots:
  void init() {
    f = std::make_unique<PageFixture>();
    QVERIFY(f->ShowPage(kPage));
  }
  void cleanup() { f.reset(); }

  void startState() {
    QCOMPARE(List()->count(), 256);
    for (int n = 0; n < 256; ++n) QCOMPARE(List()->item(n)->text(), QStringLiteral("x"));
    QCOMPARE(List()->currentRow(), 0);
    QVERIFY(!Combo(kModules_)->isEditable());
    // 21 modules, the last four of them being the wireless inputs in groups of 16: items 17 to 20.
    QCOMPARE(Combo(kModules_)->count(), 21);
    QCOMPARE(Combo(kModules_)->currentText(), QStringLiteral("0"));
    QCOMPARE(Combo(kModules_)->itemText(17), QStringLiteral("wireless 0 - 15"));
    QCOMPARE(Combo(kModules_)->itemText(20), QStringLiteral("wireless 48 - 63"));
    QCOMPARE(f->Text(kPage, kRingLength), QStringLiteral("15"));
    QCOMPARE(Combo(kRingCount)->currentText(), QStringLiteral("1"));
    // Items 0 to 63 are the subsystems, 64 is all of them and 65 none; the index is the value the
    // panel stores.
    QCOMPARE(Combo(kActivation)->count(), 66);
    QCOMPARE(Combo(kActivation)->currentText(), QStringLiteral("podsystém0"));
    QCOMPARE(Combo(kActivation)->itemText(64), QStringLiteral("všechny"));
    QCOMPARE(Combo(kActivation)->itemText(65), QStringLiteral("neaktivní"));
    for (int z = 0; z < 16; ++z) {
      QVERIFY(!Box(kRingZone + z)->isChecked());
      QVERIFY(!Box(kSmsZone + z)->isChecked());
    }
    QCOMPARE(Box(kRingZone + 5)->text(), QStringLiteral("  zóna 5"));
    QVERIFY(!Box(kSystemSms)->isChecked());
    QCOMPARE(Page()->caption(), QStringLiteral("nastavení tlf. čísel"));
  }

  void wirePlan_data() {
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<QString>("status");

    QTest::newRow("načti čísla") << 0 << kReadNumbers << BlockPlan('r') << kRead;
    QTest::newRow("ulož čísla") << 0 << kWriteNumbers << BlockPlan('w') << kSaved;
    // Only the two module commands depend on the chosen module. The other rows choose one as well,
    // where the plan must not change with it.
    QTest::newRow("načti modul 18") << 18 << kReadModule << ModulePlan('r', 18) << kRead;
    QTest::newRow("ulož modul 7") << 7 << kWriteModule << ModulePlan('w', 7) << kSaved;
    QTest::newRow("načti vše") << 3 << kReadAll << AllPlan('r') << kRead;
    QTest::newRow("ulož vše") << 20 << kWriteAll << AllPlan('w') << kSaved;
  }

  void wirePlan() {
    QFETCH(int, module);
    QFETCH(int, button);
    QFETCH(QStringList, plan);
    QFETCH(QString, status);

    SelectModule(module);
    f->Click(kPage, button);
    QCOMPARE(Plan(f->Requests()), plan);
    QCOMPARE(f->Status(), status);
    // Each request must carry command 1, for reads and writes alike, and the password the
    // simulated panel expects.
    for (const SimLogEntry& e : f->Requests()) {
      QCOMPARE(int(e.header.command), 1);
      QVERIFY(e.passwordMatched);
    }
    // Every command button is usable again.
    QVERIFY(f->Ctl<QPushButton>(kPage, kWriteAll)->isEnabled());
  }

  void readAllShowsAndKeeps() {
    const QByteArray panel = PanelNumbers();
    f->sim->SetMemory(kBlockAddress, panel);
    // Both selections are moved away from 0, to tell what a full read keeps, the number, from what
    // it resets, the module.
    SelectNumber(4);
    SelectModule(9);
    f->Click(kPage, kReadAll);
    QCOMPARE(f->Status(), kRead);

    // The list shows the panel's numbers; number 4 stays selected, module 0.
    QCOMPARE(List()->item(0)->text(), QStringLiteral("n0"));
    QCOMPARE(List()->item(255)->text(), QStringLiteral("n255"));
    QCOMPARE(List()->currentRow(), 4);
    QCOMPARE(Page()->shownNumber(), 4);
    QCOMPARE(Combo(kModules_)->currentIndex(), 0);
    // 304 is 0x0130; with the low byte alone the edit would show 48.
    QCOMPARE(f->Text(kPage, kRingLength), QStringLiteral("304"));  // 16 bits kept
    QCOMPARE(Combo(kRingCount)->currentText(), QStringLiteral("5"));
    QCOMPARE(Combo(kActivation)->currentIndex(), 4);
    QVERIFY(!Box(kSystemSms)->isChecked());
    // Module 0, number 4: ring mask 4 (zone 2), SMS mask 0xFFFB.
    for (int z = 0; z < 16; ++z) {
      QCOMPARE(Box(kRingZone + z)->isChecked(), z == 2);
      QCOMPARE(Box(kSmsZone + z)->isChecked(), z != 2);
    }
    // The settings and masks are in the image as read (number slots are
    // built from the list only when a block is built).
    QCOMPARE(ImageBytes(kRingLengthOffset, kImageSize - kRingLengthOffset),
             panel.mid(kRingLengthOffset));

    // Another module of the same number.
    SelectModule(18);
    // 18 · 256 + 4 is 0x1204, so zones 2, 9 and 12 are ticked.
    for (int z = 0; z < 16; ++z) QCOMPARE(Box(kRingZone + z)->isChecked(), bool((18 * 256 + 4) >> z & 1));

    // Writing everything back gives the panel the same bytes.
    f->ClearRequests();
    f->Click(kPage, kWriteAll);
    QCOMPARE(f->Status(), kSaved);
    QByteArray expected = panel;
    for (int n = 0; n < kNumbers; ++n) {  // slots: the text and zeros after it
      const QByteArray t = "n" + QByteArray::number(n);
      expected.replace(kSlotSize * n, kSlotSize, Slot(t));
    }
    // The panel's memory is compared from end to end, so the write may neither shift a part nor
    // leave one out.
    QCOMPARE(f->sim->memory(kBlockAddress, kImageSize), expected);
  }

  void readNumbersResetsSelection() {
    f->sim->SetMemory(kBlockAddress, PanelNumbers());
    SelectNumber(9);
    SelectModule(5);
    // Reading the numbers alone goes back to number 0 and module 0, whereas the full read keeps
    // the chosen number.
    f->Click(kPage, kReadNumbers);
    QCOMPARE(f->Status(), kRead);
    QCOMPARE(List()->currentRow(), 0);
    QCOMPARE(Combo(kModules_)->currentIndex(), 0);
    QCOMPARE(Page()->shownNumber(), 0);
    QCOMPARE(f->Text(kPage, kRingLength), QStringLiteral("300"));
    QCOMPARE(List()->item(9)->text(), QStringLiteral("n9"));
  }

  void readModuleShowsMasks() {
    f->sim->SetMemory(kBlockAddress, PanelNumbers());
    SelectNumber(3);
    SelectModule(18);
    f->Click(kPage, kReadModule);
    QCOMPARE(f->Status(), kRead);
    // 0x1203, which ticks ring zones 0, 1, 9 and 12; the SMS boxes show the opposite.
    const uint16_t ring = 18 * 256 + 3;
    for (int z = 0; z < 16; ++z) {
      QCOMPARE(Box(kRingZone + z)->isChecked(), bool(ring >> z & 1));
      QCOMPARE(Box(kSmsZone + z)->isChecked(), !(ring >> z & 1));
    }
    QCOMPARE(ImageBytes(RingMaskPartOffset(18), 512), PanelNumbers().mid(RingMaskPartOffset(18), 512));
    QCOMPARE(ImageBytes(SmsMaskPartOffset(18), 512), PanelNumbers().mid(SmsMaskPartOffset(18), 512));
    // Other modules are untouched.
    QCOMPARE(ImageBytes(RingMaskPartOffset(17), 512), QByteArray(512, '\0'));
    // The list is not part of a module read.
    QCOMPARE(List()->item(3)->text(), QStringLiteral("x"));
  }

  void editsReachThePanel() {
    // "--->" with 25 characters shows all 25.
    SelectNumber(7);
    f->SetText(kPage, kNumberEntry, QStringLiteral("+420600700800900111222333"));
    f->Click(kPage, kPut);
    QCOMPARE(List()->item(7)->text(), QStringLiteral("+420600700800900111222333"));
    QCOMPARE(List()->currentRow(), 7);
    // "vymaž" on entry 9 after a put.
    SelectNumber(9);
    f->SetText(kPage, kNumberEntry, QStringLiteral("123"));
    // Puts a number in the entry first, so that clearing it has something to remove; a cleared
    // entry is "x" and is written to the panel as that text.
    f->Click(kPage, kPut);
    f->Click(kPage, kClear);
    QCOMPARE(List()->item(9)->text(), QStringLiteral("x"));
    // Number 3, module 18, ring zone 5; SMS zone 15.
    SelectNumber(3);
    SelectModule(18);
    // Sets one bit in each of the two masks of number 3, in the low byte for zone 5 and in the
    // high byte for zone 15.
    PersonClick(Box(kRingZone + 5));
    PersonClick(Box(kSmsZone + 15));
    // Settings of number 3.
    f->Choose(kPage, kActivation, 65);
    f->Choose(kPage, kRingCount, 4);
    PersonClick(Box(kSystemSms));
    f->SetText(kPage, kRingLength, QStringLiteral("300"));
    // Number 4: "všechny"; the ring length of number 3 stays 300 after the change.
    SelectNumber(4);
    f->Choose(kPage, kActivation, 64);
    SelectNumber(3);
    QCOMPARE(f->Text(kPage, kRingLength), QStringLiteral("300"));
    QVERIFY(Box(kRingZone + 5)->isChecked());

    f->Click(kPage, kWriteAll);
    QCOMPARE(f->Status(), kSaved);
    // The list keeps all 25 characters, but the slot has room for 23 and a closing zero, so the
    // last two digits are not written.
    QCOMPARE(f->sim->memory(0x11000 + 24 * 7, 24), Slot("+4206007008009001112223"));
    QCOMPARE(f->sim->memory(0x11000 + 24 * 9, 24), Slot("x"));
    // 0x12D00 + 512 · 18 + 2 · 3; zone 5 is 0x20 in the low byte.
    QCOMPARE(f->sim->memory(0x15106, 2), QByteArray("\x20\x00", 2));
    // The same place in the SMS masks; zone 15 is 0x80 in the high byte.
    QCOMPARE(f->sim->memory(0x15700 + 512 * 18 + 6, 2), QByteArray("\x00\x80", 2));
    // Two bytes a number, so number 3 is at 6; 300 is 0x012C.
    QCOMPARE(f->sim->memory(0x12800 + 6, 2), QByteArray("\x2C\x01", 2));
    QCOMPARE(f->sim->memory(0x12A00 + 3, 2), QByteArray("\x41\x40", 2));  // 65, 64
    // The ring count is stored as the item's index plus one: item 4 gives 5.
    QCOMPARE(f->sim->memory(0x12B00 + 3, 1), QByteArray("\x05", 1));
    QCOMPARE(f->sim->memory(0x12C00 + 3, 1), QByteArray("\x01", 1));
  }

  // The ring count and activation as items or typed over, stored by the
  // change itself ("ulož vše") or by the store of the shown entry
  // ("ulož čísla").
  void comboStores_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("ringCountItem");  // -1: type `ringCountText`
    QTest::addColumn<QString>("ringCountText");
    QTest::addColumn<int>("activationItem");
    QTest::addColumn<QString>("activationText");
    // The activation comes first and the count second, although the other columns have them the
    // other way round.
    QTest::addColumn<QByteArray>("activationAndCount");  // bytes 0x12A00 + n, 0x12B00 + n

    for (int button : {kWriteAll, kWriteNumbers}) {
      const QByteArray tag = button == kWriteAll ? "as changed: " : "as shown: ";
      QTest::newRow(tag + "5, neaktivní") << button << 4 << "" << 65 << "" << QByteArray("\x41\x05", 2);
      QTest::newRow(tag + "1, všechny") << button << 0 << "" << 64 << "" << QByteArray("\x40\x01", 2);
      // A typed text that equals an item must be stored like that item, here count 3 and
      // activation 64.
      QTest::newRow(tag + "typed 3, typed všechny")
          << button << -1 << "3" << -1 << QStringLiteral("všechny") << QByteArray("\x40\x03", 2);
      // Neither text is an item, which leaves index -1: the activation byte becomes 255, and the
      // count -1 + 1 = 0.
      QTest::newRow(tag + "typed 7, typed abc: no items")
          << button << -1 << "7" << -1 << "abc" << QByteArray("\xFF\x00", 2);
    }
  }

  void comboStores() {
    QFETCH(int, button);
    QFETCH(int, ringCountItem);
    QFETCH(QString, ringCountText);
    QFETCH(int, activationItem);
    QFETCH(QString, activationText);
    QFETCH(QByteArray, activationAndCount);

    SelectNumber(6);
    // Choosing an item and typing over the text are different ways through the combo, so each has
    // its own call.
    if (ringCountItem >= 0)
      f->Choose(kPage, kRingCount, ringCountItem);
    else
      f->SetText(kPage, kRingCount, ringCountText);
    if (activationItem >= 0)
      f->Choose(kPage, kActivation, activationItem);
    else
      f->SetText(kPage, kActivation, activationText);
    f->Click(kPage, button);
    QCOMPARE(f->Status(), kSaved);
    // Joins the two bytes of number 6, which lie 256 bytes apart in the panel, in the order of the
    // expected column.
    const QByteArray got = f->sim->memory(0x12A00 + 6, 1) + f->sim->memory(0x12B00 + 6, 1);
    QCOMPARE(got, activationAndCount);
  }

  void numbersWriteStatusTexts() {
    StatusTexts status(*f);
    f->Click(kPage, kWriteNumbers);
    QStringList expected{QStringLiteral("přenos-a")};
    // A result word and a running number for each of the 15 chunks, with one more result word as
    // the last text.
    for (int k = 1; k <= 15; ++k) expected << kSaved << QString::number(k);
    expected << kSaved;
    QCOMPARE(status.texts, expected);
  }

  void freshPageWritesDefaults() {
    f->Click(kPage, kWriteNumbers);
    QCOMPARE(f->Status(), kSaved);
    const QByteArray block = f->sim->memory(kBlockAddress, kBlockSize);
    // All 256 numbers must get their defaults, not only number 0, the one whose settings are
    // shown.
    for (int n = 0; n < kNumbers; ++n) {
      QCOMPARE(block.mid(kSlotSize * n, kSlotSize), Slot("x"));
      // The default ring length 15, low byte first.
      QCOMPARE(block.mid(kRingLengthOffset + 2 * n, 2), QByteArray("\x0F\x00", 2));
      QCOMPARE(int(block[kRingCountOffset + n]), 1);
      QCOMPARE(int(block[kActivationOffset + n]), 0);
      QCOMPARE(int(block[kSystemSmsOffset + n]), 0);
    }
  }

  void systemSmsThreeWrittenBackAsOne() {
    QByteArray panel = PanelNumbers();
    // A value other than 0 and 1 in the flag byte of number 0, which is the number shown after the
    // read.
    panel[kSystemSmsOffset + 0] = 3;
    f->sim->SetMemory(kBlockAddress, panel);
    f->Click(kPage, kReadNumbers);
    QVERIFY(Box(kSystemSms)->isChecked());
    // The write stores the box and not the byte that was read, so the 3 turns into 1.
    f->Click(kPage, kWriteNumbers);
    QCOMPARE(f->sim->memory(0x12C00, 1), QByteArray("\x01", 1));
  }

  void storeToImageBuildsBlock() {
    SelectNumber(2);
    f->SetText(kPage, kNumberEntry, QString::fromUtf8("č 123"));
    f->Click(kPage, kPut);
    // Spoils the slot after the put, so the comparison below holds only if the store builds the
    // whole slot from the list again, padding included.
    memset(Images().numbers + kSlotSize * 2, 0xEE, kSlotSize);
    // The last 0 would leave no number of 16 bits: refused.
    QCOMPARE(f->TypeAndLeave(kPage, kRingLength, QStringLiteral("70000")), QStringLiteral("7000"));
    Page()->StoreToImage();
    // The letter č is stored as the single byte E8, its code in Windows-1250, and not as the two
    // bytes of UTF-8.
    QCOMPARE(ImageBytes(kSlotSize * 2, kSlotSize), Slot("\xE8 123"));
    QCOMPARE(ImageBytes(0, kSlotSize), Slot("x"));
    // Number 2's length at 2 · 2; 7000 is 0x1B58.
    QCOMPARE(ImageBytes(kRingLengthOffset + 4, 2), QByteArray("\x58\x1B", 2));
    QCOMPARE(List()->currentRow(), 2);
    // Storing into the image must not talk to the panel.
    QCOMPARE(f->Requests().size(), 0);
  }

  void loadFromImageShowsFirstNumber() {
    // Number 8 is shown with its default length 15 while the image then gets 308 for it. If
    // loading stored the shown controls on its way back to number 0, the last comparison would
    // fail.
    SelectNumber(8);
    SelectModule(4);
    const QByteArray panel = PanelNumbers();
    memcpy(Images().numbers, panel.constData(), size_t(kImageSize));
    Page()->LoadFromImage();
    QCOMPARE(List()->item(8)->text(), QStringLiteral("n8"));
    QCOMPARE(List()->currentRow(), 0);
    QCOMPARE(Combo(kModules_)->currentIndex(), 0);
    QCOMPARE(f->Text(kPage, kRingLength), QStringLiteral("300"));
    QCOMPARE(Combo(kRingCount)->currentText(), QStringLiteral("1"));
    // The image keeps what was loaded.
    QCOMPARE(ImageBytes(kRingLengthOffset, kImageSize - kRingLengthOffset), panel.mid(kRingLengthOffset));
  }

  // A read that does not arrive whole changes neither the list, the controls
  // nor the image, and says so.
  void failedReadKeepsData_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("request");  // the spoiled one
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("status");

    QTest::newRow("numbers: chunk 3 times out") << kReadNumbers << 3 << Silence(1) << 15 << kReadError;
    QTest::newRow("numbers: last chunk short") << kReadNumbers << 14 << Short() << 15 << kReadError;
    QTest::newRow("numbers: wrong password") << kReadNumbers << 0 << WrongPassword() << 15 << kWrongPassword;
    QTest::newRow("module: SMS masks short") << kReadModule << 1 << Short() << 2 << kReadError;
    QTest::newRow("module: ring masks time out") << kReadModule << 0 << Silence(1) << 2 << kReadError;
    QTest::newRow("module: wrong password") << kReadModule << 1 << WrongPassword() << 2 << kWrongPassword;
    // Request 56 is the last of the 57: 15 for the block, 2 · 20 for modules 0 to 19, then the
    // ring masks of module 20 and its SMS masks.
    QTest::newRow("all: module 20 SMS masks short") << kReadAll << 56 << Short() << 57 << kReadError;
  }

  void failedReadKeepsData() {
    QFETCH(int, button);
    QFETCH(int, request);
    QFETCH(SimFaults, fault);
    QFETCH(int, requests);
    QFETCH(QString, status);

    f->FastTicks();
    f->sim->SetMemory(kBlockAddress, PanelNumbers());
    SelectNumber(1);
    SelectModule(button == kReadAll ? 0 : 20);
    // Taken after the selections are made, so whatever they store is already in it and a
    // difference can only come from the read.
    const QByteArray before = ImageBytes(0, kImageSize);
    FaultAt(*f, request, fault);
    f->Click(kPage, button);
    // Failed reads are not repeated, and the remaining chunks are still asked for: the count is
    // that of a read without a fault.
    QCOMPARE(f->Requests().size(), requests);
    QCOMPARE(f->Status(), status);

    const QByteArray after = ImageBytes(0, kImageSize);
    if (button == kReadAll) {
      // Everything but module 20 arrived.
      const QByteArray panel = PanelNumbers();
      QCOMPARE(after.mid(RingMaskPartOffset(19), 512), panel.mid(RingMaskPartOffset(19), 512));
      // The ring masks of module 20 did arrive, but its SMS masks came short, so neither part is
      // taken over.
      QCOMPARE(after.mid(RingMaskPartOffset(20), 512), before.mid(RingMaskPartOffset(20), 512));
      QCOMPARE(after.mid(SmsMaskPartOffset(20), 512), before.mid(SmsMaskPartOffset(20), 512));
      QCOMPARE(List()->item(1)->text(), QStringLiteral("n1"));
      return;
    }
    QCOMPARE(after, before);
    QCOMPARE(List()->item(1)->text(), QStringLiteral("x"));
    QCOMPARE(List()->currentRow(), 1);
    QCOMPARE(Combo(kModules_)->currentIndex(), 20);
    // The panel holds 301 for number 1; the default still in the edit shows that the controls were
    // not refreshed.
    QCOMPARE(f->Text(kPage, kRingLength), QStringLiteral("15"));
    for (int z = 0; z < 16; ++z) QVERIFY(!Box(kRingZone + z)->isChecked());
  }

  // A write chunk that times out is sent again at most three more times;
  // then nothing more is sent.
  void writeResends_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("request");
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<QString>("status");

    const QStringList block = BlockPlan('w');
    // Two chunks, three unanswered sends of chunk 2, then the answered one and the rest: 18
    // requests.
    QTest::newRow("numbers: chunk 2 answered at the fourth try")
        << kWriteNumbers << 2 << Silence(3)
        << block.mid(0, 2) + QStringList(3, block[2]) + block.mid(2) << kSaved;
    // The first send and three more make four, after which the write ends with 6 requests.
    QTest::newRow("numbers: chunk 2 given up")
        << kWriteNumbers << 2 << Silence(4) << block.mid(0, 2) + QStringList(4, block[2]) << kSaveError;
    const QStringList mod = ModulePlan('w', 6);
    QTest::newRow("module: SMS masks sent again") << kWriteModule << 1 << Silence(1)
                                               << QStringList{mod[0], mod[1], mod[1]} << kSaved;
    // The two parts depend on each other's order: without an answer to the ring masks the SMS
    // masks are not tried.
    QTest::newRow("module: ring masks given up, SMS masks not sent")
        << kWriteModule << 0 << Silence(4) << QStringList(4, mod[0]) << kSaveError;
    // A wrong password counts as an answer, so nothing is sent again and both parts go out; only
    // the final status tells of it.
    QTest::newRow("module: wrong password goes on") << kWriteModule << 0 << WrongPassword() << mod
                                                    << kWrongPassword;
    const QStringList all = AllPlan('w');
    // Request 15 is the first after the block. Its four tries make 19 requests, and the other
    // modules are left out.
    QTest::newRow("all: module 0 ring masks given up stop the walk")
        << kWriteAll << 15 << Silence(4) << all.mid(0, 15) + QStringList(4, all[15]) << kSaveError;
  }

  void writeResends() {
    QFETCH(int, button);
    QFETCH(int, request);
    QFETCH(SimFaults, fault);
    QFETCH(QStringList, plan);
    QFETCH(QString, status);

    f->FastTicks();
    SelectModule(6);
    FaultAt(*f, request, fault);
    f->Click(kPage, button);
    QCOMPARE(Plan(f->Requests()), plan);
    QCOMPARE(FinalWord(f->Status()), status);
    // The commands must be usable again after a failed write as well, or the person could not try
    // once more.
    QVERIFY(f->Ctl<QPushButton>(kPage, kWriteAll)->isEnabled());
  }

  void walkShowsOneProgressBar() {
    ProgressSeen progress(*f);
    QVERIFY(progress.bar);
    f->Click(kPage, kReadAll);
    // One bar counts the whole read, 15 requests for the block and 42 for the modules, instead of
    // starting again for each part.
    QCOMPARE(progress.maxima, QList<int>{57});
    QCOMPARE(progress.lastValue, 57);
    QVERIFY(!progress.bar->isVisible());
  }

  void screenshot() {
    f->sim->SetMemory(kBlockAddress, PanelNumbers());
    f->Click(kPage, kReadAll);
    // After the full read has gone back to module 0, picks number 3 of module 18, whose ring mask
    // 0x1203 gives ticked and empty boxes in both columns.
    SelectNumber(3);
    SelectModule(18);
    Screenshot(*f, QStringLiteral("ccisla.png"));
  }
};

QTEST_MAIN(TestPageCCisla)
#include "tst_page_ccisla.moc"
