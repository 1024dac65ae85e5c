// Wired inputs page against the simulated panel: the chunks each command
// sends, what a read shows and keeps, what the rows store, store-then-show
// across module and text-mode changes, and how failed reads and writes end.
#include <QComboBox>
#include <QRadioButton>
#include <QtTest>

#include "pagefaults.h"
#include "pages/cvstupy.h"
#include "panel/wiredblock.h"

using namespace pagetest;

namespace {

// Rows are addressed by arithmetic: control id = base + row, with row 0 to 15. The blocks of 16
// lie close together, for instance the texts end at 1032 and the pulses begin at 1033, so a row
// index of 16 would silently reach a control of another column.
constexpr int kPage = CBrentaDlg::kWiredPage;
constexpr int kText = 1017, kPco = 1494, kPulse = 1033, kDelay = 1049, kMode = 1065, kSubsystem = 1131;
// Bases of the five tick-box columns, in the order of the five masks from offset 2144 on. Row i of
// column f shows bit i of mask f, so reordering this list breaks every flag string below.
constexpr int kFlagIds[5] = {1081, 1097, 1113, 1462, 1478};
constexpr int kSelector = 1401, kAlarm = 1256, kRest = 1257;
constexpr int kReadAll = 1460, kWriteAll = 1459, kReadButton = 1130, kWriteButton = 1129;
constexpr int kSize = wired::kModuleSize;

// The expected requests for one module. A module goes out in five chunks, which is why the tests
// compute chunk numbers as 5 * m + k.
QStringList ModulePlan(char op, int m) { return ChunkRequests(op, wired::ModuleAddress(m), kSize); }

// Modules in ascending order: 17 modules of 5 chunks give 85 requests.
QStringList AllPlan(char op) {
  QStringList out;
  for (int m = 0; m < wired::kModules; ++m) out << ModulePlan(op, m);
  return out;
}

// QByteArray copies the bytes here, so a result kept before a click is a true snapshot and does
// not follow later changes of the image.
QByteArray ImageModule(int m) {
  return QByteArray(reinterpret_cast<const char*>(Images().wired + kSize * m), kSize);
}

// A module as the panel holds it: names "m<m>i<i>", return-to-rest texts
// "klid <i>", PCO texts "pco<i>", pulse 1000·m + i, delay i, mode i % 8
// (7 has no item), subsystem (m + 4·i) % 66 (65 has no item), masks with a
// pattern, and a pattern behind every text's zero.
QByteArray PanelModule(int m) {
  QByteArray b(kSize, '\0');
  // Filled before the fields are put in. What stays visible of the pattern are the bytes behind
  // each text's zero, so a transfer that cleared or shifted them would show up in a comparison of
  // whole modules.
  for (int i = 0; i < kSize; ++i) b[i] = char(i * 7 + m);
  for (int i = 0; i < 16; ++i) {
    Put(b, 64 * i, "m" + QByteArray::number(m) + "i" + QByteArray::number(i) + '\0');
    // The rest texts form a second table of 16 fields of 64 bytes, directly behind the alarm texts
    // that end at 1023.
    Put(b, 1024 + 64 * i, "klid " + QByteArray::number(i) + '\0');
    Put(b, 2154 + 16 * i, "pco" + QByteArray::number(i) + '\0');
    const int pulse = 1000 * m + i;
    // 16-bit values are stored low byte first: row 0 of module 2 has pulse 2000 = 0x07D0, stored
    // as D0 07. The largest, 16015, still fits.
    Put(b, 2048 + 2 * i, QByteArray(1, char(pulse)) + char(pulse >> 8));
    Put(b, 2080 + 2 * i, QByteArray(1, char(i)) + '\0');
    // Rows 7 and 15 get mode 7, which lies one past the last item of the mode box.
    b[2112 + i] = char(i % 8);
    b[2128 + i] = char((m + 4 * i) % 66);
  }
  // Five masks of 16 bits, low byte first, one bit per row. For module 2 the low bytes are 0x5A to
  // 0x5E and the high byte is 0xA3, so row 0 reads bit 0 of each mask (0,1,0,1,0) and row 15 reads
  // bit 7 of 0xA3 (1 in all five).
  for (int f = 0; f < 5; ++f) Put(b, 2144 + 2 * f, QByteArray(1, char(0x5A + f)) + char(0xA5 - m));
  return b;
}

}  // namespace

