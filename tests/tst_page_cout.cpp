// Outputs page against the simulated panel: the read and write requests, what
// a read shows and keeps, what a store puts into the image, and how failed
// reads and writes end.
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "pagefaults.h"
#include "pages/busylook.h"
#include "pages/cout.h"

using namespace pagetest;

namespace {

constexpr int kPage = CBrentaDlg::kOutputsPage;
constexpr int kName1 = 1147, kName2 = 1148, kTime1 = 1149, kTime2 = 1150;
constexpr int kFlagIds[] = {1151, 1153, 1252, 1314, 1404};
constexpr int kReadButton = 1155, kWriteButton = 1156;
constexpr uint32_t kAddress = 0xB000;
constexpr int kSize = 564;

QByteArray Name(const QByteArray& text) { return text + QByteArray(32 - text.size(), '\0'); }

// A panel block: names "čerpadlo" and "siréna", times 300 and 65535, masks
// 0x0001, 0x0002, 0x0003, 0xFFFC, 0x8001, and a pattern in every byte the
// page does not show.
QByteArray PanelBlock() {
  QByteArray b(kSize, '\0');
  for (int i = 0; i < kSize; ++i) b[i] = char(i * 13 + 5);
  b.replace(0, 32, Name("\xE8" "erpadlo"));
  b.replace(32, 32, Name("sir\xE9na"));
  b.replace(512, 4, QByteArray("\x2C\x01\xFF\xFF", 4));
  b.replace(544, 10, QByteArray("\x01\x00\x02\x00\x03\x00\xFC\xFF\x01\x80", 10));
  return b;
}

QByteArray Image() { return QByteArray(reinterpret_cast<const char*>(Images().outputs), kSize); }

}  // namespace

class TestPageCOut : public QObject {
  Q_OBJECT

  std::unique_ptr<PageFixture> f;

  QCheckBox* Flag(int mask, int output) { return f->Ctl<QCheckBox>(kPage, kFlagIds[mask] + output); }
  // Names, times and the ten flags as one line, to compare whole screens.
  QString Shown() {
    QString s = f->Text(kPage, kName1) + '|' + f->Text(kPage, kName2) + '|' + f->Text(kPage, kTime1) + '|' +
                f->Text(kPage, kTime2) + '|';
    for (int m = 0; m < 5; ++m)
      for (int o = 0; o < 2; ++o) s += Flag(m, o)->isChecked() ? '1' : '0';
    return s;
  }

 private slots:
  void init() {
    f = std::make_unique<PageFixture>();
    QVERIFY(f->ShowPage(kPage));
  }
  void cleanup() { f.reset(); }

  void startState() {
    QCOMPARE(f->Page(kPage)->caption(), QStringLiteral("výstupy"));
    QCOMPARE(Shown(), QStringLiteral("rele1|rele2|10|0|0000000000"));
    QCOMPARE(Flag(4, 1)->text(), QStringLiteral("přep. zvoněním "));
    QCOMPARE(f->Ctl<QPushButton>(kPage, kReadButton)->text(), QStringLiteral("načti data "));
  }

  void readShowsPanelBlock() {
    f->sim->SetMemory(kAddress, PanelBlock());
    StatusTexts status(*f);
    f->Click(kPage, kReadButton);
    QCOMPARE(Plan(f->Requests()), QStringList{"1 r 0xb000 564"});
    QVERIFY(f->Requests()[0].passwordMatched);
    QCOMPARE(status.texts, (QStringList{kTransfer, kRead}));
    QCOMPARE(Shown(), QString::fromUtf8("čerpadlo|siréna|300|65535|1001110010"));
    QCOMPARE(Image(), PanelBlock());
  }

