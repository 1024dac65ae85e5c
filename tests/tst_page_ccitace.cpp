// Counters page against the simulated panel: the read, the write of the
// maxima and the resets (each asked first), each write followed by the
// read, and their failures; "nenačteno" until the counters came.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "pagefaults.h"
#include "pages/ccitace.h"

using namespace pagetest;

namespace {

constexpr int kPage = CBrentaDlg::kCountersPage;
// The 16 rows have consecutive edit ids: row i shows its count at kValueEdit + i (1261 to 1276)
// and its maximum at kMaxEdit + i (1292 to 1307). The ids between the two runs, 1277 to 1291, are
// reset buttons, see ResetButton().
constexpr int kValueEdit = 1261, kMaxEdit = 1292, kSmsEdit = 1309;
constexpr int kResetSms = 1310, kResetAll = 1311, kReadButton = 1312, kWriteButton = 1313;
constexpr int kNotReadMark = 1850;
const QString kNotRead = QStringLiteral("nenačteno");
constexpr uint32_t kAddress = 0x1D000;
// 16 counts, 16 maxima and the SMS count, four bytes each: 64 + 64 + 4 = 132. They start at
// offsets 0, 0x40 and 0x80.
constexpr int kSize = 132;

// Row 0 has an id outside the run; rows 1 to 15 follow one another from 1277, so row 5 is 1277 + 4
// = 1281 and row 15 is 1291.
int ResetButton(int row) { return row == 0 ? 1250 : 1277 + row - 1; }

// Stores v lowest byte first: 70000 (0x11170) becomes 70 11 01 00. The caller keeps at + 4 within
// the size of b.
void Put32(QByteArray& b, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}

// Counter i holds 100·i + 1, maximum i 1000 + i (row 3: 0xFFFFFFFF), SMS count 42.
QByteArray PanelBlock() {
  QByteArray b(kSize, '\0');
  for (int i = 0; i < 16; ++i) {
    // No two rows share a count or a maximum, so a swapped or shifted row shows up in the
    // comparisons.
    Put32(b, 4 * i, 100 * i + 1);
    Put32(b, 0x40 + 4 * i, i == 3 ? 0xFFFFFFFFu : 1000 + i);
  }
  Put32(b, 0x80, 42);
  return b;
}

// Copies the program's own counter block, so a later transfer does not change bytes already taken
// for a comparison.
QByteArray Image() { return QByteArray(reinterpret_cast<const char*>(Images().counters), kSize); }

}  // namespace

// Each test gets a fresh PageFixture. The usual course is to give the panel known memory, click a
// button, and compare the requests sent, the panel's memory, the program's image and the screen
// with one expected block. Plan() strings read as command, direction, address and length: "1 w
// 0x1d040 64" writes the 64 bytes of maxima.
class TestPageCCitace : public QObject {
  Q_OBJECT

  std::unique_ptr<PageFixture> f;

  // Values, maxima and the SMS count as one line.
  QString Shown() {
    QStringList s;
    for (int i = 0; i < 16; ++i) s << f->Text(kPage, kValueEdit + i);
    for (int i = 0; i < 16; ++i) s << f->Text(kPage, kMaxEdit + i);
    s << f->Text(kPage, kSmsEdit);
    return s.join(' ');
  }
  // The Shown() line expected for a 132-byte block. Its 33 words lie in the order in which Shown()
  // collects the edits, so one loop covers counts, maxima and the SMS count.
  static QString ShownOf(const QByteArray& block) {
    QStringList s;
    for (int i = 0; i < 33; ++i) {
      uint32_t v = 0;
      // The cast to uint8_t comes first because char may be signed: a byte 0xFF would otherwise
      // widen to 0xFFFFFFFF and spill into the higher bytes.
      for (int k = 0; k < 4; ++k) v |= uint32_t(uint8_t(block[4 * i + k])) << (8 * k);
      s << QString::number(int32_t(v));
    }
    return s.join(' ');
  }
  // Brings the page to the state after a good read, then forgets that read, so that request 0 in a
  // test is the first one sent by its own click.
  void ReadPanel() {
    f->sim->SetMemory(kAddress, PanelBlock());
    f->Click(kPage, kReadButton);
    f->ClearRequests();
  }
  // The page's "nenačteno" as a person sees it: its text when it is on
  // show and uncovered, else "".
  QString SeenMark() {
    auto* mark = f->Ctl<QLabel>(kPage, kNotReadMark);
    return mark && person::WhyUnreachable(mark).isEmpty() ? mark->text() : QString();
  }