// Drives the page through its own controls and compares up to four places: the rows on screen, the
// program's image of the module, the requests on the wire and the simulated panel's memory. A
// typical test fills the panel, selects a module, clears the request log, clicks a button and then
// compares. Edits live only in the rows until a module change, a text-mode change or a write
// stores them in the image, and many tests rest on that moment.
class TestPageCVstupy : public QObject {
  Q_OBJECT

  std::unique_ptr<PageFixture> f;

  // The cast is unchecked: it holds only as long as kPage names the page of type CVstupy.
  CVstupy* Page() { return static_cast<CVstupy*>(f->Page(kPage)); }
  QComboBox* Combo(int id) { return f->Ctl<QComboBox>(kPage, id); }
  QCheckBox* Box(int id) { return f->Ctl<QCheckBox>(kPage, id); }
  void SelectModule(int m) { f->Choose(kPage, kSelector, m); }

  // Row i as one line: text|pco|pulse|delay|mode|subsystem|flags.
  QString Row(int i) {
    // One digit per mask, leftmost the mask at offset 2144. A combo box without a selection leaves
    // its part empty, seen as two bars in a row.
    QString flags;
    for (int id : kFlagIds) flags += Box(id + i)->isChecked() ? '1' : '0';
    return QStringList{f->Text(kPage, kText + i), f->Text(kPage, kPco + i), f->Text(kPage, kPulse + i),
                       f->Text(kPage, kDelay + i), Combo(kMode + i)->currentText(),
                       Combo(kSubsystem + i)->currentText(), flags}
        .join('|');
  }
  QStringList Texts() {
    QStringList out;
    for (int i = 0; i < 16; ++i) out << f->Text(kPage, kText + i);
    return out;
  }
  // The names a module has before anything is read: 100 * m + i, so module 2 row 4 is "zona 204".
  // The suffix is for the rest texts and ends in a blank that belongs to the stored text.
  static QStringList Names(int m, const QString& suffix = {}) {
    QStringList out;
    for (int i = 0; i < 16; ++i) out << QStringLiteral("zona %1").arg(100 * m + i) + suffix;
    return out;
  }
  // Fills only the simulated panel. The image and the rows keep their start values until a read,
  // so a test can tell data that arrived from data that was there before.
  void LoadPanel() {
    for (int m = 0; m < wired::kModules; ++m) f->sim->SetMemory(wired::ModuleAddress(m), PanelModule(m));
  }

 private slots:
  // QtTest calls this before every data row, and skips the test function if the check here fails.
  // Several tests compare with the start names and need a page that no earlier test has edited.
  void init() {
    f = std::make_unique<PageFixture>();
    QVERIFY(f->ShowPage(kPage));
  }
  // Runs after failed tests too, so the old fixture is gone before init builds the next one.
  void cleanup() { f.reset(); }

  void startState() {
    QCOMPARE(Page()->caption(), QString::fromUtf8("drátové vstupy"));
    QCOMPARE(Texts(), Names(0));
    QCOMPARE(Row(0), QString::fromUtf8("zona 0|x|0|0|sepnutí|0|00000"));
    // Seven items cover modes 0 to 6, and the 65 subsystem items cover 0 to 64. That makes 7 and
    // 65 the first values without an item, which PanelModule uses on purpose.
    QCOMPARE(Combo(kMode)->count(), 7);
    QCOMPARE(Combo(kSubsystem)->count(), 65);
    QCOMPARE(Combo(kSubsystem)->itemText(64), QString::fromUtf8("všechny"));
    // Unlike the mode and subsystem boxes, whose text can be typed over, the selector must always
    // name a real module.
    QVERIFY(!Combo(kSelector)->isEditable());
    QCOMPARE(Combo(kSelector)->count(), 17);
    QVERIFY(f->Ctl<QRadioButton>(kPage, kAlarm)->isChecked());
    SelectModule(3);
    QCOMPARE(Texts(), Names(3));
    SelectModule(16);
    QCOMPARE(f->Text(kPage, kText + 15), QStringLiteral("zona 1615"));
    // The shown module stays 16 when the text mode changes; only the text column is exchanged.
    f->Click(kPage, kRest);
    QCOMPARE(Texts(), Names(16, " - navrat ke klidu "));
  }

