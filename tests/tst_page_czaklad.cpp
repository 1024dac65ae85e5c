// Basic settings page against the simulated panel: GSM queries, the clock,
// the credit query and the basic block, with their failure paths.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include "pagefaults.h"
#include "panel/clocktext.h"
#include "pages/czaklad.h"

using namespace pagetest;

namespace {

// Controls of the page by id. The 16 module boxes and the 8 keypad boxes are reached as base + bit
// number; the keypad boxes end at 1684, right before the first module box.
constexpr int kPage = CBrentaDlg::kBasicPage;
constexpr int kFirmware = 1005, kFirmwareEdit = 1008, kImei = 1006, kImeiEdit = 1010;
constexpr int kSignal = 1007, kSignalEdit = 1011;
constexpr int kClockEdit = 1012, kReadClock = 1013, kSetClock = 1014;
constexpr int kOperator = 1003, kCreditCode = 1015, kCredit = 1016;
// In the order of the flags in the block, whose bytes are 0, 1, 3, 4 and 5. Byte 2 between them is
// the LED mode, so the index here is not the offset.
constexpr int kFlagIds[] = {1196, 1258, 1595, 1603, 1719};
// Modes 2 and 3 have their ids swapped against the numeric order, so base + mode would pick the
// wrong button.
constexpr int kLedIds[] = {1316, 1317, 1319, 1318};  // by mode
constexpr int kPco = 1593, kModuleBox = 1685, kKeypadBox = 1677;
constexpr int kReadBlock = 1250, kWriteBlock = 1260;

// Flags 1, 0, 2 (the third flag at offset 3), 0, 1; LED mode 2; PCO number
// "+420777123456"; keypads 0x80; byte 23 0xA7; modules 0x8001.
QByteArray PanelBlock() {
  // Block layout: flags and LED mode in bytes 0 to 5, PCO number in 6 to 21, keypads in 22, an
  // undisplayed byte in 23, modules in 24 and 25 with the low byte first.
  QByteArray b(26, '\0');
  b[0] = 1;
  b[2] = 2;
  // Neither 0 nor 1, to show that any such value ticks the box. A later write turns it into 1.
  b[3] = 2;
  b[5] = 1;
  // 13 characters and three zeros fill the field of 16 exactly, so the block keeps its 26 bytes.
  // The length is given because the literal contains zeros.
  b.replace(6, 16, QByteArray("+420777123456\0\0\0", 16));
  b[22] = char(0x80);
  // No control shows this byte. The write test expects it back unchanged, which proves that the
  // page keeps what it cannot display.
  b[23] = char(0xA7);
  b[24] = 0x01;
  b[25] = char(0x80);
  return b;
}

// A copy of the program's own block, taken at the moment of the call; it changes with a successful
// read or when a write stores the controls.
QByteArray Image() { return QByteArray(reinterpret_cast<const char*>(Images().basic), 26); }

QByteArray Bytes(const std::array<uint8_t, 6>& a) { return QByteArray(reinterpret_cast<const char*>(a.data()), 6); }

}  // namespace

// Each test clicks one button and checks the request sent, the status text and what the controls
// show. The queries and the clock go straight between panel and edit boxes, while the basic block
// passes through the program's image: a read fills image and controls, and a write stores the
// controls in the image before sending it. The failure tests arm a fault just before the click,
// since request numbers count from that call on.
class TestPageCZaklad : public QObject {
  Q_OBJECT

  std::unique_ptr<PageFixture> f;

