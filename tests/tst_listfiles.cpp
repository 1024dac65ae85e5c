// Buttons "export" / "import" of the list pages and "tisk" of the window, as
// a person uses them: the CSV file is the list the page shows (the same as
// brenta-cli's export of the saved settings), a good file changes the page,
// a bad one is reported by its line and changes nothing, keypad codes go
// into the file only when asked, the report goes to the chosen printer.
#include <QListWidget>
#include <QtTest>

#include "app/cbrentadlg.h"
#include "app/settingsfile.h"
#include "pages/filefolders.h"
#include "oddfiles.h"
#include "pagefixture.h"
#include "panel/csvlists.h"
#include "panel/panelbook.h"
#include "papertext.h"
#include "report/paperpath.h"

Q_DECLARE_METATYPE(CsvList)

namespace {

constexpr int kExport = 1780;
constexpr int kImport = 1781;
constexpr int kSaveSettings = 1254;
constexpr int kPrint = 1773;
constexpr int kLoadSettings = 1250;
constexpr int kReadWholePanel = 1780;  // a button of the window, not of a page
constexpr int kNumberList = 1197;
constexpr int kKeypadCode = 1637;

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The five list pages: the edit of the first row a person types into (the
// numbers page: the entry, put into the list with the "--->" button).
void ListPages() {
  QTest::addColumn<int>("page");
  QTest::addColumn<CsvList>("list");
  QTest::addColumn<int>("edit");
  QTest::addColumn<int>("put");
  QTest::addColumn<QString>("typed");
  QTest::newRow("wired") << int(CBrentaDlg::kWiredPage) << CsvList::kWired << 1017 << 0 << "Chodba dole";
  QTest::newRow("wireless") << int(CBrentaDlg::kWirelessPage) << CsvList::kWireless << 1320 << 0 << "Garáž";
  QTest::newRow("numbers") << int(CBrentaDlg::kNumbersPage) << CsvList::kNumbers << 1157 << 1190 << "604123456";
  QTest::newRow("subsystems") << int(CBrentaDlg::kSubsystemsPage) << CsvList::kSubsystems << 1200 << 0
                              << "Dílna";
  QTest::newRow("users") << int(CBrentaDlg::kKeypadPage) << CsvList::kUsers << 1605 << 0 << "Novák";
}

// What the page shows in the first row.
QString Shown(PageFixture& f, int page, int edit) {
  if (page == CBrentaDlg::kNumbersPage) {
    auto* list = f.Ctl<QListWidget>(page, kNumberList);
    return list && list->count() > 0 ? list->item(0)->text() : QString();
  }
  return f.Text(page, edit);
}

// Types `text` into the first row (and puts a number into the list).
bool TypeFirstRow(PageFixture& f, int page, int edit, int put, const QString& text) {
  if (!f.SetText(page, edit, text)) return false;
  return put == 0 || f.Click(page, put);
}

}  // namespace

class TestListFiles : public QObject {
  Q_OBJECT

 private slots:
  void exportWritesTheListThePageShows_data() { ListPages(); }
  void exportWritesTheListThePageShows() {
    QFETCH(int, page);
    QFETCH(CsvList, list);
    QFETCH(int, edit);
    QFETCH(int, put);
    QFETCH(QString, typed);
    QTemporaryDir dir;
    PageFixture f({}, /*withPanel=*/false);
    QVERIFY(TypeFirstRow(f, page, edit, put, typed));

    const QString csvPath = dir.filePath("list.csv");
    f.prompts.nextFileNames << csvPath;
    const QString settingsFolder = FileFolder(FileKind::kSettings);
    QVERIFY(f.Click(page, kExport));
    // The dialog opens where the settings files go, and remembers the folder chosen.
    QCOMPARE(f.prompts.dialogFolders.last(), settingsFolder);
    QCOMPARE(FileFolder(FileKind::kSettings), dir.path());
    QCOMPARE(f.dlg->pageHost()->currentIndex(), page);
    QVERIFY(f.prompts.errors.isEmpty());
    const QByteArray csv = ReadAll(csvPath);
    QVERIFY(csv.contains(typed.toUtf8()));

    // The same list as the settings file saved now gives.
    const QString cfgPath = dir.filePath("all.cfg");
    f.prompts.nextFileNames << cfgPath;
    QVERIFY(PersonClick(f.WindowCtl(kSaveSettings)));
    QCOMPARE(csv, ExportListCsv(list, ReadAll(cfgPath), false));
  }

