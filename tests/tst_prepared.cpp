// Prepared changes and templates in the window, against the simulated panel:
// a change made from a book configuration of the panel ("připrav změny") is
// told of after the next whole read and, applied ("použij připravené
// změny"), lands beside what the panel changed itself in the same chunks;
// "ulož změny" writes only the chunks holding it and marks it applied. A
// field changed on both sides is listed and nothing is taken until a side
// is chosen. A template's chosen parts go into the pages only, and brenta-cli
// prepares a template's change for the book's panels, applied at a visit.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "app/settingsfile.h"
#include "pagefixture.h"
#include "panel/cfglayout.h"
#include "panel/panelbook.h"
#include "panel/preparedchange.h"

namespace {

constexpr int kReadWhole = 1780, kPanelBook = 1781, kSaveChanges = 1772, kLoadSettings = 1250, kPrepared = 2380;
// The prepared changes' window, and the template window.
constexpr int kHolds = 2383, kPrepare = 2384, kApply = 2385, kTemplate = 2386,
              kClosePrepared = 2387, kConflicts = 2388, kTakeChosen = 2389, kShowCodes = 2364;
constexpr int kTemplates = 2391, kApplyTemplate = 2393, kNumbersPart = 2365 + kMemNumbers, kNumberRows = 2373;
// The book window's configurations and their "otevři ve stránkách".
constexpr int kBookConfigs = 1804, kBookOpen = 1805, kBookClose = 1808;
// The numbers page's list, entry and "--->"; the wired page's input names.
constexpr int kNumberList = 1197, kNumberEntry = 1157, kPut = 1190, kWiredName = 1017;

constexpr uint32_t kNumber1 = 0x11000, kZone0Name = 0x1000, kZone1Name = 0x1040, kUser1Code = 0x24100;
const QString kImei = QStringLiteral("356938035643809");

int Writes(const QList<SimLogEntry>& log) {
  return int(std::count_if(log.begin(), log.end(), [](const SimLogEntry& e) {
    return e.header.command == kCmdMemory && e.header.operation == kOpWrite;
  }));
}

QByteArray Text(const char* text) { return QByteArray(text, int(qstrlen(text)) + 1); }

}  // namespace

class TestPrepared : public QObject {
  Q_OBJECT

  QTemporaryDir book_;
  std::unique_ptr<PageFixture> f;

  template <class W = QWidget>
  W* Named(int id) {
    return f->dlg->findChild<W*>(QStringLiteral("id%1").arg(id));
  }
  bool ReadWhole() {
    return PersonClick(f->WindowCtl(kReadWhole)) && f->Status().startsWith(QStringLiteral("ústředna načtena"));
  }
  // Opens the newest book configuration of the panel into the pages, as at
  // the office.
  void OpenFromBook() {
    QVERIFY(PersonClick(f->WindowCtl(kPanelBook)));
    auto* configs = Named<QListWidget>(kBookConfigs);
    QVERIFY(configs);
    QVERIFY(PersonChooseRow(configs, configs->count() - 1));
    QVERIFY(PersonClick(Named(kBookOpen)));
    QVERIFY(PersonClick(Named(kBookClose)));
  }
  void SetNumber1(const QString& number) {
    QVERIFY(f->ShowPage(CBrentaDlg::kNumbersPage));
    QVERIFY(PersonChooseRow(f->Ctl<QListWidget>(CBrentaDlg::kNumbersPage, kNumberList), 0));
    QVERIFY(f->SetText(CBrentaDlg::kNumbersPage, kNumberEntry, number));
    QVERIFY(f->Click(CBrentaDlg::kNumbersPage, kPut));
  }
  // Number 1 and input 1's name changed in the pages, saved as a prepared
  // change of the panel.
  void PrepareNumberAndZone(const QString& number) {
    OpenFromBook();
    SetNumber1(number);
    QVERIFY(f->ShowPage(CBrentaDlg::kWiredPage));
    QCOMPARE(f->TypeAndLeave(CBrentaDlg::kWiredPage, kWiredName + 1, QStringLiteral("Loznice")),
             QStringLiteral("Loznice"));
    QVERIFY(PersonClick(f->WindowCtl(kPrepared)));
    QVERIFY(PersonClick(Named(kPrepare)));
    QVERIFY2(f->Status().startsWith(QStringLiteral("připravená změna uložena do knihy: 2 pole")), qPrintable(f->Status()));
    QCOMPARE(PreparedChanges(book_.path(), kImei).size(), 1);
    QCOMPARE(Named<QListWidget>(kHolds)->count(), 2);
    QVERIFY(PersonClick(Named(kClosePrepared)));
  }
  // After a whole read, the prepared window's "použij připravené změny".
  void ApplyAtVisit() {
    QVERIFY(ReadWhole());
    QVERIFY2(f->Status().contains(QStringLiteral("čeká připravená změna")), qPrintable(f->Status()));
    QVERIFY(PersonClick(f->WindowCtl(kPrepared)));
    QVERIFY(PersonClick(Named(kApply)));
  }