 private slots:
  void init() {
    f = std::make_unique<PageFixture>();
    QVERIFY(f->WaitFound());
    f->ClearRequests();
  }
  // The window goes here because the assignment in init() would build the next fixture before
  // destroying the old one, and two would exist at once.
  void cleanup() { f.reset(); }

  void createdWhenFirstShown() {
    QVERIFY(!f->dlg->page(kPage)->isCreated());
    f->Page(kPage);
    QVERIFY(f->dlg->page(kPage)->isCreated());
    QCOMPARE(f->Page(kPage)->caption(), QStringLiteral("čítače"));
    // No counts before the panel sent them; the maxima a write would send.
    QCOMPARE(Shown(), (QStringList(16, "") + QStringList(16, "0") + QStringList{""}).join(' '));
    QCOMPARE(f->Ctl<QPushButton>(kPage, ResetButton(7))->text(), QStringLiteral("nuluj"));
    QCOMPARE(f->Ctl<QPushButton>(kPage, kResetAll)->text(), QStringLiteral("nuluj všechny čítače"));
  }

  void readShowsCounters() {
    f->sim->SetMemory(kAddress, PanelBlock());
    f->Page(kPage);
    // Constructed after the page is shown and just before the click, so that it collects the texts
    // of this read: first the transfer, then the result.
    StatusTexts texts(*f);
    f->Click(kPage, kReadButton);
    QCOMPARE(Plan(f->Requests()), QStringList{"1 r 0x1d000 132"});
    QCOMPARE(texts.texts, (QStringList{kTransfer, kRead}));
    QCOMPARE(Shown(), ShownOf(PanelBlock()));
    // Checked as a literal too, because ShownOf() makes the same signed conversion and could not
    // reveal a mistake in that choice.
    QCOMPARE(f->Text(kPage, kMaxEdit + 3), QStringLiteral("-1"));
    QCOMPARE(Image(), PanelBlock());
  }

  void writeMaxima() {
    ReadPanel();
    f->SetText(kPage, kMaxEdit + 0, QStringLiteral("-1"));
    // Letters are refused: the panel's number stays on the screen.
    QCOMPARE(f->TypeAndLeave(kPage, kMaxEdit + 5, QStringLiteral("abc")), QStringLiteral("1005"));
    f->SetText(kPage, kMaxEdit + 15, QStringLiteral("70000"));
    // The counts are the panel's: they cannot be typed over.
    QVERIFY(f->Ctl<QLineEdit>(kPage, kValueEdit + 2)->isReadOnly());
    QVERIFY(f->Ctl<QLineEdit>(kPage, kSmsEdit)->isReadOnly());
    f->Click(kPage, kWriteButton);

    // The expected payload is the panel's maxima with the two accepted edits laid over them; row
    // 15 lies at 15 * 4 = 60. Row 5 stays 1005 after the refused letters, and row 3 must return
    // from its shown "-1" to 0xFFFFFFFF.
    QByteArray maxima = PanelBlock().mid(0x40, 64);
    Put32(maxima, 0, 0xFFFFFFFFu);
    Put32(maxima, 60, 70000);
    QCOMPARE(Plan(f->Requests()), (QStringList{"1 w 0x1d040 64", "1 r 0x1d000 132"}));
    QCOMPARE(f->Requests()[0].payload.toHex(' '), maxima.toHex(' '));
    QByteArray panel = PanelBlock();
    panel.replace(0x40, 64, maxima);
    // The counts before the 64 bytes and the SMS count after them must be untouched by the write.
    QCOMPARE(f->sim->memory(kAddress, kSize), panel);
    // The read shows what the panel holds.
    QCOMPARE(Shown(), ShownOf(panel));
    QCOMPARE(f->Text(kPage, kMaxEdit), QStringLiteral("-1"));
    QCOMPARE(f->Text(kPage, kValueEdit + 2), QStringLiteral("201"));
    QCOMPARE(f->Status(), kRead);
  }

  void resets_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("write");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length");

