// Keypad users page against the simulated panel: the pieces each command
// sends, what a read shows and keeps, what the rows store, and how failed
// reads and writes end.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include "pagefaults.h"
#include "pages/cklavis.h"
#include "panel/keypadblock.h"

using namespace keypad;
using pagetest::FaultAt;
using pagetest::kReadError;
using pagetest::kSaved;
using pagetest::kSaveError;
using pagetest::kWrongPassword;
using pagetest::Screenshot;
using pagetest::Short;
using pagetest::Silence;
using pagetest::WrongPassword;

namespace {

constexpr int kPage = CBrentaDlg::kKeypadPage;
constexpr int kRowLabel = 1661, kName = 1605, kSubsystem = 1621, kCode = 1637, kSelector = 1653;
constexpr int kRead = 1657, kWrite = 1658, kReadAll = 1659, kWriteAll = 1660;
constexpr int kShowCodes = 1790;

const QString& kReadOk = pagetest::kRead;

QString Request(char op, uint32_t address, int length) {
  return QStringLiteral("%1 0x%2 %3").arg(QChar(op)).arg(address, 0, 16).arg(length);
}

QStringList Plan(const QList<SimLogEntry>& log) {
  QStringList out;
  for (const SimLogEntry& e : log) out << Request(char(e.header.operation), e.header.address, int(e.header.length));
  return out;
}

QStringList GroupPlan(char op, int g) {
  QStringList out;
  for (const Piece& p : GroupPieces(g)) out << Request(op, p.address, p.length);
  return out;
}

QStringList AllPlan(char op) {
  QStringList out;
  for (int g = 0; g < kGroups; ++g) out << GroupPlan(op, g);
  return out;
}

QByteArray ImageBytes() { return QByteArray(reinterpret_cast<const char*>(Images().keypad), kImageSize); }

// A panel whose users are recognisable: name "user<u+1>", subsystem u % 66
// (64 the blank item, 65 no item), code "c<u>".
QByteArray PanelUsers() {
  QByteArray b(kImageSize, '\0');
  for (int u = 0; u < kUsers; ++u) {
    const QByteArray name = "user" + QByteArray::number(u + 1);
    b.replace(kNameOffset + kNameSize * u, name.size(), name);
    b[kSubsystemOffset + u] = char(u % 66);
    const QByteArray code = "c" + QByteArray::number(u);
    b.replace(kCodeOffset + kCodeSize * u, code.size(), code);
  }
  return b;
}

}  // namespace

class TestPageCklavis : public QObject {
  Q_OBJECT

  std::unique_ptr<PageFixture> f;

  Cklavis* Page() { return static_cast<Cklavis*>(f->Page(kPage)); }
  QComboBox* Selector() { return f->Ctl<QComboBox>(kPage, kSelector); }
  QComboBox* SubsystemBox(int row) { return f->Ctl<QComboBox>(kPage, kSubsystem + row); }
  QString Label(int row) { return f->Ctl<QLabel>(kPage, kRowLabel + row)->text(); }
  QString Name(int row) { return f->Text(kPage, kName + row); }
  QString Code(int row) { return f->Text(kPage, kCode + row); }
  void SelectGroup(int g) { f->Choose(kPage, kSelector, g); }

  // The rows show users 16·g … 16·g + 15 of `panel` (and labels `labelGroup`).
  void CheckRows(const QByteArray& panel, int g, int labelGroup) {
    for (int r = 0; r < 16; ++r) {
      const int u = 16 * g + r;
      QCOMPARE(Name(r), QString::fromLatin1(panel.mid(kNameOffset + kNameSize * u).constData()));
      QCOMPARE(Code(r), QString::fromLatin1(panel.mid(kCodeOffset + kCodeSize * u, kCodeSize).constData()));
      const int sub = uint8_t(panel[kSubsystemOffset + u]);
      QCOMPARE(SubsystemBox(r)->currentIndex(), sub <= 64 ? sub : -1);
      QCOMPARE(Label(r), QString::number(16 * labelGroup + r + 1));
    }
  }

 private slots:
  void init() {
    f = std::make_unique<PageFixture>();
    QVERIFY(f->ShowPage(kPage));
  }
  void cleanup() { f.reset(); }