  void importOfAGoodFileChangesThePage_data() { ListPages(); }
  void importOfAGoodFileChangesThePage() {
    QFETCH(int, page);
    QFETCH(CsvList, list);
    QFETCH(int, edit);
    QFETCH(int, put);
    QFETCH(QString, typed);
    QTemporaryDir dir;
    PageFixture f;
    QVERIFY(f.ShowPage(page));
    QVERIFY(TypeFirstRow(f, page, edit, put, typed));
    const QString csvPath = dir.filePath("list.csv");
    f.prompts.nextFileNames << csvPath;
    f.prompts.nextAnswers << false;  // users: no codes
    QVERIFY(f.Click(page, kExport));
    f.prompts.nextAnswers.clear();

    // The spreadsheet changes the first row.
    const QString changed = page == CBrentaDlg::kNumbersPage ? QStringLiteral("777888999") : typed + "X";
    QVERIFY(WriteAll(csvPath, ReadAll(csvPath).replace(typed.toUtf8(), changed.toUtf8())));
    f.prompts.questions.clear();
    f.prompts.nextFileNames << csvPath;
    f.prompts.nextAnswers << false;  // not taken
    QVERIFY(f.Click(page, kImport));
    QCOMPARE(f.prompts.questions.size(), 1);
    QVERIFY2(f.prompts.questions[0].contains(": 1."), qPrintable(f.prompts.questions[0]));
    QCOMPARE(Shown(f, page, edit), typed);

    f.prompts.nextFileNames << csvPath;
    f.prompts.nextAnswers << true;
    QVERIFY(f.Click(page, kImport));
    QVERIFY(f.prompts.errors.isEmpty());
    QCOMPARE(f.dlg->pageHost()->currentIndex(), page);
    QCOMPARE(Shown(f, page, edit), changed);
    QCOMPARE(f.Status(), QStringLiteral("seznam načten ze souboru"));
    // The pages only: nothing went to the panel.
    QVERIFY(f.Requests().isEmpty());

    // The file imported again changes no row and asks nothing.
    f.prompts.questions.clear();
    f.prompts.nextFileNames << csvPath;
    QVERIFY(f.Click(page, kImport));
    QVERIFY(f.prompts.questions.isEmpty());
    QCOMPARE(f.Status(), QStringLiteral("soubor nemění žádný řádek"));
    Q_UNUSED(list);
  }

  void importOfABadFileReportsTheLineAndChangesNothing_data() { ListPages(); }
  void importOfABadFileReportsTheLineAndChangesNothing() {
    QFETCH(int, page);
    QFETCH(CsvList, list);
    QFETCH(int, edit);
    QFETCH(int, put);
    QFETCH(QString, typed);
    QTemporaryDir dir;
    PageFixture f({}, /*withPanel=*/false);
    QVERIFY(TypeFirstRow(f, page, edit, put, typed));
    const QString csvPath = dir.filePath("list.csv");
    f.prompts.nextFileNames << csvPath;
    QVERIFY(f.Click(page, kExport));
    QByteArray csv = ReadAll(csvPath);
    // Row 1 (line 2) gets a good change, a later row a text far too long
    // for its field: the good change must not be taken either.
    csv.replace(typed.toUtf8(), page == CBrentaDlg::kNumbersPage ? "111" : "Jiný");
    const int thirdLine = csv.indexOf("\r\n", csv.indexOf("\r\n") + 2) + 2;
    const char separator = ListSeparator(CurrentLanguage());
    const int cellEnd = csv.indexOf(separator, csv.indexOf(separator, thirdLine) + 1);
    csv.insert(cellEnd, QByteArray(300, '9'));
    QVERIFY(WriteAll(csvPath, csv));

    f.prompts.questions.clear();
    f.prompts.nextFileNames << csvPath;
    QVERIFY(f.Click(page, kImport));
    QCOMPARE(f.prompts.errors.size(), 1);
    QVERIFY2(f.prompts.errors[0].contains(QStringLiteral("řádek 3: ")), qPrintable(f.prompts.errors[0]));
    QVERIFY(f.prompts.errors[0].contains(csvPath));
    QVERIFY(f.prompts.questions.isEmpty());
    QCOMPARE(Shown(f, page, edit), typed);
    Q_UNUSED(list);
  }

