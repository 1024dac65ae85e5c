// Wireless inputs page against the simulated panel: the chunks each command
// sends, what a read shows and keeps, what the rows store, store-then-show
// across group changes, the received detector code, and how failed reads
// and writes end.
#include <QComboBox>
#include <QtTest>

#include "pagefaults.h"
#include "pages/cbezdrat.h"
#include "panel/wirelessblock.h"

using namespace pagetest;

namespace {

constexpr int kPage = CBrentaDlg::kWirelessPage;
// Each of these is the id of row 0; row i of the column has the id plus i, for i from 0 to 15.
constexpr int kName = 1320, kPco = 1510, kDelay = 1336, kMode = 1352, kSubsystem = 1368, kCode = 1384;
// Four check box columns in the order of the masks at 1216, 1218, 1220 and 1222 of a group. The
// ids are not evenly spaced, so they are listed and only the row is added.
constexpr int kFlagIds[4] = {1406, 1422, 1439, 1703};
constexpr int kSelector = 1438, kReceived = 1461;
constexpr int kReadAll = 1460, kWriteAll = 1459, kReadButton = 1458, kWriteButton = 1457;
constexpr int kSize = wireless::kGroupSize;

QStringList GroupPlan(char op, int g) { return ChunkRequests(op, wireless::GroupAddress(g), kSize); }

QStringList AllPlan(char op) {
  QStringList out;
  for (int g = 0; g < wireless::kGroups; ++g) out << GroupPlan(op, g);
  return out;
}

// The bytes are copied out of the image, so a result taken before a click stays as a snapshot to
// compare with afterwards.
QByteArray ImageGroup(int g) {
  return QByteArray(reinterpret_cast<const char*>(Images().wireless + kSize * g), kSize);
}

// A group as the panel holds it: names "g<g>r<i>", PCO texts "pco<i>",
// delay 100·g + i, mode i % 5 (4 has no item), subsystem (g + 4·i) % 66
// (65 has no item), code 0x5A00000000 + 16·g + i, masks with a pattern, and
// a pattern in every other byte.
QByteArray PanelGroup(int g) {
  QByteArray b(kSize, '\0');
  // Fills every byte first; the fields below overwrite their own places. Bytes that no field
  // covers, and those behind a text's end, keep a value that a read or write must carry along
  // unchanged.
  for (int i = 0; i < kSize; ++i) b[i] = char(i * 11 + g);
  for (int i = 0; i < 16; ++i) {
    Put(b, 64 * i, "g" + QByteArray::number(g) + "r" + QByteArray::number(i) + '\0');
    Put(b, 1226 + 16 * i, "pco" + QByteArray::number(i) + '\0');
    const int delay = 100 * g + i;
    // Low byte first: row 3 of group 2 has delay 203, stored as CB 00.
    Put(b, 1024 + 2 * i, QByteArray(1, char(delay)) + char(delay >> 8));
    b[1056 + i] = char(i % 5);
    b[1072 + i] = char((g + 4 * i) % 66);
    const uint64_t code = 0x5A00000000ull + 16 * g + i;
    for (int k = 0; k < 8; ++k) b[1088 + 8 * i + k] = char(code >> (8 * k));
  }
  // Mask f has rows f to f + 3 in its low byte and one row of the upper eight in its high byte,
  // row 15 - g. In group 1 that gives row 0 only the first flag, row 3 all four, row 6 only the
  // last, and row 14 all four through 0x40.
  for (int f = 0; f < 4; ++f) Put(b, 1216 + 2 * f, QByteArray(1, char(0x0F << f)) + char(0x80 >> g));
  return b;
}

}  // namespace

// Each test gets its own fixture, and the comparisons run over three places that must agree: the
// controls, the group's bytes in Images().wireless and the memory of the simulated panel. Most
// edits reach the image only when the page stores the shown group, on a group change, a write or a
// settings save.
class TestPageCBezdrat : public QObject {
  Q_OBJECT

  std::unique_ptr<PageFixture> f;

  CBezdrat* Page() { return static_cast<CBezdrat*>(f->Page(kPage)); }
  QComboBox* Combo(int id) { return f->Ctl<QComboBox>(kPage, id); }
  QCheckBox* Box(int id) { return f->Ctl<QCheckBox>(kPage, id); }
  QLineEdit* EditCtl(int id) { return f->Ctl<QLineEdit>(kPage, id); }
  void SelectGroup(int g) { f->Choose(kPage, kSelector, g); }

