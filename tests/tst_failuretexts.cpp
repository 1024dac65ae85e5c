// Failures of the desktop keyring, the panel book and the write journal in
// the window's language, against the simulated panel: each says one sentence
// of the string table after the command's final word ("ústředna načtena –
// hesla nelze zapamatovat"), never the system's own words; a write the
// journal cannot record is refused with the program's own sentence. The
// keyring answers from the event loop: a sentence that comes while a command
// runs waits for the command's final word instead of being painted over.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "app/statusnotes.h"
#include "app/uilanguage.h"
#include "link/panellink.h"
#include "pagefaults.h"
#include "panel/language.h"
#include "panel/panelbook.h"
#include "panel/writejournal.h"

Q_DECLARE_METATYPE(TextLanguage)

using namespace pagetest;

namespace {

constexpr int kReadWhole = 1780, kStatusLine = 1000;
constexpr int kOutputsRead = 1155, kOutputsWrite = 1156, kOutputName2 = 1148;
constexpr int kWaitMs = 30000;

// An environment variable set (or, for a null value, unset) for as long as
// the scope lives.
class EnvironmentScope {
 public:
  EnvironmentScope(const char* name, const QString& value) : name_(name), earlier_(qgetenv(name)) {
    if (value.isNull()) qunsetenv(name); else qputenv(name, value.toLocal8Bit());
  }
  ~EnvironmentScope() {
    if (earlier_.isNull()) qunsetenv(name_); else qputenv(name_, earlier_);
  }

 private:
  const char* name_;
  QByteArray earlier_;
};

}  // namespace