  void startState() {
    QCOMPARE(Page()->caption(), QStringLiteral("klávesnice"));
    QVERIFY(!Selector()->isEditable());
    QCOMPARE(Selector()->count(), 16);
    QCOMPARE(Selector()->currentIndex(), 0);
    for (int g = 0; g < 16; ++g) QCOMPARE(Selector()->itemText(g), GroupItemText(g));
    for (int r = 0; r < 16; ++r) {
      QCOMPARE(Name(r), QStringLiteral("???%1").arg(r + 1));
      QCOMPARE(SubsystemBox(r)->currentText(), QStringLiteral("0"));
      QCOMPARE(SubsystemBox(r)->count(), 65);
      QCOMPARE(Code(r), QStringLiteral("vvvv"));
      QCOMPARE(Label(r), QString::number(r + 1));
    }
    SelectGroup(15);
    QCOMPARE(Selector()->currentText(), QStringLiteral("241 - 256"));
    for (int r = 0; r < 16; ++r) {
      QCOMPARE(Name(r), QStringLiteral("???%1").arg(241 + r));
      QCOMPARE(Label(r), QString::number(241 + r));
    }
    QCOMPARE(f->Requests().size(), 0);
  }

  void wirePlan_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<QString>("status");

    QTest::newRow("načti in group 3")
        << 3 << kRead << QStringList{"r 0x22600 512", "r 0x24030 16", "r 0x24280 128"} << kReadOk;
    QTest::newRow("ulož in group 5")
        << 5 << kWrite << QStringList{"w 0x22a00 512", "w 0x24050 16", "w 0x24380 128"} << kSaved;
    QTest::newRow("načti vše") << 9 << kReadAll << AllPlan('r') << kReadOk;
    QTest::newRow("ulož vše") << 9 << kWriteAll << AllPlan('w') << kSaved;
  }

  void wirePlan() {
    QFETCH(int, group);
    QFETCH(int, button);
    QFETCH(QStringList, plan);
    QFETCH(QString, status);

    SelectGroup(group);
    f->Click(kPage, button);
    QCOMPARE(Plan(f->Requests()), plan);
    QCOMPARE(f->Status(), status);
    QVERIFY(f->Ctl<QPushButton>(kPage, kWriteAll)->isEnabled());
  }

  // The codes disarm the house: masked on screen until "zobraz kódy" is
  // ticked, masked again once the page is left; typing works either way.
  void codesMaskedUntilShown() {
    const auto echo = [this](QLineEdit::EchoMode mode) {
      for (int r = 0; r < 16; ++r)
        if (f->Ctl<QLineEdit>(kPage, kCode + r)->echoMode() != mode) return false;
      return true;
    };
    QLineEdit* code = f->Ctl<QLineEdit>(kPage, kCode + 2);
    QVERIFY(echo(QLineEdit::Password));
    QVERIFY(f->SetText(kPage, kCode + 2, QStringLiteral("4711")));
    QCOMPARE(Code(2), QStringLiteral("4711"));
    QVERIFY(!code->displayText().contains(QStringLiteral("4711")));

    QVERIFY(f->Tick(kPage, kShowCodes, true));
    QVERIFY(echo(QLineEdit::Normal));
    QCOMPARE(code->displayText(), QStringLiteral("4711"));
    // Another user group on the same page: still shown, and typed in the clear.
    SelectGroup(4);
    QVERIFY(echo(QLineEdit::Normal));
    QVERIFY(f->SetText(kPage, kCode + 5, QStringLiteral("90817")));
    QCOMPARE(f->Ctl<QLineEdit>(kPage, kCode + 5)->displayText(), QStringLiteral("90817"));

    // Leaving the page masks them again.
    QVERIFY(PersonShowTab(f->dlg->pageHost(), CBrentaDlg::kOutputsPage));
    QVERIFY(PersonShowTab(f->dlg->pageHost(), kPage));
    QVERIFY(!f->Ctl<QCheckBox>(kPage, kShowCodes)->isChecked());
    QVERIFY(echo(QLineEdit::Password));
    QCOMPARE(Code(5), QStringLiteral("90817"));
    SelectGroup(0);
    QCOMPARE(Code(2), QStringLiteral("4711"));
    QVERIFY(!code->displayText().contains(QStringLiteral("4711")));
  }

  void readGroupTakesOnlyItsPieces() {
    const QByteArray panel = PanelUsers();
    f->sim->SetMemory(kBaseAddress, panel);
    SelectGroup(3);
    const QByteArray before = ImageBytes();
    f->Click(kPage, kRead);
    QCOMPARE(f->Status(), kReadOk);
    const QByteArray after = ImageBytes();
    for (int i = 0; i < kImageSize; ++i) {
      const bool piece = (i >= 0x600 && i < 0x800) || (i >= 0x2030 && i < 0x2040) || (i >= 0x2280 && i < 0x2300);
      QCOMPARE(after[i], piece ? panel[i] : before[i]);
    }
    CheckRows(panel, 3, 3);
  }

  void readAllShowsGroupZero() {
    const QByteArray panel = PanelUsers();
    f->sim->SetMemory(kBaseAddress, panel);
    SelectGroup(6);
    f->Click(kPage, kReadAll);
    QCOMPARE(f->Status(), kReadOk);
    QCOMPARE(Selector()->currentIndex(), 0);
    QCOMPARE(Page()->shownPart(), 0);
    CheckRows(panel, 0, 0);
    // The image holds the panel's bytes (group 15, stored again by the group
    // change at the end, has no subsystem without an item).
    QCOMPARE(ImageBytes(), panel);
  }

  void editsSurviveGroupChange() {
    SelectGroup(2);
    f->SetText(kPage, kName + 4, QStringLiteral("Novák"));
    SelectGroup(5);
    QCOMPARE(Name(4), QStringLiteral("???85"));
    SelectGroup(2);
    QCOMPARE(Name(4), QStringLiteral("Novák"));
    QCOMPARE(Label(4), QStringLiteral("37"));
  }

  void writeAllAfterEditsInGroupsOneAndSeven() {
    SelectGroup(1);
    f->SetText(kPage, kName + 3, QString::fromUtf8("Dvořák"));
    SelectGroup(7);
    f->SetText(kPage, kCode + 0, QStringLiteral("12"));
    f->Choose(kPage, kSubsystem + 0, 64);  // the blank item
    f->Click(kPage, kWriteAll);
    QCOMPARE(f->Status(), kSaved);
    QCOMPARE(f->sim->memory(0x22000 + 32 * 19, 7), QByteArray("Dvo\xF8\xE1k\0", 7));
    QCOMPARE(f->sim->memory(0x24100 + 8 * 112, 3), QByteArray("12\0", 3));
    QCOMPARE(f->sim->memory(0x24000 + 112, 1), QByteArray("\x40", 1));
    QCOMPARE(f->sim->memory(0x24000 + 113, 1), QByteArray("\x00", 1));
    QCOMPARE(Selector()->currentIndex(), 0);
    QCOMPARE(Label(0), QStringLiteral("1"));
  }

  void fieldsCutOnStore_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<uint>("address");
    QTest::addColumn<QByteArray>("sent");

    QTest::newRow("name of 40: the first 31")
        << kName + 2 << QString(40, QLatin1Char('a')) << 0x22A40u << QByteArray(31, 'a') + QByteArray(1, '\0');
    QTest::newRow("code of 8: the first 7") << kCode + 2 << "12345678" << 0x24390u << QByteArray("1234567\0", 8);
    QTest::newRow("code of 2 as typed") << kCode + 2 << "42" << 0x24390u << QByteArray("42\0", 3);
  }

  void fieldsCutOnStore() {
    QFETCH(int, id);
    QFETCH(QString, typed);
    QFETCH(uint, address);
    QFETCH(QByteArray, sent);

    SelectGroup(5);
    f->SetText(kPage, id, typed);
    f->Click(kPage, kWrite);
    QCOMPARE(f->sim->memory(address, uint32_t(sent.size())), sent);
  }

  void subsystemWithoutItem_data() {
    QTest::addColumn<int>("panelByte");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("written");

    QTest::newRow("blank item") << 64 << 64 << " " << 64;
    QTest::newRow("65") << 65 << -1 << "" << 0xFF;
    QTest::newRow("0xFF") << 0xFF << -1 << "" << 0xFF;
    QTest::newRow("63") << 63 << 63 << "63" << 63;
  }

  void subsystemWithoutItem() {
    QFETCH(int, panelByte);
    QFETCH(int, shown);
    QFETCH(QString, text);
    QFETCH(int, written);

    f->sim->SetMemory(0x24000 + 16 * 4 + 9, QByteArray(1, char(panelByte)));
    SelectGroup(4);
    f->Click(kPage, kRead);
    QCOMPARE(SubsystemBox(9)->currentIndex(), shown);
    QCOMPARE(SubsystemBox(9)->currentText(), text);
    f->sim->SetMemory(0x24000 + 16 * 4 + 9, QByteArray(1, '\x07'));
    f->Click(kPage, kWrite);
    QCOMPARE(uint8_t(f->sim->memory(0x24000 + 16 * 4 + 9, 1)[0]), uint8_t(written));
  }

  // A group read that does not arrive whole changes neither the image nor
  // the rows, and says so.
  void failedReadKeepsData_data() {
    QTest::addColumn<int>("request");
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QString>("status");

    QTest::newRow("names time out") << 0 << Silence(1) << kReadError;
    QTest::newRow("subsystems short") << 1 << Short() << kReadError;
    QTest::newRow("codes short") << 2 << Short() << kReadError;
    QTest::newRow("wrong password") << 2 << WrongPassword() << kWrongPassword;
  }

  void failedReadKeepsData() {
    QFETCH(int, request);
    QFETCH(SimFaults, fault);
    QFETCH(QString, status);

    f->FastTicks();
    f->sim->SetMemory(kBaseAddress, PanelUsers());
    SelectGroup(3);
    f->SetText(kPage, kName, QStringLiteral("typed"));
    const QByteArray before = ImageBytes();
    FaultAt(*f, request, fault);
    f->Click(kPage, kRead);
    QCOMPARE(f->Requests().size(), 3);
    QCOMPARE(f->Status(), status);
    QCOMPARE(ImageBytes(), before);
    QCOMPARE(Name(0), QStringLiteral("typed"));
    QCOMPARE(Name(1), QStringLiteral("???50"));
  }

  void readAllSkipsFailedGroup() {
    f->FastTicks();
    const QByteArray panel = PanelUsers();
    f->sim->SetMemory(kBaseAddress, panel);
    FaultAt(*f, 3 * 4 + 1, Short());  // group 4, subsystems
    f->Click(kPage, kReadAll);
    QCOMPARE(f->Requests().size(), 48);
    QCOMPARE(f->Status(), kReadError);
    const QByteArray image = ImageBytes();
    for (int g : {3, 4, 5}) {
      const auto pieces = GroupPieces(g);
      const QByteArray names = image.mid(pieces[0].offset, pieces[0].length);
      QCOMPARE(names == panel.mid(pieces[0].offset, pieces[0].length), g != 4);
    }
    QCOMPARE(Name(0), QStringLiteral("user1"));
  }

  void writeResends_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("request");
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<QString>("status");

    const QStringList g5 = GroupPlan('w', 5);
    QTest::newRow("names answered at the fourth try")
        << kWrite << 0 << Silence(3) << QStringList(4, g5[0]) + g5.mid(1) << kSaved;
    QTest::newRow("subsystems sent again") << kWrite << 1 << Silence(1)
                                           << QStringList{g5[0], g5[1], g5[1], g5[2]} << kSaved;
    QTest::newRow("codes given up") << kWrite << 2 << Silence(4) << g5.mid(0, 2) + QStringList(4, g5[2])
                                    << kSaveError;
    QTest::newRow("wrong password goes on") << kWrite << 0 << WrongPassword() << g5 << kWrongPassword;
    const QStringList all = AllPlan('w');
    QTest::newRow("ulož vše stops at a piece given up")
        << kWriteAll << 4 << Silence(4) << all.mid(0, 4) + QStringList(4, all[4]) << kSaveError;
  }

  void writeResends() {
    QFETCH(int, button);
    QFETCH(int, request);
    QFETCH(SimFaults, fault);
    QFETCH(QStringList, plan);
    QFETCH(QString, status);

    f->FastTicks();
    SelectGroup(5);
    FaultAt(*f, request, fault);
    f->Click(kPage, button);
    QCOMPARE(Plan(f->Requests()), plan);
    QCOMPARE(pagetest::FinalWord(f->Status()), status);
  }

  void screenshot() {
    QByteArray panel = PanelUsers();
    panel.replace(kNameOffset + kNameSize * 17, 31, QByteArray("Ji\xF8\xED \xC8" "ern\xFD - hlavn\xED vchod 12345"));
    f->sim->SetMemory(kBaseAddress, panel);
    SelectGroup(1);
    f->Click(kPage, kRead);
    Screenshot(*f, QStringLiteral("cklavis.png"));
  }
};

QTEST_MAIN(TestPageCklavis)
#include "tst_page_cklavis.moc"