  // Row i as one line: name|pco|delay|mode|subsystem|code|flags.
  QString Row(int i) {
    QString flags;
    for (int id : kFlagIds) flags += Box(id + i)->isChecked() ? '1' : '0';
    return QStringList{f->Text(kPage, kName + i), f->Text(kPage, kPco + i), f->Text(kPage, kDelay + i),
                       Combo(kMode + i)->currentText(), Combo(kSubsystem + i)->currentText(),
                       f->Text(kPage, kCode + i), flags}
        .join('|');
  }
  QStringList Names() {
    QStringList out;
    for (int i = 0; i < 16; ++i) out << f->Text(kPage, kName + i);
    return out;
  }
  // The default names count through all groups: group 3 starts at zona20048 and ends at zona20063.
  static QStringList Defaults(int g) {
    QStringList out;
    for (int i = 0; i < 16; ++i) out << QStringLiteral("zona%1").arg(20000 + 16 * g + i);
    return out;
  }
  // Changes only the simulated panel. The image keeps its earlier bytes until a read succeeds,
  // which the tests of failed reads depend on.
  void LoadPanel() {
    for (int g = 0; g < wireless::kGroups; ++g) f->sim->SetMemory(wireless::GroupAddress(g), PanelGroup(g));
  }

 private slots:
  // Qt Test calls init before every test function and again for every data row, so no row sees the
  // edits or requests of another.
  void init() {
    f = std::make_unique<PageFixture>();
    QVERIFY(f->ShowPage(kPage));
  }
  void cleanup() { f.reset(); }

  void startState() {
    QCOMPARE(Page()->caption(), QString::fromUtf8("bezdrátové vstupy"));
    QCOMPARE(Names(), Defaults(0));
    // A cleared code is still shown with nine hex digits, while a code that needs ten is shown
    // whole, as in 0x5a00000010.
    QCOMPARE(Row(0), QString::fromUtf8("zona20000|x|0|poplach|0|0x000000000|0000"));
    QCOMPARE(Combo(kMode)->count(), 4);
    QCOMPARE(Combo(kSubsystem)->itemText(64), QString::fromUtf8("všechny pods."));
    QVERIFY(!Combo(kSelector)->isEditable());
    QCOMPARE(Combo(kSelector)->itemText(0), QStringLiteral(" 0 - 15"));
    QCOMPARE(Combo(kSelector)->itemText(3), QStringLiteral("48 - 63"));
    // The defaults of a group that was not shown yet must also appear, not just those of the group
    // the page opens with.
    SelectGroup(3);
    QCOMPARE(Names(), Defaults(3));
    QCOMPARE(f->Text(kPage, kPco + 15), QStringLiteral("x"));
  }

