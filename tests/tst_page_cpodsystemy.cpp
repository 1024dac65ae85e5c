// Subsystems page against the simulated panel: the chunks of a read and a
// write, what a read takes and shows, what a write sends (the reserved area
// included), store-then-show across group changes, and how failed reads and
// writes end.
#include <QComboBox>
#include <QtTest>

#include "pagefaults.h"
#include "pages/cpodsystemy.h"
#include "panel/subsystemblock.h"

using namespace pagetest;

namespace {

constexpr int kPage = CBrentaDlg::kSubsystemsPage;
constexpr int kName = 1200, kDelay = 1216, kActive = 1232, kStart = 1720, kEnd = 1736, kEnabled = 1752;
constexpr int kSelector = 1401, kReadButton = 1248, kWriteButton = 1249;
constexpr uint32_t kAddress = 0x19000;
constexpr int kSize = subsystems::kBlockSize;
constexpr int kReserved = subsystems::kReservedOffset;

QStringList BlockPlan(char op) { return ChunkRequests(op, kAddress, op == 'r' ? 4936 : 4872); }

QByteArray Image() { return QByteArray(reinterpret_cast<const char*>(Images().subsystems), kSize); }

// The block as the panel holds it: names "pds<n>" with a pattern behind
// their zero (name 5 fills all 64 bytes), delays 30 + n, start n:10, end
// 23:n, the mask 0x00000000AAAA5555 and activation n % 3 (0xFF for 2).
QByteArray PanelBlock() {
  QByteArray b(kSize, '\0');
  for (int i = 0; i < kSize; ++i) b[i] = char(i * 5 + 3);
  for (int n = 0; n < 64; ++n) {
    Put(b, 64 * n, "pds" + QByteArray::number(n) + '\0');
    Put(b, 0x1000 + 2 * n, QByteArray(1, char(30 + n)) + '\0');
    Put(b, 0x1080 + 2 * n, QByteArray(1, char(10)) + char(n));
    Put(b, 0x1100 + 2 * n, QByteArray(1, char(n)) + char(23));
    b[0x1308 + n] = char(n % 3 == 2 ? 0xFF : n % 3);
  }
  Put(b, 64 * 5, QByteArray(64, 'L'));
  Put(b, 0x1180, QByteArray::fromHex("5555aaaa00000000"));
  return b;
}

}  // namespace

class TestPageCPodsystemy : public QObject {
  Q_OBJECT

  std::unique_ptr<PageFixture> f;

  CPodsystemy* Page() { return static_cast<CPodsystemy*>(f->Page(kPage)); }
  QComboBox* Selector() { return f->Ctl<QComboBox>(kPage, kSelector); }
  QCheckBox* Box(int id) { return f->Ctl<QCheckBox>(kPage, id); }
  void SelectGroup(int g) { f->Choose(kPage, kSelector, g); }

  // Row r as one line: name|delay|start|end|enabled|activation.
  QString Row(int r) {
    return QStringList{f->Text(kPage, kName + r), f->Text(kPage, kDelay + r), f->Text(kPage, kStart + r),
                       f->Text(kPage, kEnd + r), Box(kEnabled + r)->isChecked() ? "1" : "0",
                       f->Text(kPage, kActive + r)}
        .join('|');
  }

 private slots:
  void init() {
    f = std::make_unique<PageFixture>();
    QVERIFY(f->ShowPage(kPage));
  }
  void cleanup() { f.reset(); }

  void startState() {
    QCOMPARE(Page()->caption(), QString::fromUtf8("podsystémy"));
    QCOMPARE(Row(0), QString::fromUtf8("podsystem0|20|00:00|00:00|0|neaktivní"));
    QCOMPARE(Row(15), QString::fromUtf8("podsystem15|20|00:00|00:00|0|neaktivní"));
    QVERIFY(!Selector()->isEditable());
    QCOMPARE(Selector()->itemText(0), QStringLiteral("pds 0  - 15"));
    QVERIFY(!f->Ctl<QLineEdit>(kPage, kActive)->isEnabled());
    SelectGroup(3);
    QCOMPARE(Row(0), QString::fromUtf8("podsystem48|20|00:00|00:00|0|neaktivní"));
    QCOMPARE(Row(15), QString::fromUtf8("podsystem63|20|00:00|00:00|0|neaktivní"));
    for (int n = 0; n < 64; ++n) QCOMPARE(Image().mid(kReserved + 6 * n, 6), QByteArray(".\0\0\0\0\0", 6));
  }