 private slots:
  void init() {
    QVERIFY(book_.isValid());
    QDir(book_.path()).removeRecursively();
    QDir().mkpath(book_.path());
    qputenv("BRENTA_BOOK", book_.path().toLocal8Bit());
    qputenv("BRENTA_INSTALLER", "Jana Nováková");
    f = std::make_unique<PageFixture>();
    f->knowPanel = false;
    QVERIFY(f->WaitFound());
    QVERIFY(ReadWhole());
    f->ClearRequests();
  }
  void cleanup() {
    if (f) QVERIFY2(f->prompts.errors.isEmpty(), qPrintable(f->prompts.errors.join('\n')));
    f.reset();
  }

  // The panel renamed input 0 (in the chunk of the change's input 1) and
  // changed a keypad code: both stay, the two changes land, only their two
  // chunks are written, and the change is marked applied by whom.
  void appliedBesidePanelChanges() {
    PrepareNumberAndZone(QStringLiteral("+420777000111"));
    f->sim->SetMemory(kZone0Name, Text("Zadni vchod"));
    f->sim->SetMemory(kUser1Code, Text("4821"));
    ApplyAtVisit();
    QVERIFY2(f->Status().startsWith(QStringLiteral("připravená změna je ve stránkách")), qPrintable(f->Status()));
    QCOMPARE(f->Text(CBrentaDlg::kWiredPage, kWiredName), QStringLiteral("Zadni vchod"));
    QCOMPARE(f->Text(CBrentaDlg::kWiredPage, kWiredName + 1), QStringLiteral("Loznice"));

    f->ClearRequests();
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QVERIFY2(f->Status().endsWith(QStringLiteral(" – připravená změna označena jako použitá")), qPrintable(f->Status()));
    QCOMPARE(Writes(f->Requests()), 2);
    QCOMPARE(f->sim->memory(kNumber1, 14), Text("+420777000111"));
    QCOMPARE(f->sim->memory(kZone1Name, 8), Text("Loznice"));
    QCOMPARE(f->sim->memory(kZone0Name, 12), Text("Zadni vchod"));
    QCOMPARE(f->sim->memory(kUser1Code, 5), Text("4821"));
    const PreparedChange done = PreparedChanges(book_.path(), kImei).first();
    QVERIFY(done.done);
    QCOMPARE(done.doneBy, QStringLiteral("Jana Nováková"));
    QVERIFY(!WaitingChange(book_.path(), kImei));
  }

  void conflict_data() {
    QTest::addColumn<int>("side");  // the item of the side chosen
    QTest::addColumn<QByteArray>("number");
    QTest::newRow("panel") << 1 << Text("+420602999888");
    QTest::newRow("prepared change") << 2 << Text("+420777000111");
  }