  void groupPlan_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("button");
    QTest::addColumn<char>("op");
    for (int g = 0; g < 4; ++g) {
      QTest::addRow("read group %d", g) << g << kReadButton << 'r';
      QTest::addRow("write group %d", g) << g << kWriteButton << 'w';
    }
  }
  void groupPlan() {
    QFETCH(int, group);
    QFETCH(int, button);
    QFETCH(char, op);
    SelectGroup(group);
    // Drops what was logged before the click, so the plan below holds the button's requests alone.
    f->ClearRequests();
    f->Click(kPage, button);
    QCOMPARE(Plan(f->Requests()), GroupPlan(op, group));
    QCOMPARE(f->Status(), op == 'r' ? kRead : kSaved);
    // The payloads of the three chunks, put together, must be the whole group as the image holds
    // it after the write.
    if (op == 'w') QCOMPARE(Sent(f->Requests(), 0, 3), ImageGroup(group));
  }

  void readShowsGroup() {
    LoadPanel();
    SelectGroup(1);
    // Has to exist before the click, or the texts shown during the transfer would be missed.
    StatusTexts status(*f);
    f->Click(kPage, kReadButton);
    // The running chunk number alternates with the result word, and the result word comes last;
    // three chunks make up a group.
    QCOMPARE(status.texts, (QStringList{kTransfer, kRead, "1", kRead, "2", kRead, "3", kRead}));
    QCOMPARE(ImageGroup(1), PanelGroup(1));
    // Row 0 of group 1: delay 100 · 1 + 0, mode 0, subsystem (1 + 0) % 66 = 1, code ending in 16 ·
    // 1 + 0 = 0x10, and bit 0 set only in the first mask, 0x0F.
    QCOMPARE(Row(0), QString::fromUtf8("g1r0|pco0|100|poplach|1|0x5a00000010|1000"));
    QCOMPARE(Row(3), QString::fromUtf8("g1r3|pco3|103|změna aktivace|13|0x5a00000013|1111"));
    QCOMPARE(Row(4), QString::fromUtf8("g1r4|pco4|104||17|0x5a00000014|0111"));  // mode 4 has no item
    QCOMPARE(Row(14), QString::fromUtf8("g1r14|pco14|114||57|0x5a0000001e|1111"));  // bit 14: 0x40 of the high bytes
    QCOMPARE(Row(15), QString::fromUtf8("g1r15|pco15|115|poplach|61|0x5a0000001f|0000"));
    // Mode 6 % 5 = 1 and subsystem 1 + 24 = 25. Of the low mask bytes 0F, 1E, 3C and 78 only the
    // last has bit 6.
    QCOMPARE(Row(6), QString::fromUtf8("g1r6|pco6|106|aktivace|25|0x5a00000016|0001"));
  }

  void writeSendsRows() {
    LoadPanel();
    SelectGroup(2);
    // Reading first fills the image with the pattern, so the write also proves that bytes without
    // a control go back to the panel as they came.
    f->Click(kPage, kReadButton);
    f->ClearRequests();
    // Longer than the 64 bytes of a name and, below, the 16 of a PCO text; the stored texts must
    // be cut to 63 and 15 characters to leave room for the closing zero.
    f->SetText(kPage, kName + 1, QString(70, 'n'));
    f->SetText(kPage, kPco + 1, QString(20, 'p'));
    // The keys that would leave no number of 16 bits are refused: letters
    // leave the panel's number as it was.
    QCOMPARE(f->TypeAndLeave(kPage, kDelay + 1, "70000"), QStringLiteral("7000"));
    QCOMPARE(f->TypeAndLeave(kPage, kDelay + 2, "-1"), QStringLiteral("1"));
    QCOMPARE(f->TypeAndLeave(kPage, kDelay + 3, "abc"), QStringLiteral("203"));
    // A code may be typed in hex or in decimal, and an empty edit stands for zero; rows 1, 2 and 3
    // try one each.
    f->SetText(kPage, kCode + 1, "0x1A2B");
    f->SetText(kPage, kCode + 2, "123");
    f->SetText(kPage, kCode + 3, "");
    f->Choose(kPage, kMode + 1, 2);
    f->Choose(kPage, kSubsystem + 1, 64);
    f->Tick(kPage, kFlagIds[3] + 1, true);
    f->Click(kPage, kWriteButton);

    QByteArray expected = PanelGroup(2);
    Put(expected, 64, QByteArray(63, 'n') + '\0');
    Put(expected, 1226 + 16, QByteArray(15, 'p') + '\0');
    // Delays of rows 1 and 2: 7000 is 0x1B58, so 58 1B, then 01 00. The length is given because
    // the literal contains a zero byte.
    Put(expected, 1024 + 2, QByteArray("\x58\x1B\x01\x00", 4));
    // Eight bytes a code, lowest first: 0x1A2B, then decimal 123 as 7B, then the empty edit as
    // zeros.
    Put(expected, 1088 + 8, QByteArray::fromHex("2b1a000000000000" "7b00000000000000" "0000000000000000"));
    expected[1056 + 1] = 2;
    expected[1072 + 1] = 64;
    // No selection is index -1, which becomes 255 in one byte; rows 4, 9 and 14 are those with i %
    // 5 = 4. Group 2's subsystems run from 2 to 62, all with an item, so they go back unchanged.
    for (int i : {4, 9, 14}) expected[1056 + i] = char(255);  // mode 4 was shown without a selection
    // The low byte of the fourth mask, 1216 + 2 · 3; row 1 is bit 1, which turns 0x78 into 0x7A.
    expected[1222] = char(expected[1222] | 0x02);
    QCOMPARE(Plan(f->Requests()), GroupPlan('w', 2));
    QCOMPARE(Sent(f->Requests(), 0, 3).toHex(' '), expected.toHex(' '));
    QCOMPARE(ImageGroup(2).toHex(' '), expected.toHex(' '));
    QCOMPARE(f->sim->memory(wireless::GroupAddress(2), kSize), expected);
    QCOMPARE(f->Status(), kSaved);
  }

  // Wireless input 21 is row 5 of group 1: its 24h box is bit 5 at 0x1B5D0 + 1218.
  void input21TwentyFourHours() {
    SelectGroup(1);
    f->Tick(kPage, kFlagIds[1] + 5, true);
    f->ClearRequests();
    f->Click(kPage, kWriteButton);
    QCOMPARE(f->sim->memory(0x1B5D0 + 1218, 2), QByteArray("\x20\x00", 2));
    // The eight bytes are all four masks, so a tick that landed in a neighbouring mask would show.
    QCOMPARE(ImageGroup(1).mid(1216, 8), QByteArray("\x00\x00\x20\x00\x00\x00\x00\x00", 8));
  }

  void storeThenShow_data() {
    QTest::addColumn<bool>("write");
    QTest::newRow("group 0 -> 2 -> 0") << false;
    QTest::newRow("write right after the edit") << true;
  }
  void storeThenShow() {
    QFETCH(bool, write);
    f->SetText(kPage, kName + 3, "upraveno");
    f->SetText(kPage, kCode + 3, "0x5a6b7c8d9e");
    f->Choose(kPage, kSubsystem + 3, 9);
    f->Tick(kPage, kFlagIds[2] + 3, true);
    if (write) {
      f->ClearRequests();
      f->Click(kPage, kWriteButton);
      // The first chunk starts at the group's own start, so row 3's name is at 64 · 3 = 192. The
      // edit must be stored before the chunk is built.
      QCOMPARE(f->Requests()[0].payload.mid(192, 9), QByteArray("upraveno\0", 9));
    } else {
      // Leaving group 0 has to store its rows before group 2 is shown; coming back shows them from
      // the image.
      SelectGroup(2);
      QCOMPARE(Names(), Defaults(2));
      SelectGroup(0);
    }
    QCOMPARE(Row(3), QStringLiteral("upraveno|x|0|poplach|9|0x5a6b7c8d9e|0010"));
    QCOMPARE(ImageGroup(0).mid(1088 + 24, 8), QByteArray::fromHex("9e8d7c6b5a000000"));
  }

  // Settings file: a save takes the edits of the shown group, a load shows
  // the selected group again from the image.
  void settingsFileSteps() {
    SelectGroup(2);
    f->SetText(kPage, kName + 1, "ulozit");
    Page()->StoreForSettingsFile();
    QCOMPARE(ImageGroup(2).mid(64, 7), QByteArray("ulozit\0", 7));
    // Typed after the store and so held only by the control. The load must show the image without
    // storing this text first, or "ulozit" would be lost.
    f->SetText(kPage, kName + 1, "neulozeno");
    Page()->ShowAfterSettingsLoad();
    QCOMPARE(Combo(kSelector)->currentIndex(), 2);
    QCOMPARE(f->Text(kPage, kName + 1), QStringLiteral("ulozit"));
  }

  void readAll() {
    LoadPanel();
    SelectGroup(2);
    f->ClearRequests();
    f->Click(kPage, kReadAll);
    QCOMPARE(Plan(f->Requests()), AllPlan('r'));
    QCOMPARE(f->Status(), kRead);
    for (int g = 0; g < 4; ++g) QCOMPARE(ImageGroup(g), PanelGroup(g));
    QCOMPARE(Combo(kSelector)->currentText(), QStringLiteral(" 0 - 15"));
    QCOMPARE(f->Text(kPage, kName), QStringLiteral("g0r0"));
    // The read moved the selector from group 2 to group 0, so this edit belongs to group 0. If the
    // page still took group 2 for the shown one, the next group change would store the row there
    // and spoil the last comparison.
    f->SetText(kPage, kName + 2, "po cteni");
    SelectGroup(1);
    QCOMPARE(ImageGroup(0).mid(128, 9), QByteArray("po cteni\0", 9));
    QCOMPARE(ImageGroup(2), PanelGroup(2));
  }

  void readAllWithFailedGroup_data() { AddReadFaultRows(5); }
  void readAllWithFailedGroup() {
    QFETCH(SimFaults, fault);
    QFETCH(QString, status);
    f->FastTicks();
    LoadPanel();
    const QByteArray before = ImageGroup(2);
    FaultAt(*f, 3 * 2 + 2, fault);  // last chunk of group 2
    f->Click(kPage, kReadAll);
    // No chunk is read twice, and group 3 is still requested after the failure in group 2.
    QCOMPARE(Plan(f->Requests()), AllPlan('r'));
    QCOMPARE(f->Status(), status);
    // Two of the group's three chunks arrived, yet none of them may enter the image: a group is
    // taken over whole or not at all.
    QCOMPARE(ImageGroup(2), before);
    QCOMPARE(ImageGroup(3), PanelGroup(3));
    QCOMPARE(Combo(kSelector)->currentIndex(), 0);
  }

  void writeAll() {
    SelectGroup(3);
    // Edited in the shown group and not stored by hand: the write has to store it before it walks
    // through the groups and returns to group 0.
    f->SetText(kPage, kName, "zmena");
    f->ClearRequests();
    f->Click(kPage, kWriteAll);
    QCOMPARE(Plan(f->Requests()), AllPlan('w'));
    QCOMPARE(f->Status(), kSaved);
    for (int g = 0; g < 4; ++g) {
      QCOMPARE(Sent(f->Requests(), 3 * g, 3), ImageGroup(g));
      QCOMPARE(f->sim->memory(wireless::GroupAddress(g), kSize), ImageGroup(g));
    }
    QCOMPARE(ImageGroup(3).left(6), QByteArray("zmena\0", 6));
    QCOMPARE(Combo(kSelector)->currentIndex(), 0);
    QCOMPARE(Names(), Defaults(0));
  }

  void writeAllGivesUp() {
    f->FastTicks();
    FaultAt(*f, 3 + 2, Silence(4));
    f->Click(kPage, kWriteAll);
    // Group 0 takes three requests, group 1 two, and its silent last chunk is sent once and then
    // three times more: 9 in all. Groups 2 and 3 are not sent.
    QCOMPARE(Plan(f->Requests()), GroupPlan('w', 0) + GroupPlan('w', 1).mid(0, 2) + QStringList(4, GroupPlan('w', 1)[2]));
    QCOMPARE(FinalWord(f->Status()), kSaveError);
  }

  void failedReadKeepsData_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QString>("status");
    QTest::newRow("silence on the first chunk") << Silence(1) << 0 << kReadError;
    QTest::newRow("short last chunk") << Short(1) << 2 << kReadError;
    QTest::newRow("wrong password") << WrongPassword() << 1 << kWrongPassword;
  }
  void failedReadKeepsData() {
    QFETCH(SimFaults, fault);
    QFETCH(int, chunk);
    QFETCH(QString, status);
    f->FastTicks();
    LoadPanel();
    // An edit that is not stored yet must survive the failed read in the control, while the image
    // stays as it was.
    f->SetText(kPage, kName + 2, "neulozeno");
    const QString row = Row(2);
    const QByteArray before = ImageGroup(0);
    FaultAt(*f, chunk, fault);
    f->Click(kPage, kReadButton);
    QCOMPARE(Plan(f->Requests()), GroupPlan('r', 0));
    QCOMPARE(f->Status(), status);
    QCOMPARE(ImageGroup(0), before);
    QCOMPARE(Row(2), row);
  }

  void writeFailures_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("status");
    // The count is the three chunks of the group plus one request for each silent answer, as long
    // as one of the four tries is answered.
    QTest::newRow("answered at the second try") << Silence(1) << 4 << kSaved;
    QTest::newRow("answered at the fourth try") << Silence(3) << 6 << kSaved;
    // One request for the first chunk and four for the second; the third chunk is never sent.
    QTest::newRow("given up after three resends") << Silence(4) << 5 << kSaveError;
    QTest::newRow("wrong password goes on") << WrongPassword() << 3 << kWrongPassword;
  }
  void writeFailures() {
    QFETCH(SimFaults, fault);
    QFETCH(int, requests);
    QFETCH(QString, status);
    f->FastTicks();
    FaultAt(*f, 1, fault);  // second chunk
    f->Click(kPage, kWriteButton);
    const QStringList plan = Plan(f->Requests());
    QCOMPARE(plan.size(), requests);
    QCOMPARE(plan.first(), GroupPlan('w', 0)[0]);
    // After giving up, the silent chunk is the last one sent; in the other cases the write gets as
    // far as the third.
    QCOMPARE(plan.last(), status == kSaveError ? GroupPlan('w', 0)[1] : GroupPlan('w', 0)[2]);
    QCOMPARE(FinalWord(f->Status()), status);
  }

  // Entering a code edit takes over the received code, whatever either holds.
  void codeEditTakesReceivedCode_data() {
    QTest::addColumn<QString>("received");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("empty received code empties the edit") << "" << QByteArray(8, '\0');
    QTest::newRow("0x00ABCDEF") << "0x00ABCDEF" << QByteArray::fromHex("efcdab0000000000");
    // 4660 is 0x1234, stored low byte first as 34 12.
    QTest::newRow("decimal") << "4660" << QByteArray::fromHex("3412000000000000");
  }
  void codeEditTakesReceivedCode() {
    QFETCH(QString, received);
    QFETCH(QByteArray, stored);
    f->dlg->activateWindow();
    // An edit receives the focus only in an active window, so the test waits for it before
    // entering the edit.
    QVERIFY(QTest::qWaitForWindowActive(f->dlg.get()));
    // Starts with another code, so that an empty received code has something to replace.
    f->SetText(kPage, kCode + 7, "0x000000999");
    f->SetText(kPage, kReceived, received);
    PersonFocus(EditCtl(kCode + 7));
    QCOMPARE(f->Text(kPage, kCode + 7), received);
    QCOMPARE(f->Text(kPage, kCode + 6), QStringLiteral("0x000000000"));  // only the entered edit
    // The group change is what stores row 7 into the image, at 1088 + 8 · 7.
    SelectGroup(1);
    QCOMPARE(ImageGroup(0).mid(1088 + 56, 8), stored);
  }

  // The panel's learnt code reaches 1461 only while this page is shown.
  void learntCode_data() {
    QTest::addColumn<int>("activePage");
    QTest::addColumn<QString>("shown");
    QTest::newRow("this page active") << int(kPage) << "0x00ABCDEF";
    QTest::newRow("another page active") << int(CBrentaDlg::kOutputsPage) << "";
  }
  void learntCode() {
    QFETCH(int, activePage);
    QFETCH(QString, shown);
    f->SetText(kPage, kReceived, "");
    f->Page(activePage);
    bool arrived = false;
    // Declared after the flag and so destroyed before it, which ends the connection while the flag
    // still exists.
    QObject guard;
    connect(&f->dlg->link(), &PanelLink::learntCode, &guard, [&] { arrived = true; });
    f->sim->SendLearntCode("0x00ABCDEF");
    // Waits for the signal itself; otherwise the row that expects an empty edit could pass simply
    // because the code had not come yet.
    QTRY_VERIFY(arrived);
    QCOMPARE(EditCtl(kReceived)->text(), shown);
  }

  void walkShowsOneProgressBar() {
    ProgressSeen progress(*f);
    QVERIFY(progress.bar);
    f->Click(kPage, kWriteAll);
    // One maximum for the whole walk, 4 groups of 3 chunks, rather than a new bar of 3 for each
    // group.
    QCOMPARE(progress.maxima, QList<int>{12});
    QCOMPARE(progress.lastValue, 12);
    QVERIFY(!progress.bar->isVisible());
  }

  void screenshot() {
    LoadPanel();
    SelectGroup(1);
    f->Click(kPage, kReadButton);
    f->SetText(kPage, kReceived, "0x00ABCDEF");
    Screenshot(*f, QStringLiteral("cbezdrat.png"));
  }
};

QTEST_MAIN(TestPageCBezdrat)
#include "tst_page_cbezdrat.moc"