  void plan_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<char>("op");
    QTest::newRow("read: nine of 512 and 328") << kReadButton << 'r';
    QTest::newRow("write: nine of 512 and 264, up to 0x19000 + 4871") << kWriteButton << 'w';
  }
  void plan() {
    QFETCH(int, button);
    QFETCH(char, op);
    f->Click(kPage, button);
    QCOMPARE(Plan(f->Requests()), BlockPlan(op));
    QCOMPARE(f->Status(), op == 'r' ? kRead : kSaved);
  }

  void readTakesBlock() {
    f->sim->SetMemory(kAddress, PanelBlock());
    SelectGroup(1);
    const QByteArray reserved = Image().mid(kReserved, subsystems::kReservedSize);
    f->Click(kPage, kReadButton);
    QByteArray expected = PanelBlock();
    for (int n = 0; n < 64; ++n) expected[64 * n + 63] = '\0';
    Put(expected, kReserved, reserved);
    QCOMPARE(Image().toHex(' '), expected.toHex(' '));
    QCOMPARE(Selector()->currentIndex(), 1);
    QCOMPARE(Row(0), QString::fromUtf8("pds16|46|16:10|23:16|0|aktivní"));  // activation 1
    QCOMPARE(Row(1), QString::fromUtf8("pds17|47|17:10|23:17|1|aktivní"));  // 0xFF
    QCOMPARE(Row(2), QString::fromUtf8("pds18|48|18:10|23:18|0|neaktivní"));
    SelectGroup(0);
    QCOMPARE(f->Text(kPage, kName + 5), QString(63, 'L'));
  }

  // A write sends the image and, for the reserved range, the bytes the panel
  // sent last; the activation states never go out.
  void writeAfterRead() {
    f->sim->SetMemory(kAddress, PanelBlock());
    f->Click(kPage, kReadButton);
    // Another page's read fills the receive buffer with its own bytes.
    f->Click(CBrentaDlg::kWiredPage, 1130);
    f->Page(kPage);
    SelectGroup(1);
    f->SetText(kPage, kName + 3, QString(70, 'n'));
    // The last 0 would leave no number of 16 bits: refused.
    QCOMPARE(f->TypeAndLeave(kPage, kDelay + 3, "70000"), QStringLiteral("7000"));
    f->SetText(kPage, kStart + 3, "8:5");
    f->SetText(kPage, kEnd + 3, "25:99");
    f->Tick(kPage, kEnabled + 5, true);  // subsystem 21
    f->ClearRequests();
    f->Click(kPage, kWriteButton);

    QByteArray expected = PanelBlock().left(4872);
    for (int n = 0; n < 64; ++n) expected[64 * n + 63] = '\0';
    Put(expected, 64 * 19, QByteArray(63, 'n') + '\0');
    Put(expected, 0x1000 + 38, QByteArray("\x58\x1B", 2));
    Put(expected, 0x1080 + 38, QByteArray("\x05\x08", 2));
    Put(expected, 0x1100 + 38, QByteArray("\x63\x19", 2));
    Put(expected, 0x1180, QByteArray::fromHex("5555aaaa00000000"));
    expected[0x1182] = char(0xAA | 0x20);  // bit 21
    QCOMPARE(Plan(f->Requests()), BlockPlan('w'));
    QCOMPARE(Sent(f->Requests()).toHex(' '), expected.toHex(' '));
    QCOMPARE(f->sim->memory(kAddress, kSize), expected + PanelBlock().mid(4872));
  }

  // Before any read the reserved range goes out as the image holds it.
  void writeWithoutRead() {
    f->sim->SetMemory(0x1000, QByteArray(2410, '\x77'));
    f->Click(CBrentaDlg::kWiredPage, 1130);
    f->Page(kPage);
    f->ClearRequests();
    f->Click(kPage, kWriteButton);
    const QByteArray sent = Sent(f->Requests());
    QCOMPARE(sent.size(), 4872);
    QCOMPARE(sent, Image().left(4872));
    QCOMPARE(sent.mid(kReserved, 12), QByteArray(".\0\0\0\0\0.\0\0\0\0\0", 12));
    QCOMPARE(sent.mid(64 * 7, 11), QByteArray("podsystem7\0", 11));
  }

  void timeTexts_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("8:5") << "8:5" << "08:05";
    QTest::newRow("7") << "7" << "00:07";
    QTest::newRow("empty") << "" << "00:00";
    QTest::newRow(":30") << ":30" << "00:30";
    QTest::newRow("25:99") << "25:99" << "25:99";
    QTest::newRow("12:345") << "12:345" << "12:34";
  }
  void timeTexts() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    f->SetText(kPage, kStart + 9, typed);
    f->SetText(kPage, kEnd + 9, typed);
    SelectGroup(2);
    SelectGroup(0);
    QCOMPARE(f->Text(kPage, kStart + 9), shown);
    QCOMPARE(f->Text(kPage, kEnd + 9), shown);
  }

  void storeThenShow_data() {
    QTest::addColumn<bool>("write");
    QTest::newRow("group 0 -> 2 -> 0") << false;
    QTest::newRow("write right after the edit") << true;
  }
  void storeThenShow() {
    QFETCH(bool, write);
    f->SetText(kPage, kName + 3, QString::fromUtf8("garáž"));
    f->SetText(kPage, kDelay + 3, "65535");
    f->Tick(kPage, kEnabled + 3, true);
    if (write) {
      f->Click(kPage, kWriteButton);
      QCOMPARE(f->Requests()[0].payload.mid(192, 6), QByteArray("gar\xE1\x9E\0", 6));
    } else {
      SelectGroup(2);
      QCOMPARE(f->Text(kPage, kName + 3), QStringLiteral("podsystem35"));
      SelectGroup(0);
    }
    QCOMPARE(Row(3), QString::fromUtf8("garáž|65535|00:00|00:00|1|neaktivní"));
    QCOMPARE(Image().mid(0x1180, 8), QByteArray("\x08\0\0\0\0\0\0\0", 8));
  }

  // Settings file: a save keeps the group, a load shows group 0.
  void settingsFileSteps() {
    SelectGroup(2);
    f->SetText(kPage, kName, "ulozit");
    Page()->StoreToImage();
    QCOMPARE(Selector()->currentIndex(), 2);
    QCOMPARE(Image().mid(64 * 32, 7), QByteArray("ulozit\0", 7));
    Page()->LoadFromImage();
    QCOMPARE(Selector()->currentIndex(), 0);
    QCOMPARE(f->Text(kPage, kName), QStringLiteral("podsystem0"));
  }

  void failedReadKeepsData_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QString>("status");
    QTest::newRow("silence on the first chunk") << Silence(1) << 0 << kReadError;
    QTest::newRow("short last chunk") << Short(1) << 9 << kReadError;
    QTest::newRow("wrong password") << WrongPassword() << 4 << kWrongPassword;
  }
  void failedReadKeepsData() {
    QFETCH(SimFaults, fault);
    QFETCH(int, chunk);
    QFETCH(QString, status);
    f->FastTicks();
    f->sim->SetMemory(kAddress, PanelBlock());
    f->SetText(kPage, kName + 1, "neulozeno");
    const QByteArray before = Image();
    FaultAt(*f, chunk, fault);
    f->Click(kPage, kReadButton);
    QCOMPARE(Plan(f->Requests()), BlockPlan('r'));
    QCOMPARE(f->Status(), status);
    QCOMPARE(Image(), before);
    QCOMPARE(f->Text(kPage, kName + 1), QStringLiteral("neulozeno"));
    // Nothing of the failed read reaches a later write's reserved range.
    f->ClearRequests();
    f->Click(kPage, kWriteButton);
    QCOMPARE(Sent(f->Requests()).mid(kReserved, 6), QByteArray(".\0\0\0\0\0", 6));
  }

  void writeFailures_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("status");
    QTest::newRow("answered at the second try") << Silence(1) << 11 << kSaved;
    QTest::newRow("answered at the fourth try") << Silence(3) << 13 << kSaved;
    QTest::newRow("given up after three resends") << Silence(4) << 8 + 4 << kSaveError;
    QTest::newRow("wrong password goes on") << WrongPassword() << 10 << kWrongPassword;
  }
  void writeFailures() {
    QFETCH(SimFaults, fault);
    QFETCH(int, requests);
    QFETCH(QString, status);
    f->FastTicks();
    FaultAt(*f, 8, fault);  // ninth chunk
    f->Click(kPage, kWriteButton);
    const QStringList plan = Plan(f->Requests());
    QCOMPARE(plan.size(), requests);
    QCOMPARE(plan.mid(0, 9), BlockPlan('w').mid(0, 9));
    QCOMPARE(plan.last(), status == kSaveError ? BlockPlan('w')[8] : BlockPlan('w')[9]);
    QCOMPARE(FinalWord(f->Status()), status);
  }

  void progressBar() {
    ProgressSeen progress(*f);
    QVERIFY(progress.bar);
    f->Click(kPage, kReadButton);
    QCOMPARE(progress.maxima, QList<int>{10});
    QVERIFY(!progress.bar->isVisible());
  }

  void screenshot() {
    f->sim->SetMemory(kAddress, PanelBlock());
    SelectGroup(1);
    f->Click(kPage, kReadButton);
    Screenshot(*f, QStringLiteral("cpodsystemy.png"));
  }
};

QTEST_MAIN(TestPageCPodsystemy)
#include "tst_page_cpodsystemy.moc"