  // Chunks on the wire for one module.
  void modulePlan_data() {
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("button");
    QTest::addColumn<char>("op");
    QTest::newRow("read module 0") << 0 << kReadButton << 'r';
    QTest::newRow("write module 0") << 0 << kWriteButton << 'w';
    QTest::newRow("read module 16 runs into 0xB000") << 16 << kReadButton << 'r';
    QTest::newRow("write module 16") << 16 << kWriteButton << 'w';
  }
  void modulePlan() {
    QFETCH(int, module);
    QFETCH(int, button);
    QFETCH(char, op);
    SelectModule(module);
    // Cleared after the module is selected, so the plan holds nothing but what the button click
    // sends.
    f->ClearRequests();
    f->Click(kPage, button);
    QCOMPARE(Plan(f->Requests()), ModulePlan(op, module));
    for (const SimLogEntry& e : f->Requests()) QVERIFY(e.passwordMatched);
    QCOMPARE(f->Status(), op == 'r' ? kRead : kSaved);
  }

  void readShowsModule() {
    LoadPanel();
    SelectModule(2);
    // The recorder is created just before the click so that it sees the texts of this read only.
    StatusTexts status(*f);
    f->Click(kPage, kReadButton);
    // Each chunk gives the result text and then its number, and the result text closes the module:
    // 1 + 2 * 5 + 1 = 12 entries.
    QCOMPARE(status.texts, (QStringList{kTransfer, kRead, "1", kRead, "2", kRead, "3", kRead, "4", kRead, "5", kRead}));
    // The image must match byte for byte, including the values without an item. Showing them as an
    // empty box does not yet change them; only storing the rows does.
    QCOMPARE(ImageModule(2), PanelModule(2));
    QCOMPARE(Row(0), QString::fromUtf8("m2i0|pco0|2000|0|sepnutí|2|01010"));
    // Row 6: pulse 2000 + 6, mode 6 % 8 = 6, subsystem 2 + 4 * 6 = 26, and bit 6 is set in 0x5A to
    // 0x5E, hence five ones.
    QCOMPARE(Row(6), QString::fromUtf8("m2i6|pco6|2006|6|akt/deakt impulsem|26|11111"));
    QCOMPARE(Row(7), QString::fromUtf8("m2i7|pco7|2007|7||30|00000"));  // mode 7 has no item
    QCOMPARE(Row(15), QString::fromUtf8("m2i15|pco15|2015|15||62|11111"));
    f->Click(kPage, kRest);
    QCOMPARE(f->Text(kPage, kText + 4), QStringLiteral("klid 4"));
  }