  QCheckBox* Box(int id) { return f->Ctl<QCheckBox>(kPage, id); }
  QRadioButton* Led(int mode) { return f->Ctl<QRadioButton>(kPage, kLedIds[mode]); }
  // Flags, LED mode, modules and keypads as one line: "10101|2|1000000000000001|00000001".
  QString Shown() {
    // The PCO number is appended as a fifth part after the keypads, so one comparison covers the
    // whole block as the user sees it.
    QString s;
    for (int id : kFlagIds) s += Box(id)->isChecked() ? '1' : '0';
    // Stays -1 if no LED button is checked, which is a legal state for a mode the page does not
    // know.
    int mode = -1;
    for (int m = 0; m < 4; ++m)
      if (Led(m)->isChecked()) mode = m;
    s += '|' + QString::number(mode) + '|';
    // Box k stands for bit k, leftmost the lowest: 0x8001 shows as a one at both ends.
    for (int k = 0; k < 16; ++k) s += Box(kModuleBox + k)->isChecked() ? '1' : '0';
    s += '|';
    for (int k = 0; k < 8; ++k) s += Box(kKeypadBox + k)->isChecked() ? '1' : '0';
    return s + '|' + f->Text(kPage, kPco);
  }

 private slots:
  // Called before every data row, so texts such as "old" or a changed operator never reach the
  // next row.
  void init() {
    f = std::make_unique<PageFixture>();
    QVERIFY(f->ShowPage(kPage));
  }
  void cleanup() { f.reset(); }

  void startState() {
    QCOMPARE(f->Page(kPage)->caption(), QStringLiteral("základní nastavení"));
    auto* op = f->Ctl<QComboBox>(kPage, kOperator);
    QCOMPARE(op->currentIndex(), 0);
    QCOMPARE(op->currentText(), QStringLiteral("vodafone"));
    QCOMPARE(op->count(), 3);
    QVERIFY(op->isEditable());
    QCOMPARE(f->Text(kPage, kCreditCode), QStringLiteral("*22#"));
    QCOMPARE(Shown(), QStringLiteral("00000|-1|0000000000000000|00000000|x"));
    // Ties the id order to the modes: the text of mode 2 must sit on the button with id 1319.
    QCOMPARE(Led(2)->text(), QStringLiteral("aktivace / deaktivace"));
  }

  void queries_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("edit");