  void writeSendsControls() {
    // Read first, so the bytes the page does not show come from the panel.
    f->sim->SetMemory(kAddress, PanelBlock());
    f->Click(kPage, kReadButton);
    f->ClearRequests();

    f->SetText(kPage, kName1, QString(40, 'N'));
    f->SetText(kPage, kName2, QString::fromUtf8("áč"));
    // The keys that would leave no number of 16 bits are refused.
    QCOMPARE(f->TypeAndLeave(kPage, kTime1, QStringLiteral("70000")), QStringLiteral("7000"));
    QCOMPARE(f->TypeAndLeave(kPage, kTime2, QStringLiteral("-1")), QStringLiteral("1"));
    PersonTick(Flag(0, 0), false);
    PersonTick(Flag(3, 1), true);
    f->Click(kPage, kWriteButton);

    QByteArray expected = PanelBlock();
    expected.replace(0, 32, QByteArray(31, 'N') + '\0');
    expected.replace(32, 3, QByteArray("\xE1\xE8\0", 3));  // "éna" of "siréna" stays behind the zero
    expected[63] = '\0';
    expected.replace(512, 4, QByteArray("\x58\x1B\x01\x00", 4));  // 7000, 1
    expected.replace(544, 10, QByteArray("\x00\x00\x02\x00\x03\x00\x02\x00\x01\x00", 10));

    QCOMPARE(Plan(f->Requests()), QStringList{"1 w 0xb000 564"});
    QCOMPARE(f->Requests()[0].payload.toHex(' '), expected.toHex(' '));
    QCOMPARE(Image().toHex(' '), expected.toHex(' '));
    QCOMPARE(f->sim->memory(kAddress, kSize), expected);
    QCOMPARE(f->Status(), kSaved);
  }

  void writeRightAfterStart() {
    f->Click(kPage, kWriteButton);
    QByteArray expected(kSize, '\0');
    expected.replace(0, 5, "rele1");
    expected.replace(32, 5, "rele2");
    expected[512] = 10;
    QCOMPARE(f->Requests().size(), 1);
    QCOMPARE(f->Requests()[0].payload.toHex(' '), expected.toHex(' '));
  }

  // A read that does not arrive whole leaves image and controls alone.
  void failedReadKeepsData_data() { AddReadFaultRows(); }

  void failedReadKeepsData() {
    QFETCH(SimFaults, fault);
    QFETCH(QString, status);

    f->FastTicks();
    f->sim->SetMemory(kAddress, PanelBlock());
    f->Click(kPage, kReadButton);
    const QString shown = Shown();
    f->sim->SetMemory(kAddress, QByteArray(kSize, '\x11'));
    FaultAt(*f, 0, fault);
    f->Click(kPage, kReadButton);
    QCOMPARE(f->Requests().size(), 2);
    QCOMPARE(f->Status(), status);
    QCOMPARE(Shown(), shown);
    QCOMPARE(Image(), PanelBlock());
  }

  void writeFailures_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("status");