  // A list is read only from a regular file, a row at most 1 MiB long: a
  // FIFO would freeze the window, /dev/zero or a file without a line break
  // would fill its memory. One message with the reason, nothing changed.
  void importOfWhatIsNoList_data() {
    QTest::addColumn<QString>("kind");  // oddfiles::Make
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("error");  // {csv}: the file's path
    const QString notRegular = QStringLiteral("Soubor {csv} nelze načíst: není obyčejný soubor, ale roura, zařízení nebo soket");
    QTest::newRow("FIFO nobody writes to") << "FIFO" << qint64(0) << notRegular;
    QTest::newRow("/dev/zero") << "/dev/zero" << qint64(0) << notRegular;
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << qint64(0) << notRegular;
    QTest::newRow("300 MB without a line break")
        << "regular" << qint64(300) * 1000 * 1000
        << QStringLiteral("Soubor {csv} obsahuje chybné řádky, nic nebylo změněno:\nřádek 1: řádek je delší než 1048576 bajtů");
  }
  void importOfWhatIsNoList() {
    QFETCH(QString, kind);
    QFETCH(qint64, size);
    QFETCH(QString, error);
    QTemporaryDir dir;
    PageFixture f({}, /*withPanel=*/false);
    const int page = CBrentaDlg::kKeypadPage;
    QVERIFY(TypeFirstRow(f, page, 1605, 0, QStringLiteral("Novák")));
    const QByteArray before = CfgOfShownPages(*f.dlg);
    const QString csv = oddfiles::Make(kind, dir.filePath(QStringLiteral("users.csv")), size);
    QVERIFY(!csv.isEmpty());
    f.dlg->SetStatusText(QStringLiteral("-"));
    f.prompts.nextFileNames << csv;
    QVERIFY(f.Click(page, kImport));
    QCOMPARE(f.prompts.errors, QStringList{QString(error).replace(QStringLiteral("{csv}"), csv)});
    QVERIFY(f.prompts.questions.isEmpty());
    QCOMPARE(f.Status(), QStringLiteral("-"));
    QCOMPARE(f.Text(page, 1605), QStringLiteral("Novák"));
    QCOMPARE(CfgOfShownPages(*f.dlg), before);
  }

  void keypadCodesOnlyWhenAsked_data() {
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("withCodes");
    QTest::newRow("default") << QList<bool>{} << false;
    QTest::newRow("no") << QList<bool>{false} << false;
    QTest::newRow("yes") << QList<bool>{true} << true;
  }
  void keypadCodesOnlyWhenAsked() {
    QFETCH(QList<bool>, answers);
    QFETCH(bool, withCodes);
    QTemporaryDir dir;
    PageFixture f({}, /*withPanel=*/false);
    const int page = CBrentaDlg::kKeypadPage;
    QVERIFY(f.SetText(page, kKeypadCode, "4826"));
    const QString csvPath = dir.filePath("users.csv");
    f.prompts.nextFileNames << csvPath;
    f.prompts.nextAnswers = answers;
    QVERIFY(f.Click(page, kExport));
    QCOMPARE(f.prompts.questions.size(), 1);
    const QByteArray csv = ReadAll(csvPath);
    QVERIFY(!csv.isEmpty());
    QCOMPARE(csv.contains("4826"), withCodes);

    // The other lists ask nothing.
    f.prompts.nextFileNames << dir.filePath("wired.csv");
    QVERIFY(f.Click(CBrentaDlg::kWiredPage, kExport));
    QCOMPARE(f.prompts.questions.size(), 1);

    // An import without the code column keeps the codes.
    if (!withCodes) {
      f.prompts.nextFileNames << csvPath;
      QVERIFY(f.Click(page, kImport));
      QVERIFY(f.Text(page, kKeypadCode) == QStringLiteral("4826"));  // the code stays out of the log
    }
  }