    // The number in the middle is the panel command; each query differs only in this number and in
    // the edit that receives the answer.
    QTest::newRow("firmware") << kFirmware << 4 << kFirmwareEdit;
    QTest::newRow("IMEI") << kImei << 6 << kImeiEdit;
    QTest::newRow("signal") << kSignal << 3 << kSignalEdit;
  }

  void queries() {
    QFETCH(int, button);
    QFETCH(int, command);
    QFETCH(int, edit);

    // The bytes 0xEC and 0xEF are the letters ě and ď in a single-byte Central European code page.
    // Read as UTF-8 they would be invalid, so this checks the conversion too.
    f->sim->SetText(uint8_t(command), QByteArray("odpov\xEC\xEF 21"));
    f->Click(kPage, button);
    // The parts are command, direction, address and length. A text query names no length, as the
    // answer brings its own.
    QCOMPARE(Plan(f->Requests()), QStringList{QStringLiteral("%1 r 0x0 0").arg(command)});
    QCOMPARE(f->Text(kPage, edit), QString::fromUtf8("odpověď 21"));
    QCOMPARE(f->Status(), kRead);
  }

  // A query that fails keeps the edit's text; one answered without payload
  // shows nothing, not what an earlier answer left in the receive buffer.
  void queryFailures_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("shown");

    QTest::newRow("silence") << Silence(1) << kReadError << "old";
    QTest::newRow("wrong password") << WrongPassword() << kWrongPassword << "old";
    // Still counts as read: the query succeeded and its text is empty, so the edit is cleared and
    // "old" must go.
    QTest::newRow("no payload") << Short(100) << kRead << "";
    // Lines that never fall quiet: the query gives up by its deadline.
    QTest::newRow("garbage that never ends") << FaultEndless(0) << kReadError << "old";
    // The announced length is near 4 GiB and a byte arrives twice a second, so neither the length
    // nor a pause between bytes ends the wait. Only a limit on the whole query does.
    QTest::newRow("header announcing 0xFFFFFFF0 bytes, then a byte every 500 ms")
        << FaultEndless(500, 0xFFFFFFF0) << kReadError << "old";
  }

  void queryFailures() {
    QFETCH(SimFaults, fault);
    QFETCH(QString, status);
    QFETCH(QString, shown);

    f->FastTicks();
    f->Click(kPage, kFirmware);  // leaves its text in the receive buffer
    f->SetText(kPage, kImeiEdit, QStringLiteral("old"));
    // Position 0 is the next request, not the firmware query already answered above.
    FaultAt(*f, 0, fault);
    f->Click(kPage, kImei);
    QCOMPARE(f->Status(), status);
    QCOMPARE(f->Text(kPage, kImeiEdit), shown);
  }

  void readClock() {
    // Day, month and hour have one digit on purpose: the date is shown without leading zeros, the
    // time with them.
    f->sim->SetClock(QDateTime(QDate(2013, 9, 5), QTime(8, 7, 3)));
    f->Click(kPage, kReadClock);
    QCOMPARE(Plan(f->Requests()), QStringList{"2 r 0x0 0"});
    QCOMPARE(f->Status(), kRead);
    // The panel's clock runs on: the next second may have begun.
    const QString shown = f->Text(kPage, kClockEdit);
    QVERIFY2(QRegularExpression("^5\\.9\\. 2013  08:07:0[34]$").match(shown).hasMatch(), qPrintable(shown));
  }

  void readClockFailures_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QString>("status");

    QTest::newRow("silence") << Silence(1) << kReadError;
    QTest::newRow("wrong password") << WrongPassword() << kWrongPassword;
    // Unlike the text queries, where an answer without payload is accepted, a clock answer that is
    // too short is an error, and the edit keeps its text.
    QTest::newRow("short answer") << Short(1) << kReadError;
  }

  void readClockFailures() {
    QFETCH(SimFaults, fault);
    QFETCH(QString, status);

    f->FastTicks();
    f->SetText(kPage, kClockEdit, QStringLiteral("old"));
    FaultAt(*f, 0, fault);
    f->Click(kPage, kReadClock);
    QCOMPARE(f->Status(), status);
    QCOMPARE(f->Text(kPage, kClockEdit), QStringLiteral("old"));
  }

  void setClock() {
    // The page takes the current time during the click, and the second may change meanwhile. The
    // payload must therefore match the time just before or just after.
    const QDateTime before = QDateTime::currentDateTime();
    f->Click(kPage, kSetClock);
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(Plan(f->Requests()), QStringList{"2 w 0x0 6"});
    // Six bytes, the length the request announces.
    const QByteArray sent = f->Requests()[0].payload;
    QVERIFY2(sent == Bytes(ClockPayload(before)) || sent == Bytes(ClockPayload(after)), sent.toHex(' '));
    QCOMPARE(f->Status(), kSaved);
  }

  void setClockFailures_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("status");

    QTest::newRow("answered at the second try") << Silence(1) << 2 << kSaved;
    // Four requests are the first send and three resends. A wrong password is an answer, so
    // nothing is repeated.
    QTest::newRow("given up after three resends") << Silence(4) << 4 << kSaveError;
    QTest::newRow("wrong password") << WrongPassword() << 1 << kWrongPassword;
  }

  void setClockFailures() {
    QFETCH(SimFaults, fault);
    QFETCH(int, requests);
    QFETCH(QString, status);

    f->FastTicks();
    FaultAt(*f, 0, fault);
    f->Click(kPage, kSetClock);
    // Builds a list of that many equal entries: every resend has to be the same request.
    QCOMPARE(Plan(f->Requests()), QStringList(requests, "2 w 0x0 6"));
    QCOMPARE(f->Status(), status);
  }

  void operatorCode() {
    // Choosing an operator replaces the code. Index 0 is already selected at the start with
    // "*22#", so the test picks the other two.
    f->Choose(kPage, kOperator, 1);
    QCOMPARE(f->Text(kPage, kCreditCode), QStringLiteral("*104*#"));
    f->Choose(kPage, kOperator, 2);
    QCOMPARE(f->Text(kPage, kCreditCode), QStringLiteral("*101#"));
  }

  void credit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QStringList>("status");

    // The expected texts are first the code being sent, then the answer after "Kredit" and the
    // code. The code is the one in the edit, whichever operator is selected.
    QTest::newRow("typed code, not the operator's")
        << "*133#" << SimFaults() << QByteArray("*133#\0", 6)
        << QStringList{"*133#", "Kredit *133#: 250,00 Kc"};
    // The field takes 16 bytes, and the cut code is also the one shown in the status, so the user
    // sees what was really sent.
    QTest::newRow("20 characters: 15 and a zero")
        << "*123456789012345678#" << SimFaults() << QByteArray("*12345678901234\0", 16)
        << QStringList{"*12345678901234", "Kredit *12345678901234: 250,00 Kc"};
    QTest::newRow("empty code: one zero byte")
        << "" << SimFaults() << QByteArray(1, '\0') << QStringList{"", "Kredit : 250,00 Kc"};
    QTest::newRow("answer without payload shows the code again")
        << "*22#" << Short(1000) << QByteArray("*22#\0", 5) << QStringList{"*22#"};
    QTest::newRow("silence") << "*22#" << Silence(1) << QByteArray("*22#\0", 5)
                             << QStringList{"*22#", kReadError};
    QTest::newRow("wrong password") << "*22#" << WrongPassword() << QByteArray("*22#\0", 5)
                                    << QStringList{"*22#", kWrongPassword};
  }

  void credit() {
    QFETCH(QString, typed);
    QFETCH(SimFaults, fault);
    QFETCH(QByteArray, payload);
    QFETCH(QStringList, status);

    f->FastTicks();
    f->SetText(kPage, kCreditCode, typed);
    // A text that no row expects, so even the empty code of one row differs from what stood there
    // before. It is set ahead of the recorder to stay out of the list.
    f->dlg->SetStatusText(QStringLiteral("-"));
    FaultAt(*f, 0, fault);
    StatusTexts texts(*f);
    f->Click(kPage, kCredit);
    // The length follows the code: "*133#" and its zero are 6 bytes, not a fixed field of 16.
    QCOMPARE(Plan(f->Requests()), QStringList{QStringLiteral("5 w 0x0 %1").arg(payload.size())});
    QCOMPARE(f->Requests()[0].payload.toHex(' '), payload.toHex(' '));
    QCOMPARE(texts.texts, status);
  }

  void readBlock() {
    f->sim->SetMemory(0, PanelBlock());
    StatusTexts texts(*f);
    f->Click(kPage, kReadBlock);
    QCOMPARE(Plan(f->Requests()), QStringList{"1 r 0x0 26"});
    // The block fits into one chunk, so just one number appears between the two result texts.
    QCOMPARE(texts.texts, (QStringList{kTransfer, kRead, "1", kRead}));
    // Traced from the block: flag bytes 1, 0, 2, 0, 1 give 10101, modules 0x8001 tick boxes 0 and
    // 15, and keypads 0x80 tick the last one.
    QCOMPARE(Shown(), QStringLiteral("10101|2|1000000000000001|00000001|+420777123456"));
    QCOMPARE(Image(), PanelBlock());
  }

  void writeBlock() {
    f->sim->SetMemory(0, PanelBlock());
    f->Click(kPage, kReadBlock);
    // The read before the edits fills the image, so that the byte without a control has a known
    // value to send back.
    f->ClearRequests();

    f->Tick(kPage, kFlagIds[0], false);
    f->Tick(kPage, kFlagIds[3], true);
    PersonTick(Led(3), true);
    f->SetText(kPage, kPco, QStringLiteral("12345678901234567890"));
    f->Tick(kPage, kModuleBox + 15, false);
    f->Tick(kPage, kModuleBox + 8, true);
    f->Tick(kPage, kKeypadBox + 0, true);
    StatusTexts texts(*f);
    f->Click(kPage, kWriteBlock);

    // Flag 0 is cleared, LED mode becomes 3, the third flag's 2 becomes 1 and the fourth is set.
    // Keypads 0x80 gain bit 0 and give 0x81; modules 0x8001 lose bit 15 and gain bit 8, giving
    // 0x0101.
    const QByteArray expected = QByteArray::fromHex("00 00 03 01 01 01") + "123456789012345" + QByteArray(1, '\0') +
                                QByteArray::fromHex("81 a7 01 01");
    QCOMPARE(Plan(f->Requests()), QStringList{"1 w 0x0 26"});
    QCOMPARE(f->Requests()[0].payload.toHex(' '), expected.toHex(' '));
    QCOMPARE(Image().toHex(' '), expected.toHex(' '));
    QCOMPARE(f->sim->memory(0, 26), expected);
    QCOMPARE(texts.texts, (QStringList{kTransfer, kSaved, "1", kSaved}));
  }

  // LED mode 7 checks no button and goes back as 7; the PCO number's old
  // digits stay behind the new one's zero.
  void unknownLedModeAndShortNumber() {
    QByteArray panel = PanelBlock();
    panel[2] = 7;
    f->sim->SetMemory(0, panel);
    // A button is checked beforehand, so the -1 below shows that the read really unchecks it
    // instead of leaving it alone.
    PersonTick(Led(1), true);
    f->Click(kPage, kReadBlock);
    QCOMPARE(Shown().section('|', 1, 1), QStringLiteral("-1"));
    f->SetText(kPage, kPco, QStringLiteral("112"));
    f->Click(kPage, kWriteBlock);
    const QByteArray sent = f->Requests().last().payload;
    // With no button checked the image's mode byte must stay as read; storing -1 or 0 here would
    // change the panel's setting unasked.
    QCOMPARE(int(sent[2]), 7);
    // "112" and its zero cover just the first four bytes, "+420". The literal is split in two
    // because "\0777" would be read as the octal escape \077 followed by a 7.
    QCOMPARE(sent.mid(6, 16), QByteArray("112\0" "777123456\0\0\0", 16));
  }

  void failedReadKeepsData_data() { AddReadFaultRows(); }

  void failedReadKeepsData() {
    QFETCH(SimFaults, fault);
    QFETCH(QString, status);

    f->FastTicks();
    f->sim->SetMemory(0, PanelBlock());
    f->Click(kPage, kReadBlock);
    const QString shown = Shown();
    // The panel now holds other bytes than the image, so any part of the failed answer that got
    // through would show in the comparisons below.
    f->sim->SetMemory(0, QByteArray(26, '\x03'));
    FaultAt(*f, 0, fault);
    f->Click(kPage, kReadBlock);
    // One request for the good read and one for the failed one: a block read is not resent.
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
    QTest::newRow("given up after three resends") << Silence(4) << 4 << kSaveError;
    QTest::newRow("wrong password") << WrongPassword() << 1 << kWrongPassword;
  }

  void writeFailures() {
    QFETCH(SimFaults, fault);
    QFETCH(int, requests);
    QFETCH(QString, status);

    f->FastTicks();
    FaultAt(*f, 0, fault);
    f->Click(kPage, kWriteBlock);
    // The block is a single chunk, so each further request is a resend of the whole block.
    QCOMPARE(Plan(f->Requests()), QStringList(requests, "1 w 0x0 26"));
    QCOMPARE(f->Status(), status);
  }

  // Checks nothing; it fills the block and the four query edits first so that the picture shows no
  // empty fields there.
  void screenshot() {
    f->sim->SetMemory(0, PanelBlock());
    f->Click(kPage, kReadBlock);
    f->Click(kPage, kFirmware);
    f->Click(kPage, kImei);
    f->Click(kPage, kSignal);
    f->Click(kPage, kReadClock);
    Screenshot(*f, QStringLiteral("czaklad.png"));
  }
};

QTEST_MAIN(TestPageCZaklad)
#include "tst_page_czaklad.moc"