    QTest::newRow("answered at the second try") << Silence(1) << 2 << kSaved;
    QTest::newRow("answered at the fourth try") << Silence(3) << 4 << kSaved;
    QTest::newRow("given up after three resends") << Silence(4) << 4 << kSaveError;
    QTest::newRow("wrong password") << WrongPassword() << 1 << kWrongPassword;
    // Only 'a' accepts a write; the panel's answer is named, not resent.
    QTest::newRow("another status byte") << FaultWriteStatus('x') << 1
                                         << QStringLiteral("ústředna odpověděla na zápis stavovým bajtem 0x78 'x', ne „a“: nepřijato");
  }

  void writeFailures() {
    QFETCH(SimFaults, fault);
    QFETCH(int, requests);
    QFETCH(QString, status);

    f->FastTicks();
    FaultAt(*f, 0, fault);
    f->Click(kPage, kWriteButton);
    QCOMPARE(Plan(f->Requests()), QStringList(requests, "1 w 0xb000 564"));
    QCOMPARE(f->Status(), status);
    // The image holds the controls whatever the panel said.
    QCOMPARE(Image().left(6), QByteArray("rele1\0", 6));
  }

  // While the panel is asked, no command button of any page can start another.
  void buttonsDisabledDuringTransfer() {
    QList<bool> enabled;
    auto* own = f->Ctl<QPushButton>(kPage, kWriteButton);
    auto* other = f->Ctl<QPushButton>(CBrentaDlg::kBasicPage, 1250);
    f->Page(kPage);
    StatusTexts status(*f);
    status.onText = [&](const QString& t) {
      if (t == kTransfer) enabled << own->isEnabled() << other->isEnabled();
    };
    f->Click(kPage, kReadButton);
    QCOMPARE(enabled, (QList<bool>{false, false}));
    QVERIFY(own->isEnabled());
    QVERIFY(other->isEnabled());
    // The edits stay live.
    QVERIFY(f->Ctl<QLineEdit>(kPage, kName1)->isEnabled());
  }

  // The buttons take no click from the start of a command, but show grey
  // only once it has lasted the grey delay: a read over sooner never shows
  // them grey. Either way they are painted again when it ends.
  void buttonsGreyOnlyWhenTheCommandLasts_data() {
    QTest::addColumn<int>("lookMs");
    QTest::addColumn<bool>("grey");
    QTest::newRow("at the start") << 0 << false;
    QTest::newRow("past the grey delay") << 2 * busylook::kGreyAfterMs << true;
  }
  void buttonsGreyOnlyWhenTheCommandLasts() {
    QFETCH(int, lookMs);
    QFETCH(bool, grey);
    auto* own = f->Ctl<QPushButton>(kPage, kWriteButton);
    auto* window = f->WindowCtl(1780);  // "načti celou ústřednu"
    f->Page(kPage);
    FaultAt(*f, 0, FaultLate(3 * busylook::kGreyAfterMs));
    QList<bool> seen;  // disabled, painted so: of each button
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&] {
      for (QWidget* w : {static_cast<QWidget*>(own), window}) seen << w->isEnabled() << w->updatesEnabled();
    });
    StatusTexts status(*f);
    status.onText = [&](const QString& t) {
      if (t == kTransfer) look.start(lookMs);
    };
    f->Click(kPage, kReadButton);
    QCOMPARE(seen, (QList<bool>{false, grey, false, grey}));
    for (QWidget* w : {static_cast<QWidget*>(own), window}) {
      QVERIFY(w->isEnabled());
      QVERIFY(w->updatesEnabled());
    }
  }

  // After a command, every button looks as it is, on screen: painted again
  // when the command changed it (the clicked one lost its focus to the stop
  // button and got it back; past the grey delay all of them went grey), left
  // as it was when nothing changed.
  void buttonsLookRightAfterTheCommand_data() {
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<bool>("windowPaintedMeanwhile");  // as when it is resized or uncovered
    QTest::newRow("over before the grey delay") << 0 << false;
    QTest::newRow("window painted meanwhile") << 0 << true;
    QTest::newRow("past the grey delay") << 2 * busylook::kGreyAfterMs << false;
  }
  void buttonsLookRightAfterTheCommand() {
    QFETCH(int, lateMs);
    QFETCH(bool, windowPaintedMeanwhile);
    f->Page(kPage);
    if (lateMs) FaultAt(*f, 0, FaultLate(lateMs));
    QWidget* window = f->dlg.get();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    StatusTexts status(*f);
    status.onText = [&](const QString& t) {
      if (t == kTransfer && windowPaintedMeanwhile) window->repaint();
    };
    const QList<QWidget*> buttons = {f->Ctl<QPushButton>(kPage, kReadButton), f->Ctl<QPushButton>(kPage, kWriteButton),
                                     f->WindowCtl(1780), f->WindowCtl(1781)};
    f->Click(kPage, kReadButton);
    QTRY_VERIFY(!f->dlg->link().busy());
    QCoreApplication::processEvents();
    const auto screen = [window] { return window->screen()->grabWindow(window->winId()).toImage(); };
    const QImage shown = screen();
    window->repaint();  // everything painted afresh
    const QImage fresh = screen();
    for (QWidget* b : buttons) {
      QVERIFY(b->isEnabled());
      const QRect at(b->mapTo(window, QPoint(0, 0)), b->size());
      QVERIFY2(shown.copy(at) == fresh.copy(at), qPrintable(b->objectName()));
    }
  }

  // A page whose controls are first made while the panel is asked (the
  // counters, opened then) starts with its command buttons disabled too, and
  // gets them back when the command ends.
  void pageOpenedDuringTransferWaits() {
    constexpr int kCountersRead = 1312;
    QVERIFY(!f->dlg->page(CBrentaDlg::kCountersPage)->isCreated());
    QPushButton* counters = nullptr;
    QList<bool> enabled;
    StatusTexts status(*f);
    status.onText = [&](const QString& t) {
      if (t != kTransfer || counters) return;
      counters = f->Ctl<QPushButton>(CBrentaDlg::kCountersPage, kCountersRead);
      if (counters) enabled << counters->isEnabled();
    };
    f->Click(kPage, kReadButton);
    QVERIFY(counters);
    QCOMPARE(enabled, QList<bool>{false});
    QVERIFY(counters->isEnabled());
  }

  void screenshot() {
    f->sim->SetMemory(kAddress, PanelBlock());
    f->Click(kPage, kReadButton);
    Screenshot(*f, QStringLiteral("cout.png"));
  }
};

QTEST_MAIN(TestPageCOut)
#include "tst_page_cout.moc"