  // Number 1 changed on the panel too: listed, nothing taken into the pages
  // and nothing written until a side is chosen; then the chosen number on
  // the panel, and the input's name either way.
  void conflict() {
    QFETCH(int, side);
    QFETCH(QByteArray, number);
    PrepareNumberAndZone(QStringLiteral("+420777000111"));
    f->sim->SetMemory(kNumber1, Text("+420602999888"));
    ApplyAtVisit();
    auto* table = Named<QTableWidget>(kConflicts);
    QVERIFY(table && table->isVisible());
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("nastavení tlf. čísel › číslo 1 › číslo"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("+420602999888"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("+420777000111"));
    QVERIFY(!Named(kTakeChosen)->isEnabled());
    // The pages still show the panel as read.
    QVERIFY(f->Text(CBrentaDlg::kWiredPage, kWiredName + 1) != QStringLiteral("Loznice"));
    f->ClearRequests();
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QCOMPARE(Writes(f->Requests()), 0);

    QVERIFY(PersonChoose(qobject_cast<QComboBox*>(table->cellWidget(0, 3)), side));
    QVERIFY(PersonClick(Named(kTakeChosen)));
    QVERIFY(!table->isVisible());
    f->ClearRequests();
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QCOMPARE(Writes(f->Requests()), side == 1 ? 1 : 2);
    QCOMPARE(f->sim->memory(kNumber1, 14), number);
    QCOMPARE(f->sim->memory(kZone1Name, 8), Text("Loznice"));
    QVERIFY(!WaitingChange(book_.path(), kImei));
  }

  // A keypad code changed on both sides: masked in the list until "zobraz
  // kódy" is ticked (the side chosen stays), masked again once the window
  // was closed; the side chosen reaches the panel.
  void codeConflictMasked() {
    const QList<BookConfig> configs = BookConfigs(book_.path(), kImei);
    QFile last(configs.last().path);
    QVERIFY(last.open(QIODevice::ReadOnly));
    const QByteArray base = last.readAll();
    QByteArray result = base;
    result.replace(kCfgSlices[kCfgKeypad].fileOffset + int(kUser1Code - kCfgSlices[kCfgKeypad].panelAddress), 5,
                   Text("1111"));
    PreparedChange change;
    QString error;
    QVERIFY(SavePrepared(book_.path(), kImei, base, result, QDateTime::currentDateTime(), "office", &change, &error));
    f->sim->SetMemory(kUser1Code, Text("4821"));
    ApplyAtVisit();
    auto* table = Named<QTableWidget>(kConflicts);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("••••"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("••••"));
    QVERIFY(PersonChoose(qobject_cast<QComboBox*>(table->cellWidget(0, 3)), 2));
    QVERIFY(PersonTick(Named<QAbstractButton>(kShowCodes), true));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("4821"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("1111"));
    QCOMPARE(qobject_cast<QComboBox*>(table->cellWidget(0, 3))->currentIndex(), 2);

    QVERIFY(PersonClick(Named(kClosePrepared)));
    QVERIFY(PersonClick(f->WindowCtl(kPrepared)));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("••••"));
    QVERIFY(PersonClick(Named(kTakeChosen)));
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QCOMPARE(f->sim->memory(kUser1Code, 5), Text("1111"));
  }

  // Edits of the pages that are in neither the panel nor a file: the
  // question names their page, and "no" keeps them and takes nothing.
  void editsAskFirst() {
    PrepareNumberAndZone(QStringLiteral("+420777000111"));
    QVERIFY(ReadWhole());
    QCOMPARE(f->TypeAndLeave(CBrentaDlg::kWiredPage, kWiredName + 2, QStringLiteral("Pracovna")), QStringLiteral("Pracovna"));
    QVERIFY(PersonClick(f->WindowCtl(kPrepared)));
    f->prompts.nextAnswers << false;
    QVERIFY(PersonClick(Named(kApply)));
    QCOMPARE(f->prompts.questions.size(), 1);
    QVERIFY2(f->prompts.questions[0].contains(QStringLiteral("drátové vstupy")), qPrintable(f->prompts.questions[0]));
    QCOMPARE(f->Text(CBrentaDlg::kWiredPage, kWiredName + 2), QStringLiteral("Pracovna"));
    QVERIFY(f->Text(CBrentaDlg::kWiredPage, kWiredName + 1) != QStringLiteral("Loznice"));
    QVERIFY(WaitingChange(book_.path(), kImei));
  }