class TestFailureTexts : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TestHome();
    ApplyLanguage();  // the window's start leaves the language the rows set
  }
  void cleanup() { SetCurrentLanguage(TextLanguage::kCzech); }

  // A sentence and the commands around it: it never replaces a command's
  // texts, and comes after the final word however late that is written.
  void sentenceAfterTheFinalWord_data() {
    QTest::addColumn<bool>("duringCommand");
    QTest::addColumn<QStringList>("sentences");
    QTest::addColumn<QString>("finalWord");  // shown before the sentences, or (during a command) as the command ends
    QTest::addColumn<QString>("status");
    const QStringList one{QStringLiteral("hesla nelze zapamatovat")};
    QTest::newRow("no command runs") << false << one << QStringLiteral("data načtena ")
                                     << QStringLiteral("data načtena – hesla nelze zapamatovat");
    QTest::newRow("empty line") << false << one << QString() << QStringLiteral("hesla nelze zapamatovat");
    QTest::newRow("during a command") << true << one << QStringLiteral("ústředna načtena")
                                      << QStringLiteral("ústředna načtena – hesla nelze zapamatovat");
    QTest::newRow("two during a command")
        << true << QStringList{QStringLiteral("ústředna 1 přijala uložené heslo"), QStringLiteral("heslo uloženo")}
        << QStringLiteral("data uložena")
        << QStringLiteral("data uložena – ústředna 1 přijala uložené heslo – heslo uloženo");
  }
  void sentenceAfterTheFinalWord() {
    QFETCH(bool, duringCommand);
    QFETCH(QStringList, sentences);
    QFETCH(QString, finalWord);
    QFETCH(QString, status);
    PanelLink link;
    QLineEdit line;
    StatusNotes notes(link, [&line] { return line.text(); }, [&line](const QString& t) { line.setText(t); });
    if (!duringCommand) {
      line.setText(finalWord);
      for (const QString& s : sentences) notes.Add(s);
      QCOMPARE(line.text(), status);
      return;
    }
    link.HoldBusy();
    line.setText(QStringLiteral("přenos"));
    for (const QString& s : sentences) notes.Add(s);
    line.setText(QStringLiteral("3"));  // the command's progress goes on
    QCOMPARE(line.text(), QStringLiteral("3"));
    link.ReleaseBusy();
    line.setText(finalWord);  // written once the transfers ended
    QCoreApplication::processEvents();
    QCOMPARE(line.text(), status);
    // Said once.
    QCoreApplication::processEvents();
    QCOMPARE(line.text(), status);
  }

  // No keyring in the session: a whole read ends with its final word and the
  // keyring's sentence after it.
  void wholeReadWithoutKeyring_data() {
    QTest::addColumn<TextLanguage>("language");
    QTest::addColumn<QString>("bus");  // the session bus address; null: none set
    QTest::addColumn<QString>("status");
    const QString czech = QStringLiteral("ústředna načtena – hesla nelze zapamatovat");
    const QString english = QStringLiteral("panel read – passwords cannot be remembered");
    const QString nowhere = QStringLiteral("unix:path=") + TestHome() + QStringLiteral("/no-bus");
    QTest::newRow("Czech, no bus answers") << TextLanguage::kCzech << nowhere << czech;
    QTest::newRow("English, no bus answers") << TextLanguage::kEnglish << nowhere << english;
    QTest::newRow("Czech, no bus address") << TextLanguage::kCzech << QString() << czech;
    QTest::newRow("English, no bus address") << TextLanguage::kEnglish << QString() << english;
  }
  void wholeReadWithoutKeyring() {
    QFETCH(TextLanguage, language);
    QFETCH(QString, bus);
    QFETCH(QString, status);
    QTemporaryDir book;
    QVERIFY(book.isValid());
    const EnvironmentScope inBook("BRENTA_BOOK", book.path());
    const EnvironmentScope session("DBUS_SESSION_BUS_ADDRESS", bus);
    // No display to start a bus for.
    const EnvironmentScope display("DISPLAY", QString());
    SetCurrentLanguage(language);
    PageFixture f;
    f.knowPanel = false;
    QVERIFY(f.WaitFound());
    QVERIFY(PersonClick(f.WindowCtl(kReadWhole)));
    QVERIFY2(QTest::qWaitFor([&] { return f.Status() == status; }, kWaitMs), qPrintable(f.Status()));
    // However long the text, the line shows its start: the final word.
    auto* line = qobject_cast<QLineEdit*>(f.WindowCtl(kStatusLine));
    QVERIFY(line);
    QCOMPARE(line->cursorPosition(), 0);
  }

  // The book or the journal cannot be written (the book's folder is a file),
  // nor the local book that stands in for it: the read says so after its
  // final word, the write is refused. With a local book, the read says
  // where its copy waits, and the write goes.
  void bookAndJournal_data() {
    QTest::addColumn<TextLanguage>("language");
    QTest::addColumn<bool>("write");  // a page's write, else a whole read
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("local");  // a local book can be written
    QTest::newRow("Czech, whole read")
        << TextLanguage::kCzech << false
        << QStringLiteral("ústředna načtena – do knihy nelze uložit – hesla nelze zapamatovat") << false;
    QTest::newRow("English, whole read")
        << TextLanguage::kEnglish << false
        << QStringLiteral("panel read – cannot save into the book – passwords cannot be remembered") << false;
    QTest::newRow("Czech, write") << TextLanguage::kCzech << true << QStringLiteral("zápis nelze zaznamenat, nic nezapsáno")
                                  << false;
    QTest::newRow("English, write") << TextLanguage::kEnglish << true
                                    << QStringLiteral("the write cannot be recorded, nothing written") << false;
    QTest::newRow("Czech, whole read, a local book")
        << TextLanguage::kCzech << false
        << QStringLiteral("ústředna načtena – kniha je mimo dosah: uloženo do místní knihy, přesune se, až bude "
                          "dostupná – hesla nelze zapamatovat")
        << true;
    QTest::newRow("English, whole read, a local book")
        << TextLanguage::kEnglish << false
        << QStringLiteral("panel read – the book is out of reach: saved in the local book, to move once it can be "
                          "reached – passwords cannot be remembered")
        << true;
    QTest::newRow("English, write, a local book") << TextLanguage::kEnglish << true << QStringLiteral("data written")
                                                  << true;
  }
  void bookAndJournal() {
    QFETCH(TextLanguage, language);
    QFETCH(bool, write);
    QFETCH(QString, status);
    QFETCH(bool, local);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString notAFolder = folder.filePath(QStringLiteral("book"));
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const EnvironmentScope inBook("BRENTA_BOOK", notAFolder);
    const EnvironmentScope localBook(
        "BRENTA_LOCAL_BOOK", local ? folder.filePath(QStringLiteral("local")) : notAFolder + QStringLiteral("/local"));
    SetCurrentLanguage(language);
    PageFixture f;
    QVERIFY(f.WaitFound());  // the panel's IMEI known: a write asks nothing of the keyring
    if (!write) {
      QVERIFY(PersonClick(f.WindowCtl(kReadWhole)));
      QVERIFY2(QTest::qWaitFor([&] { return f.Status() == status; }, kWaitMs), qPrintable(f.Status()));
      return;
    }
    QVERIFY(f.Click(CBrentaDlg::kOutputsPage, kOutputsRead));
    QVERIFY(f.SetText(CBrentaDlg::kOutputsPage, kOutputName2, QStringLiteral("siréna venku")));
    f.ClearRequests();
    QVERIFY(f.Click(CBrentaDlg::kOutputsPage, kOutputsWrite));
    QCOMPARE(f.Status(), status);
    if (local) {
      // Journalled in the local book, and sent.
      QCOMPARE(f.Requests().size(), 1);
      QCOMPARE(JournalEntries(PanelFolder(folder.filePath(QStringLiteral("local")), f.dlg->knownPanel().imei())).size(), 1);
      return;
    }
    QCOMPARE(f.Requests().size(), 0);  // nothing sent
    QCoreApplication::processEvents();
    QCOMPARE(f.Status(), status);
  }
};

QTEST_MAIN(TestFailureTexts)
#include "tst_failuretexts.moc"