  // A write sends what the rows show, the hidden bytes as the panel sent them.
  void writeSendsRows() {
    LoadPanel();
    SelectModule(5);
    f->Click(kPage, kReadButton);
    f->ClearRequests();
    // Longer than the field on purpose: 64 bytes hold 63 characters and the zero, and the PCO
    // field of 16 bytes holds 15 and the zero.
    f->SetText(kPage, kText + 4, QString(70, 'a'));
    f->SetText(kPage, kPco + 4, QString(20, 'p'));
    // The keys that would leave no number of 16 bits are refused; an edit
    // left empty shows the 0 it stores.
    QCOMPARE(f->TypeAndLeave(kPage, kPulse + 4, "70000"), QStringLiteral("7000"));
    QCOMPARE(f->TypeAndLeave(kPage, kDelay + 4, "-1"), QStringLiteral("1"));
    QCOMPARE(f->TypeAndLeave(kPage, kDelay + 5, ""), QStringLiteral("0"));
    f->Choose(kPage, kMode + 4, 3);
    f->Choose(kPage, kSubsystem + 4, 64);
    f->Tick(kPage, kFlagIds[1] + 4, true);
    f->Tick(kPage, kFlagIds[0] + 4, false);
    f->Click(kPage, kWriteButton);

    // Starts from the panel's own bytes, so whatever is not replaced below must come back exactly
    // as it was read.
    QByteArray expected = PanelModule(5);
    Put(expected, 64 * 4, QByteArray(63, 'a') + '\0');
    Put(expected, 2154 + 16 * 4, QByteArray(15, 'p') + '\0');
    // 7000 = 0x1B58, low byte first, at 2048 + 2 * 4. The explicit length matters in the next
    // value, where a zero byte would otherwise end the literal early.
    Put(expected, 2048 + 8, QByteArray("\x58\x1B", 2));
    Put(expected, 2080 + 8, QByteArray("\x01\x00", 2));
    Put(expected, 2080 + 10, QByteArray(2, '\0'));
    expected[2112 + 4] = 3;
    expected[2128 + 4] = 64;
    // These rows were not edited. Storing turns an empty selection into 255, so the panel's 7 is
    // replaced by the write.
    expected[2112 + 7] = char(255);  // mode 7 was shown without a selection
    expected[2112 + 15] = char(255);
    // Module 5, row 15: (5 + 4 * 15) % 66 = 65, the only row of this module without a subsystem
    // item.
    expected[2128 + 15] = char(255);  // subsystem 65 likewise
    // Bit 4 is row 4: 0x5A becomes 0x4A, and the other rows' bits in the mask stay.
    expected[2144] = char(expected[2144] & ~0x10);
    expected[2146] = char(expected[2146] | 0x10);
    QCOMPARE(Plan(f->Requests()), ModulePlan('w', 5));
    // Compared as hex so that a mismatch prints readable bytes.
    QCOMPARE(Sent(f->Requests()).toHex(' '), expected.toHex(' '));
    QCOMPARE(ImageModule(5).toHex(' '), expected.toHex(' '));
    QCOMPARE(f->sim->memory(wired::ModuleAddress(5), kSize), expected);
  }

