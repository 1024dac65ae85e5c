// A visit to the simulated panel as an installer makes it, and its record:
// yesterday's whole read in the book, a change the panel made by itself
// overnight, today's whole read, three edits each written with "ulož změny"
// (a keypad code among them), the last one taken back with "vrať poslední
// zápis", then "záznam o návštěvě" in the book window. The record, read back
// with pdftotext, names the panel's own change, the three edits and the
// undo, and no keypad code; brenta-cli book visit writes the same PDF.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "app/bookwindow.h"
#include "clitest.h"
#include "pagefaults.h"
#include "panel/cfglayout.h"
#include "panel/fields.h"
#include "panel/language.h"
#include "panel/panelbook.h"
#include "panel/text8.h"
#include "report/paperpath.h"
#include "simdemo.h"

using namespace pagetest;

namespace {

constexpr int kSaveChanges = 1772, kReadWhole = 1780, kPanelBook = 1781, kUndo = 1783;
constexpr int kWiredName = 1017;   // name of wired row 0
constexpr int kKeypadCode = 1637;  // code of keypad row 0
constexpr int kOutputName2 = 1148;
constexpr int kSiteName = 1801, kSaveNotes = 1803, kConfigs = 1804, kVisit = 2100;  // the book window's
const QString kImei = QStringLiteral("356938035643809");
const QString kCode = QStringLiteral("4826");

// The panel address of wired input `row` of module `unit`'s name.
uint32_t WiredNameAddress(int unit, int row) {
  const Field* name = FindField(kMemWired, "name");
  return kCfgSlices[kCfgWired].panelAddress + uint32_t(FieldsOf(kMemWired).OffsetOf(*name, unit, row));
}

QString PdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A PDF without the time the writer put in.
QByteArray WithoutCreationTime(QByteArray pdf) {
  static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[0-9Z+\\-']*\\)"));
  return QString::fromLatin1(pdf).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

}  // namespace

class TestVisit : public QObject {
  Q_OBJECT

  QTemporaryDir home_;  // brenta-cli's; the book below it is the window's too
  std::unique_ptr<PageFixture> f;

  QString Book() const { return home_.filePath(QStringLiteral("book")); }

  bool ReadWhole() {
    if (PersonClick(f->WindowCtl(kReadWhole)) && f->Status().startsWith(QStringLiteral("ústředna načtena"))) return true;
    qWarning("whole read: %s", qPrintable(f->Status()));
    return false;
  }

  bool SaveChanges() {
    if (PersonClick(f->WindowCtl(kSaveChanges)) && f->Status() == QStringLiteral("uložen 1 blok")) return true;
    qWarning("ulož změny: %s", qPrintable(f->Status()));
    return false;
  }

 private slots:
  void init() {
    QVERIFY(home_.isValid());
    QDir(Book()).removeRecursively();
    QVERIFY(QDir().mkpath(Book()));
    qputenv("BRENTA_BOOK", Book().toLocal8Bit());
    f = std::make_unique<PageFixture>();
    f->knowPanel = false;  // the whole read asks the panel who it is
    QVERIFY(f->WaitFound());
    f->sim->Call([](SimPanel& p) { FillDemo(p.model()); });
  }
  void cleanup() { f.reset(); }

  void recordOfTheVisit() {
    // Yesterday's visit: its read is in the book under yesterday's time.
    QVERIFY(ReadWhole());
    const QList<BookConfig> read = BookConfigs(Book(), kImei);
    QCOMPARE(read.size(), 1);
    const QDateTime yesterday = read.first().time.addDays(-1);
    QVERIFY(QFile::rename(read.first().path, PanelFolder(Book(), kImei) + QLatin1Char('/') + BookFileName(yesterday)));

    // Overnight the panel's own keypad renames an input.
    f->sim->SetMemory(WiredNameAddress(0, 3), EncodeText8(QStringLiteral("sklep")) + '\0');

    // Today.
    QVERIFY(ReadWhole());
    QVERIFY2(f->Status().contains(QStringLiteral("změněno 1 pole")), qPrintable(f->Status()));
    QVERIFY(f->SetText(CBrentaDlg::kWiredPage, kWiredName, QStringLiteral("hlavní vchod")));
    QVERIFY(SaveChanges());
    QVERIFY(f->SetText(CBrentaDlg::kKeypadPage, kKeypadCode, kCode));
    QVERIFY(SaveChanges());
    QVERIFY(f->SetText(CBrentaDlg::kOutputsPage, kOutputName2, QStringLiteral("siréna venku")));
    QVERIFY(SaveChanges());
    QVERIFY(PersonClick(f->WindowCtl(kUndo)));
    QVERIFY2(f->Status().startsWith(QStringLiteral("poslední zápis vrácen")), qPrintable(f->Status()));

    // The book window: the panel named, then its record saved.
    QVERIFY(PersonClick(f->WindowCtl(kPanelBook)));
    auto* book = f->dlg->findChild<BookWindow*>();
    QVERIFY(book);
    QVERIFY(QTest::qWaitForWindowExposed(book));
    QCOMPARE(book->chosenImei(), kImei);
    QVERIFY(PersonType(book->findChild<QWidget*>(QStringLiteral("id%1").arg(kSiteName)), QStringLiteral("Novákovi")));
    QVERIFY(PersonClick(book->findChild<QWidget*>(QStringLiteral("id%1").arg(kSaveNotes))));
    auto* visit = book->findChild<QPushButton*>(QStringLiteral("id%1").arg(kVisit));
    QVERIFY(visit);
    QCOMPARE(visit->accessibleName(), QStringLiteral("záznam o návštěvě"));
    const QString pdf = home_.filePath(QStringLiteral("visit.pdf"));
    f->prompts.nextFileNames << pdf;
    QVERIFY(PersonClick(visit));
    QVERIFY2(f->prompts.errors.isEmpty(), qPrintable(f->prompts.errors.join('\n')));
    // Offered in the documents folder under the panel's name and today's date.
    QCOMPARE(f->prompts.dialogFolders.last(),
             PaperFolder() + QLatin1Char('/') + PaperFileName(QStringLiteral("Novákovi"), QDate::currentDate()));
    QCOMPARE(f->Status(), QStringLiteral("záznam o návštěvě uložen"));

    const QString text = PdfText(pdf);
    const QString flat = text.simplified();
    for (const QString& word :
         {QStringLiteral("záznam o návštěvě"), QStringLiteral("Novákovi"), kImei, QStringLiteral("BRENTA-SIM 1.00"),
          // the panel's own change
          QStringLiteral("modul 0 › vstup 3 › název"), QStringLiteral("sklep"),
          // the three edits and the undo
          QStringLiteral("hlavní vchod"), QStringLiteral("uživatel 1 › heslo"), QStringLiteral("siréna venku"),
          QStringLiteral("vráceno v"), QStringLiteral("vrácení zápisu z"), QStringLiteral("podpis zákazníka")})
      QVERIFY2(flat.contains(word), qPrintable(word + QStringLiteral("\n---\n") + text));
    QCOMPARE(flat.count(QStringLiteral("ulož změny")), 3);
    QCOMPARE(flat.count(QStringLiteral("vráceno v")), 1);
    QVERIFY2(!text.contains(kCode), qPrintable(text));

    // brenta-cli, in the window's language, from the same book.
    QProcess cli;
    const bool czech = CurrentLanguage() == TextLanguage::kCzech;
    const QString cliPdf = home_.filePath(QStringLiteral("cli.pdf"));
    QVERIFY(clitest::StartCli(cli, home_, {QStringLiteral("book"), QStringLiteral("visit"), kImei, cliPdf}, {},
                              czech ? clitest::kCzechLocale : clitest::kEnglishLocale));
    const clitest::CliRun run = clitest::FinishCli(cli);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(WithoutCreationTime(ReadFile(cliPdf)), WithoutCreationTime(ReadFile(pdf)));
    QVERIFY(ReadFile(pdf).contains("/CreationDate (D:"));

    // Yesterday's read chosen in the list: the visit begins with it.
    auto* configs = book->findChild<QListWidget*>(QStringLiteral("id%1").arg(kConfigs));
    QVERIFY(configs);
    QCOMPARE(configs->count(), 2);
    QVERIFY(PersonChooseRow(configs, 1));  // the newest first
    const QString earlier = home_.filePath(QStringLiteral("earlier.pdf"));
    f->prompts.nextFileNames << earlier;
    QVERIFY(PersonClick(visit));
    QCOMPARE(f->prompts.dialogFolders.last(),
             PaperFolder() + QLatin1Char('/') + PaperFileName(QStringLiteral("Novákovi"), yesterday.date()));
    const QString first = PdfText(earlier).simplified();
    QVERIFY2(first.contains(QStringLiteral("první návštěva")), qPrintable(first));
    QVERIFY2(!first.contains(QStringLiteral("ulož změny")), qPrintable(first));
  }

  // What keeps the record from being written is said, and no file is left.
  void recordRefused_data() {
    QTest::addColumn<bool>("read");       // the book holds a read of the panel
    QTest::addColumn<QString>("answer");  // of the file dialog; "" cancels it
    QTest::addColumn<QString>("error");   // "" none
    QTest::newRow("no read of the panel")
        << false << "" << "Záznam o návštěvě nelze uložit: V knize není žádné celé načtení ústředny " + kImei + " ani zápis do ní.";
    QTest::newRow("the file dialog cancelled") << true << "" << "";
    QTest::newRow("a folder that is not there") << true << "no/such/folder/v.pdf" << "Záznam o návštěvě nelze uložit: ";
  }
  void recordRefused() {
    QFETCH(bool, read);
    QFETCH(QString, answer);
    QFETCH(QString, error);
    QString path, reason;
    QVERIFY(WriteNotes(Book(), kImei, {QStringLiteral("Novákovi"), {}}, &reason));
    if (read) QVERIFY(SaveToBook(Book(), kImei, QByteArray(kCfgFileSize, '\0'), QDateTime::currentDateTime(), &path, &reason));
    const QStringList before = QDir(home_.path()).entryList(QDir::Files);
    QVERIFY(PersonClick(f->WindowCtl(kPanelBook)));
    auto* book = f->dlg->findChild<BookWindow*>();
    QVERIFY(book && QTest::qWaitForWindowExposed(book));
    book->ChoosePanel(kImei);
    const QString status = f->Status();
    if (!answer.isEmpty()) answer = home_.filePath(answer);
    f->prompts.nextFileNames << answer;
    QVERIFY(PersonClick(book->findChild<QWidget*>(QStringLiteral("id%1").arg(kVisit))));
    QCOMPARE(f->prompts.dialogFolders.size(), read ? 1 : 0);
    QCOMPARE(f->prompts.errors.size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty()) QVERIFY2(f->prompts.errors.first().startsWith(error), qPrintable(f->prompts.errors.first()));
    QCOMPARE(f->Status(), status);
    QCOMPARE(QDir(home_.path()).entryList(QDir::Files), before);
  }
};

QTEST_MAIN(TestVisit)
#include "tst_visit.moc"