  // Export, import and tisk show every page in turn; during a command they
  // wait, as the settings-file buttons do.
  void buttonsWaitForTheRunningCommand() {
    PageFixture f({}, /*withPanel=*/false);
    const int pages[] = {CBrentaDlg::kWiredPage, CBrentaDlg::kWirelessPage, CBrentaDlg::kNumbersPage,
                         CBrentaDlg::kSubsystemsPage, CBrentaDlg::kKeypadPage};
    QList<QWidget*> buttons{f.WindowCtl(kPrint)};
    for (int page : pages) buttons << f.dlg->page(page)->Control(kExport) << f.dlg->page(page)->Control(kImport);
    for (QWidget* b : buttons) QVERIFY(b && b->isEnabled());
    f.dlg->link().HoldBusy();
    for (QWidget* b : buttons) QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    f.dlg->link().ReleaseBusy();
    for (QWidget* b : buttons) QVERIFY(b->isEnabled());
  }

  void printWritesTheReport() {
    QTemporaryDir dir;
    PageFixture f({}, /*withPanel=*/false);
    QVERIFY(f.SetText(CBrentaDlg::kWiredPage, 1017, "Chodba dole"));
    const QString pdfPath = dir.filePath("report.pdf");

    // Cancelled: nothing printed.
    QVERIFY(PersonClick(f.WindowCtl(kPrint)));
    QVERIFY(!QFile::exists(pdfPath));

    f.prompts.nextChoices << 0;  // the rows in use
    f.prompts.nextPdfFiles << pdfPath;
    QVERIFY(PersonClick(f.WindowCtl(kPrint)));
    QVERIFY(f.prompts.errors.isEmpty());
    QCOMPARE(f.Status(), QStringLiteral("nastavení vytištěno"));
    QCOMPARE(f.dlg->pageHost()->currentIndex(), int(CBrentaDlg::kWiredPage));
    const QByteArray pdf = ReadAll(pdfPath);
    QVERIFY(pdf.size() > 1000);
    QVERIFY(pdf.startsWith("%PDF"));

    // A file that cannot be written is reported.
    f.prompts.nextChoices << 1;  // every row
    f.prompts.nextPdfFiles << dir.filePath("no/such/folder/report.pdf");
    QVERIFY(PersonClick(f.WindowCtl(kPrint)));
    QCOMPARE(f.prompts.errors.size(), 1);
  }
  void printIsTheCliReport_data();
  void printIsTheCliReport();
  void printNamesTheReadPanel();
};

// "tisk" into a file writes what brenta-cli report writes of the same
// settings file, byte for byte apart from the creation time; the print
// dialog opens on the papers' folder with the panel's name and the date.
void TestListFiles::printIsTheCliReport_data() {
  QTest::addColumn<int>("rows");  // the choice: 0 in use, 1 every row
  QTest::addColumn<QStringList>("options");
  QTest::newRow("in use") << 0 << QStringList{};
  QTest::newRow("all") << 1 << QStringList{QStringLiteral("--all")};
}

void TestListFiles::printIsTheCliReport() {
  QFETCH(int, rows);
  QFETCH(QStringList, options);
  QTemporaryDir dir;
  PageFixture f({}, /*withPanel=*/false);
  // The house, kept in the book of the test's home.
  const QString root = BookRoot();
  // Not the simulated panel's IMEI: the book outlives the test.
  const QString imei = QStringLiteral("356938035643817");
  QString cfg, error;
  QVERIFY2(SaveToBook(root, imei, papertext::DemoCfg(), QDateTime(QDate(2026, 12, 15), QTime(14, 32)), &cfg, &error),
           qPrintable(error));
  QVERIFY(WriteNotes(root, imei, {QStringLiteral("Novákovi"), QString()}, &error));
  f.prompts.nextFileNames << cfg;
  QVERIFY(PersonClick(f.WindowCtl(kLoadSettings)));

  const QString windowPdf = dir.filePath(QStringLiteral("window.pdf"));
  f.prompts.nextChoices << rows;
  f.prompts.nextPdfFiles << windowPdf;
  QVERIFY(PersonClick(f.WindowCtl(kPrint)));
  QVERIFY(f.prompts.errors.isEmpty());
  QCOMPARE(f.prompts.offeredPdfFiles.last(),
           PaperFolder() + QStringLiteral("/") + PaperFileName(QStringLiteral("Novákovi"), QDate::currentDate()));
  QVERIFY(PaperFolder().startsWith(TestHome()));

  const QString cliPdf = dir.filePath(QStringLiteral("cli.pdf"));
  QProcess cli;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("BRENTA_BOOK"), root);
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("cs_CZ.UTF-8"));
  cli.setProcessEnvironment(env);
  cli.start(QStringLiteral(BRENTA_CLI_PATH), QStringList{QStringLiteral("report")} + options + QStringList{cfg, cliPdf});
  QVERIFY(cli.waitForFinished(120000));
  QCOMPARE(cli.exitCode(), 0);
  const QByteArray windowBytes = ReadAll(windowPdf);
  QVERIFY(windowBytes.startsWith("%PDF"));
  QCOMPARE(papertext::WithoutCreationTime(windowBytes), papertext::WithoutCreationTime(ReadAll(cliPdf)));
  const QStringList pages = papertext::PageTexts(windowBytes);
  QVERIFY(!pages.isEmpty());
  QVERIFY(pages[0].contains(QStringLiteral("Novákovi")));
  QVERIFY(pages[0].contains(imei));
}