  // An edit survives a change of module or text mode and comes back.
  void storeThenShow_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("module 2 -> 5 -> 2") << "module";
    QTest::newRow("alarm -> rest -> alarm") << "mode";
    QTest::newRow("write right after the edit") << "write";
  }
  void storeThenShow() {
    QFETCH(QString, change);
    SelectModule(2);
    f->SetText(kPage, kText + 4, "upraveno");
    f->SetText(kPage, kPco + 4, "sms");
    f->Choose(kPage, kMode + 4, 5);
    f->Tick(kPage, kFlagIds[4] + 4, true);
    // Taken before the change, as the rows are refilled in between; the last comparison needs the
    // state the user left.
    const QString row = Row(4);
    if (change == "module") {
      SelectModule(5);
      QCOMPARE(Texts(), Names(5));
      SelectModule(2);
    } else if (change == "mode") {
      f->Click(kPage, kRest);
      // 204 = 100 * 2 + 4. The alarm edit must not leak into the rest text of the same row, while
      // the PCO text exists once and stays the same in both modes.
      QCOMPARE(f->Text(kPage, kText + 4), QStringLiteral("zona 204 - navrat ke klidu "));
      QCOMPARE(f->Text(kPage, kPco + 4), QStringLiteral("sms"));
      f->Click(kPage, kAlarm);
    } else {
      f->ClearRequests();
      f->Click(kPage, kWriteButton);
      QCOMPARE(Plan(f->Requests()), ModulePlan('w', 2));
      // Row 4 begins at 64 * 4 = 256, which lies in the first chunk. Nine bytes are the eight
      // letters and the zero, so the edit reached the wire without a module change first.
      QCOMPARE(f->Requests()[0].payload.mid(256, 9), QByteArray("upraveno\0", 9));
    }
    QCOMPARE(Row(4), row);
    QCOMPARE(ImageModule(2).mid(256, 9), QByteArray("upraveno\0", 9));
    QCOMPARE(int(ImageModule(2)[2112 + 4]), 5);
  }

  // Text typed over an editable combo box: an item with exactly that text
  // counts as selected, any other text as no selection (255).
  void typedComboText_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("subsystem");
    QTest::addColumn<int>("modeByte");
    QTest::addColumn<int>("subsystemByte");
    QTest::newRow("texts of no item") << "xyz" << "99" << 255 << 255;
    QTest::newRow("texts of other items") << "aktivace" << QString::fromUtf8("všechny") << 3 << 64;
    QTest::newRow("emptied") << "" << "" << 255 << 255;
    // The comparison is exact: one blank more and "aktivace" no longer counts as item 3. The
    // subsystem text "7" does match, as the items' texts are their numbers up to 63.
    QTest::newRow("item text with a blank more") << "aktivace " << "7" << 255 << 7;
  }
  void typedComboText() {
    QFETCH(QString, mode);
    QFETCH(QString, subsystem);
    QFETCH(int, modeByte);
    QFETCH(int, subsystemByte);
    f->SetText(kPage, kMode + 6, mode);
    f->SetText(kPage, kSubsystem + 6, subsystem);
    // Leaving module 0 is what stores the typed texts; until then they exist only in the boxes.
    SelectModule(1);
    // Module 1 has the items 0 that the typed texts replaced: they show again.
    QCOMPARE(Combo(kMode + 6)->currentText(), QString::fromUtf8("sepnutí"));
    QCOMPARE(Combo(kSubsystem + 6)->currentText(), QStringLiteral("0"));
    // The cast to uint8_t is needed because char may be signed, and 255 would then compare as -1.
    QCOMPARE(int(uint8_t(ImageModule(0)[2112 + 6])), modeByte);
    QCOMPARE(int(uint8_t(ImageModule(0)[2128 + 6])), subsystemByte);
    SelectModule(0);
    // 255 comes back as no selection, index -1; a byte that names an item selects that item again.
    QCOMPARE(Combo(kMode + 6)->currentIndex(), modeByte == 255 ? -1 : modeByte);
    QCOMPARE(Combo(kSubsystem + 6)->currentIndex(), subsystemByte == 255 ? -1 : subsystemByte);
  }

  // Settings file: a save takes the edits of the shown module, a load shows
  // module 0 with the current text mode.
  void settingsFileSteps() {
    SelectModule(5);
    f->Click(kPage, kRest);
    f->SetText(kPage, kText + 1, "klid upraven");
    // Stores the rows without moving the selector, so the user stays on module 5 while the file is
    // saved.
    Page()->StoreForSettingsFile();
    QCOMPARE(Combo(kSelector)->currentIndex(), 5);
    // Row 1 of the rest table lies at 1024 + 64, and 13 bytes are the twelve characters and the
    // zero.
    QCOMPARE(ImageModule(5).mid(1024 + 64, 13), QByteArray("klid upraven\0", 13));
    Page()->ShowAfterSettingsLoad();
    QCOMPARE(Combo(kSelector)->currentIndex(), 0);
    // shownPart names the module the rows belong to. It has to move together with the selector, or
    // the next store would write these rows into the wrong module.
    QCOMPARE(Page()->shownPart(), 0);
    QCOMPARE(Texts(), Names(0, " - navrat ke klidu "));
  }

  // A text-mode click on the button already checked does nothing.
  void checkedModeClickedAgain() {
    f->SetText(kPage, kText, "nestored");
    f->Click(kPage, kAlarm);
    QCOMPARE(f->Text(kPage, kText), QStringLiteral("nestored"));
    // The edit is neither stored nor overwritten: the image keeps the old name while the box keeps
    // the new text.
    QCOMPARE(ImageModule(0).left(7), QByteArray("zona 0\0", 7));
  }

  void readAll() {
    LoadPanel();
    // A module other than 0 is selected first, so the return to module 0 after the walk can be
    // seen.
    SelectModule(7);
    f->ClearRequests();
    f->Click(kPage, kReadAll);
    QCOMPARE(Plan(f->Requests()), AllPlan('r'));
    QCOMPARE(f->Status(), kRead);
    for (int m = 0; m < wired::kModules; ++m) QCOMPARE(ImageModule(m), PanelModule(m));
    QCOMPARE(Combo(kSelector)->currentIndex(), 0);
    QCOMPARE(Page()->shownPart(), 0);
    QCOMPARE(f->Text(kPage, kText + 3), QStringLiteral("m0i3"));
    // The next change stores into module 0, not into module 7.
    f->SetText(kPage, kText + 3, "po cteni");
    // The change of module triggers the store; 192 = 64 * 3 is the text of row 3.
    SelectModule(1);
    QCOMPARE(ImageModule(0).mid(192, 9), QByteArray("po cteni\0", 9));
    QCOMPARE(ImageModule(7), PanelModule(7));
  }

  // A module that does not arrive keeps its image; the walk goes on.
  void readAllWithFailedModule_data() { AddReadFaultRows(3); }
  void readAllWithFailedModule() {
    QFETCH(SimFaults, fault);
    QFETCH(QString, status);
    f->FastTicks();
    LoadPanel();
    const QByteArray before = ImageModule(3);
    // Counted from zero over the requests that follow: 5 * 3 + 2 = 17, so 17 requests pass
    // untouched first.
    FaultAt(*f, 5 * 3 + 2, fault);  // third chunk of module 3
    f->Click(kPage, kReadAll);
    // The plan is complete and holds no repeats: a failed read chunk is not sent again, and the
    // rest of its module is still asked for.
    QCOMPARE(Plan(f->Requests()), AllPlan('r'));
    QCOMPARE(f->Status(), status);
    // All or nothing: two chunks of module 3 had already arrived when the fault hit, and yet not
    // one byte of its image may change.
    QCOMPARE(ImageModule(3), before);
    QCOMPARE(ImageModule(2), PanelModule(2));
    QCOMPARE(ImageModule(4), PanelModule(4));
    QCOMPARE(ImageModule(16), PanelModule(16));
    QCOMPARE(Combo(kSelector)->currentIndex(), 0);
    QCOMPARE(f->Text(kPage, kText), QStringLiteral("m0i0"));
  }

  void writeAll() {
    SelectModule(9);
    // Still only in the row when the button is clicked, so the walk has to store the shown module
    // before it sends anything.
    f->SetText(kPage, kText + 1, "zmena");
    f->ClearRequests();
    f->Click(kPage, kWriteAll);
    QCOMPARE(Plan(f->Requests()), AllPlan('w'));
    QCOMPARE(f->Status(), kSaved);
    for (int m = 0; m < wired::kModules; ++m) {
      // Takes the five requests from 5 * m on, for module 9 those numbered 45 to 49, and joins
      // their payloads for comparison with the image.
      QCOMPARE(Sent(f->Requests(), 5 * m, 5), ImageModule(m));
      QCOMPARE(f->sim->memory(wired::ModuleAddress(m), kSize), ImageModule(m));
    }
    QCOMPARE(ImageModule(9).mid(64, 6), QByteArray("zmena\0", 6));
    QCOMPARE(Combo(kSelector)->currentIndex(), 0);
    QCOMPARE(Texts(), Names(0));
  }

  // A chunk that gets no answer after three resends ends the whole walk.
  void writeAllGivesUp() {
    f->FastTicks();
    // Request 11 is the second chunk of module 2. Four silent answers use up the first send and
    // its three resends.
    FaultAt(*f, 5 * 2 + 1, Silence(4));
    f->Click(kPage, kWriteAll);
    QStringList plan = ModulePlan('w', 0) + ModulePlan('w', 1) + ModulePlan('w', 2).mid(0, 1);
    // 5 + 5 + 1 requests pass and the silent chunk follows four times, 15 in all; modules 3 to 16
    // are never sent.
    plan << QStringList(4, ModulePlan('w', 2)[1]);
    QCOMPARE(Plan(f->Requests()), plan);
    QCOMPARE(FinalWord(f->Status()), kSaveError);
    QCOMPARE(Combo(kSelector)->currentIndex(), 0);
  }

  void failedReadKeepsData_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QString>("status");
    QTest::newRow("silence on the first chunk") << Silence(1) << 0 << kReadError;
    QTest::newRow("silence on the last chunk") << Silence(1) << 4 << kReadError;
    QTest::newRow("short answer") << Short(1) << 2 << kReadError;
    QTest::newRow("wrong password") << WrongPassword() << 1 << kWrongPassword;
  }
  void failedReadKeepsData() {
    QFETCH(SimFaults, fault);
    QFETCH(int, chunk);
    QFETCH(QString, status);
    f->FastTicks();
    f->sim->SetMemory(wired::ModuleAddress(0), PanelModule(0));
    // An edit not yet stored. Clicking read must not store it, and a read that fails must not wipe
    // it from the row either.
    f->SetText(kPage, kText + 2, "neulozeno");
    const QString row = Row(2);
    const QByteArray before = ImageModule(0);
    FaultAt(*f, chunk, fault);
    f->Click(kPage, kReadButton);
    // All five chunks are requested whichever one fails, and none twice. One silence is enough to
    // fail a read, while a write resends.
    QCOMPARE(Plan(f->Requests()), ModulePlan('r', 0));
    QCOMPARE(f->Status(), status);
    QCOMPARE(ImageModule(0), before);
    QCOMPARE(Row(2), row);
  }

  void writeFailures_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("status");
    // Request counts: five chunks plus one or three resends give 6 and 8. Giving up takes two good
    // chunks and four sends of the third, and a wrong password costs no resend, so it stays at 5.
    QTest::newRow("answered at the second try") << Silence(1) << 6 << kSaved;
    QTest::newRow("answered at the fourth try") << Silence(3) << 8 << kSaved;
    QTest::newRow("given up after three resends") << Silence(4) << 4 + 2 << kSaveError;
    QTest::newRow("wrong password goes on") << WrongPassword() << 5 << kWrongPassword;
  }
  void writeFailures() {
    QFETCH(SimFaults, fault);
    QFETCH(int, requests);
    QFETCH(QString, status);
    f->FastTicks();
    FaultAt(*f, 2, fault);  // third chunk
    f->Click(kPage, kWriteButton);
    const QStringList plan = Plan(f->Requests());
    QCOMPARE(plan.size(), requests);
    QCOMPARE(plan.mid(0, 3), ModulePlan('w', 0).mid(0, 3));
    // The condition lets the loop run for the given-up row only; the other rows are covered by the
    // count and the last request.
    for (int k = 3; k < requests && status != kSaved && status != kWrongPassword; ++k)
      QCOMPARE(plan[k], ModulePlan('w', 0)[2]);  // only resends after the third chunk
    QCOMPARE(plan.last(), status == kSaveError ? ModulePlan('w', 0)[2] : ModulePlan('w', 0)[4]);
    QCOMPARE(FinalWord(f->Status()), status);
  }

  void walkShowsOneProgressBar() {
    ProgressSeen progress(*f);
    QVERIFY(progress.bar);
    f->Click(kPage, kReadAll);
    // A single maximum of 85 = 17 * 5 means that the bar is set up once for the whole walk and not
    // again for each module.
    QCOMPARE(progress.maxima, QList<int>{85});
    QCOMPARE(progress.lastValue, 85);
    QVERIFY(!progress.bar->isVisible());
  }

  // Stop during the walk: no further chunk goes out, the text says so.
  void stopEndsWalk() {
    StatusTexts status(*f);
    int transfers = 0;
    // The transfer text appears once per module, so the third one marks the start of module 2.
    // Stopping there leaves exactly the ten requests of modules 0 and 1.
    status.onText = [&](const QString& t) {
      if (t == kTransfer && ++transfers == 3) f->dlg->RequestStop();
    };
    f->Click(kPage, kReadAll);
    QCOMPARE(Plan(f->Requests()), ModulePlan('r', 0) + ModulePlan('r', 1));
    QCOMPARE(f->Status(), QString::fromUtf8("přenos přerušen"));
    QCOMPARE(Combo(kSelector)->currentIndex(), 0);
    // The button has to be usable again after a stopped walk, not only after a finished one.
    QVERIFY(f->Ctl<QPushButton>(kPage, kReadAll)->isEnabled());
  }

  // Compares nothing; it reads a module first so that the picture shows filled rows.
  void screenshot() {
    LoadPanel();
    SelectModule(2);
    f->Click(kPage, kReadButton);
    Screenshot(*f, QStringLiteral("cvstupy.png"));
  }
};

// The test class carries Q_OBJECT inside a .cpp file, so the moc output must be included below;
// without it the class has no meta-object and the slots cannot be found.
QTEST_MAIN(TestPageCVstupy)
#include "tst_page_cvstupy.moc"