    QTest::newRow("counter 0") << ResetButton(0) << "1 w 0x1d000 4" << 0 << 4;
    // Counter 5 lies at 5 * 4 = 0x14, hence address 0x1D014.
    QTest::newRow("counter 5") << ResetButton(5) << "1 w 0x1d014 4" << 0x14 << 4;
    QTest::newRow("counter 15") << ResetButton(15) << "1 w 0x1d03c 4" << 0x3C << 4;
    QTest::newRow("SMS count") << kResetSms << "1 w 0x1d080 4" << 0x80 << 4;
    // 64 bytes end just before the maxima at 0x40, so one write clears the 16 counts and leaves
    // maxima and SMS count alone.
    QTest::newRow("all counters") << kResetAll << "1 w 0x1d000 64" << 0 << 64;
  }

  void resets() {
    QFETCH(int, button);
    QFETCH(QString, write);
    QFETCH(int, offset);
    QFETCH(int, length);

    ReadPanel();
    // The answer is queued before the click, because the question comes up while the click is
    // being handled.
    f->prompts.nextAnswers << true;
    f->Click(kPage, button);
    QCOMPARE(f->prompts.questions.size(), 1);
    QCOMPARE(Plan(f->Requests()), (QStringList{write, "1 r 0x1d000 132"}));
    QCOMPARE(f->Requests()[0].payload, QByteArray(length, '\0'));
    // Just the reset bytes turn to zero; panel, image and screen are all held against this one
    // block.
    QByteArray panel = PanelBlock();
    panel.replace(offset, length, QByteArray(length, '\0'));
    QCOMPARE(f->sim->memory(kAddress, kSize), panel);
    QCOMPARE(Image(), panel);
    QCOMPARE(Shown(), ShownOf(panel));
    QCOMPARE(f->Status(), kRead);
  }

  // The question names what goes and its shown value; answered no, or with
  // Enter (no is the default), nothing is sent and nothing changes.
  void resetAnsweredNo_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("readFirst");
    QTest::addColumn<bool>("enter");  // the default button instead of "no"
    QTest::addColumn<QString>("question");

    const QString one = QStringLiteral("Čítač %1 (stav %2) bude v ústředně vynulován. Vynulovat?");
    // The state in the question is the count PanelBlock() gives the row: 100 * 5 + 1 = 501. Before
    // a read there is no number to name, so the question says "nenačten".
    QTest::newRow("counter 5") << ResetButton(5) << true << false << one.arg(5).arg(501);
    QTest::newRow("counter 15, Enter") << ResetButton(15) << true << true << one.arg(15).arg(1501);
    QTest::newRow("counter 0 before a read") << ResetButton(0) << false << false << one.arg(0).arg("nenačten");
    QTest::newRow("SMS count") << kResetSms << true << false
                               << "Počet odeslaných sms (42) bude v ústředně vynulován. Vynulovat?";
    QTest::newRow("all counters, Enter")
        << kResetAll << true << true
        << "Stav všech 16 čítačů bude v ústředně vynulován; maxima a počet odeslaných sms zůstanou. Vynulovat?";
  }

  void resetAnsweredNo() {
    QFETCH(int, button);
    QFETCH(bool, readFirst);
    QFETCH(bool, enter);
    QFETCH(QString, question);

    f->Page(kPage);
    if (readFirst) ReadPanel();
    // The panel holds counts even in the row without a read, so a reset sent in spite of the
    // answer would be seen in its memory.
    f->sim->SetMemory(kAddress, PanelBlock());
    const QString shown = Shown();
    // A status the page does not set itself: finding it again after the click shows that no text
    // was written.
    f->dlg->SetStatusText(QStringLiteral("-"));
    // With no answer queued the prompt takes its default button, which stands for Enter.
    if (!enter) f->prompts.nextAnswers << false;
    f->Click(kPage, button);
    QCOMPARE(f->prompts.questions, QStringList{question});
    QCOMPARE(Plan(f->Requests()), QStringList{});
    QCOMPARE(f->sim->memory(kAddress, kSize), PanelBlock());
    QCOMPARE(Shown(), shown);
    QCOMPARE(f->Status(), QStringLiteral("-"));
  }

  // Until the counters came from the panel the page says so, beside the
  // values and in its own status; a read that fails leaves it saying so.
  void notReadUntilRead_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("value0");

    QTest::newRow("read") << SimFaults() << "" << "1";
    // One lost answer is enough to fail a read, as it is not sent again; a write fails after four.
    QTest::newRow("read silent") << Silence(1) << kNotRead << "";
    QTest::newRow("read short") << Short(4) << kNotRead << "";
    QTest::newRow("read refused") << WrongPassword() << kNotRead << "";
  }

  void notReadUntilRead() {
    QFETCH(SimFaults, fault);
    QFETCH(QString, mark);
    QFETCH(QString, value0);

    f->FastTicks();
    f->sim->SetMemory(kAddress, PanelBlock());
    f->Page(kPage);
    QCOMPARE(SeenMark(), kNotRead);
    QVERIFY(!f->Ctl<QLabel>(kPage, kNotReadMark)->accessibleName().trimmed().isEmpty());
    for (int id : {kValueEdit, kValueEdit + 15, kSmsEdit}) {
      // The edits themselves stay empty and the words are a placeholder, so they cannot be taken
      // for a value.
      QCOMPARE(f->Text(kPage, id), QString());
      QCOMPARE(f->Ctl<QLineEdit>(kPage, id)->placeholderText(), kNotRead);
    }
    FaultAt(*f, 0, fault);
    f->Click(kPage, kReadButton);
    QCOMPARE(SeenMark(), mark);
    QCOMPARE(f->Text(kPage, kValueEdit), value0);
  }

  // The read after a write always runs; a failed write keeps its text as
  // the last one, a failed read after a good write leaves the display.
  void writeThenReadFailures_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("request");
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<QString>("status");

    const QString w = "1 w 0x1d040 64", r = "1 r 0x1d000 132", z = "1 w 0x1d014 4";
    // The first try and three resends make four writes. The read that follows succeeds, yet the
    // status must still tell of the failed save.
    QTest::newRow("write given up") << kWriteButton << 0 << Silence(4) << QStringList{w, w, w, w, r} << kSaveError;
    QTest::newRow("write answered at the second try")
        << kWriteButton << 0 << Silence(1) << QStringList{w, w, r} << kRead;
    // A refusal is an answer, so the write is not repeated.
    QTest::newRow("write refused") << kWriteButton << 0 << WrongPassword() << QStringList{w, r} << kWrongPassword;
    QTest::newRow("read after the write silent") << kWriteButton << 1 << Silence(1) << QStringList{w, r}
                                                  << kReadError;
    QTest::newRow("read after the write short") << kWriteButton << 1 << Short(4) << QStringList{w, r}
                                                 << kReadError;
    QTest::newRow("reset given up") << ResetButton(5) << 0 << Silence(4) << QStringList{z, z, z, z, r}
                                    << kSaveError;
    QTest::newRow("reset refused") << ResetButton(5) << 0 << WrongPassword() << QStringList{z, r}
                                   << kWrongPassword;
  }

  void writeThenReadFailures() {
    QFETCH(int, button);
    QFETCH(int, request);
    QFETCH(SimFaults, fault);
    QFETCH(QStringList, plan);
    QFETCH(QString, status);

    ReadPanel();
    f->FastTicks();
    f->sim->SetMemory(kAddress, QByteArray(kSize, '\x05'));  // a read that arrives shows this
    FaultAt(*f, request, fault);
    f->prompts.nextAnswers << true;  // a reset's question
    f->Click(kPage, button);
    QCOMPARE(Plan(f->Requests()), plan);
    QCOMPARE(f->Status(), status);
    // After a failure the page must be usable again, so the person can retry.
    QVERIFY(f->Ctl<QPushButton>(kPage, kWriteButton)->isEnabled());
  }

  void failedReadKeepsData_data() { AddReadFaultRows(); }

  void failedReadKeepsData() {
    QFETCH(SimFaults, fault);
    QFETCH(QString, status);

    ReadPanel();
    f->FastTicks();
    // Bytes unlike the first block: if a failed read let some of them through, the screen or the
    // image would differ from PanelBlock() below.
    f->sim->SetMemory(kAddress, QByteArray(kSize, '\x05'));
    FaultAt(*f, 0, fault);
    f->Click(kPage, kReadButton);
    QCOMPARE(f->Status(), status);
    QCOMPARE(Shown(), ShownOf(PanelBlock()));
    QCOMPARE(Image(), PanelBlock());
  }

  void screenshot() {
    f->Page(kPage);
    // Without a read the picture would show empty counts and the "nenačteno" mark.
    ReadPanel();
    Screenshot(*f, QStringLiteral("ccitace.png"));
  }
};

// Supplies main() with an application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPageCCitace)
#include "tst_page_ccitace.moc"