  // Pages loaded from a settings file outside the book are no base of a
  // prepared change: "připrav změny" cannot be clicked.
  void notFromTheBook() {
    QFile file(book_.filePath("elsewhere.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(CfgFromPages(*f->dlg)) == kCfgFileSize);
    file.close();
    f->prompts.nextFileNames << file.fileName();
    QVERIFY(PersonClick(f->WindowCtl(kLoadSettings)));
    QVERIFY(PersonClick(f->WindowCtl(kPrepared)));
    QVERIFY(!Named(kPrepare)->isEnabled());
    OpenFromBook();
    QVERIFY(Named(kPrepare)->isEnabled());
  }

  // A template's numbers 1 and 2 into the pages; number 3 and the panel
  // stay as they were.
  void templateIntoPages() {
    QByteArray templ(kCfgFileSize, '\0');
    const int numbers = kCfgSlices[kCfgNumbers].fileOffset;
    templ.replace(numbers, 14, Text("+420800111222"));
    templ.replace(numbers + 24, 14, Text("+420800111333"));
    templ.replace(numbers + 48, 14, Text("+420999999999"));
    QVERIFY(QDir().mkpath(book_.filePath("templates")));
    QFile file(book_.filePath("templates/pult.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(templ) == templ.size());
    file.close();
    const QByteArray before = CfgFromPages(*f->dlg);

    QVERIFY(PersonClick(f->WindowCtl(kPrepared)));
    QVERIFY(PersonClick(Named(kTemplate)));
    QCOMPARE(Named<QComboBox>(kTemplates)->currentText(), QStringLiteral("pult.cfg"));
    QVERIFY(PersonTick(Named<QAbstractButton>(kNumbersPart), true));
    QVERIFY(PersonType(Named(kNumberRows), QStringLiteral("1-2")));
    f->ClearRequests();
    QVERIFY(PersonClick(Named(kApplyTemplate)));
    QVERIFY2(f->Status().startsWith(QStringLiteral("šablona pult.cfg použita ve stránkách")), qPrintable(f->Status()));
    QCOMPARE(Writes(f->Requests()), 0);
    const QByteArray after = CfgFromPages(*f->dlg);
    QCOMPARE(after.mid(numbers, 14), Text("+420800111222"));
    QCOMPARE(after.mid(numbers + 24, 14), Text("+420800111333"));
    QCOMPARE(after.mid(numbers + 48, 24), before.mid(numbers + 48, 24));
    QCOMPARE(after.left(numbers), before.left(numbers));
  }

  // The monitoring station's numbers for the three panels of the book
  // (brenta-cli template apply --panels all), then a visit to one of them.
  void templateForThePanelsOfTheBook() {
    QByteArray templ(kCfgFileSize, '\0');
    templ.replace(kCfgSlices[kCfgNumbers].fileOffset, 14, Text("+420800111222"));
    QVERIFY(QDir().mkpath(book_.filePath("templates")));
    QFile file(book_.filePath("templates/pult.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(templ) == templ.size());
    file.close();
    QString path, error;
    for (const char* imei : {"356938035640001", "356938035640002"})
      QVERIFY(SaveToBook(book_.path(), imei, QByteArray(kCfgFileSize, 'x'), QDateTime::currentDateTime(), &path, &error));
    QProcess cli;
    cli.start(QStringLiteral(BRENTA_CLI_PATH), {"template", "apply", "pult", "--parts", "numbers:1", "--panels", "all"});
    QVERIFY(cli.waitForFinished(120000));
    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(cli.readAllStandardOutput().trimmed().split('\n').size(), 3);

    f->sim->SetMemory(kUser1Code, Text("4821"));
    ApplyAtVisit();
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QCOMPARE(f->sim->memory(kNumber1, 14), Text("+420800111222"));
    QCOMPARE(f->sim->memory(kUser1Code, 5), Text("4821"));
    QVERIFY(!WaitingChange(book_.path(), kImei));
    QVERIFY(WaitingChange(book_.path(), QStringLiteral("356938035640001")));
  }
};

QTEST_MAIN(TestPrepared)
#include "tst_prepared.moc"