// After "načti celou ústřednu" the title page names the panel read, its
// firmware and the time of the read, and the paper is named by its IMEI
// (the book has no name for it).
void TestListFiles::printNamesTheReadPanel() {
  QTemporaryDir dir;
  PageFixture f;
  QVERIFY(f.WaitFound());
  f.sim->SetMemory(0, DemoMemory());
  QVERIFY(PersonClick(f.WindowCtl(kReadWholePanel)));
  QVERIFY2(f.Status().startsWith(QStringLiteral("ústředna načtena")), qPrintable(f.Status()));
  const QString imei = f.dlg->knownPanel().imei();
  QVERIFY(IsImei(imei));
  const QString pdf = dir.filePath(QStringLiteral("read.pdf"));
  f.prompts.nextChoices << 0;
  f.prompts.nextPdfFiles << pdf;
  QVERIFY(PersonClick(f.WindowCtl(kPrint)));
  QVERIFY(f.prompts.errors.isEmpty());
  QCOMPARE(QFileInfo(f.prompts.offeredPdfFiles.last()).fileName(), PaperFileName(imei, QDate::currentDate()));
  const QStringList pages = papertext::PageTexts(ReadAll(pdf));
  QVERIFY(pages.size() > 1);
  for (const QString& fact : {imei, f.dlg->knownPanel().firmware(), QStringLiteral("načteno z ústředny")})
    QVERIFY2(pages[0].contains(fact), qPrintable(fact));
  const QString text = pages.join(QLatin1Char('\n'));
  QVERIFY(text.contains(QStringLiteral("Vstupní dveře")));
  QVERIFY(!text.contains(QStringLiteral("zona 105")));
}

QTEST_MAIN(TestListFiles)
#include "tst_listfiles.moc"
