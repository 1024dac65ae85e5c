// History page against the simulated panel: records streaming in, clearing
// the panel's history (asked first, with the history read and saved before
// when the person wants it), *.hst files, and "nenačteno" until the history
// came from the panel or a file.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "oddfiles.h"
#include "pagefaults.h"
#include "pages/chistory.h"
#include "link/panellink.h"
#include "pages/filefolders.h"

using namespace pagetest;

namespace {

constexpr int kPage = CBrentaDlg::kHistoryPage;
constexpr int kView = 1596, kReadButton = 1597, kClearButton = 1598, kSaveButton = 1599, kLoadButton = 1600;
constexpr int kMark = 1851;
// The answers of the clear's question (-1: "zpět" or the box closed).
constexpr int kSaveThenClear = 0, kClearUnsaved = 1, kBack = -1;
const QString kNotRead = QStringLiteral("nenačteno");
const QString kNoRecord = QStringLiteral("žádný záznam nepřišel");
const QString kFileSaved = QStringLiteral("nastavení uloženo");
const QString kFileLoadError = QStringLiteral("chyba načtení nastavení");

// A file that cannot be opened gives a text of its own, so it is not mistaken for an empty file
// and the failed comparison names the cause.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot open>");
}

// True when the whole of bytes was accepted. The file is closed on return, so the page can open it
// right after.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

// The history text is reached through the static Chistory::HistoryText(), apart from the view, so
// tests can preset it with "old" and see whether an action replaces or keeps it. Records arrive
// after the click that asked for them, hence the QTRY checks on the text. Prompts and file dialogs
// take answers queued before the click; an empty queue of file names means a cancelled dialog.
class TestPageChistory : public QObject {
  Q_OBJECT

  std::unique_ptr<PageFixture> f;
  std::unique_ptr<QTemporaryDir> dir;

  QPlainTextEdit* View() { return f->Ctl<QPlainTextEdit>(kPage, kView); }
  QString Shown() { return View()->toPlainText(); }
  QString Path(const QString& name) { return dir->filePath(name); }
  // The page's mark as a person sees it: its text when it is on show and
  // uncovered, else "".
  QString SeenMark() {
    auto* mark = f->Ctl<QLabel>(kPage, kMark);
    return mark && person::WhyUnreachable(mark).isEmpty() ? mark->text() : QString();
  }

 private slots:
  void init() {
    f = std::make_unique<PageFixture>();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(f->WaitFound());
    f->ClearRequests();
  }
  void cleanup() {
    // The window is destroyed while the temporary folder still exists; the folder and the files in
    // it go afterwards.
    f.reset();
    dir.reset();
  }

  // Records that come before the page exists are kept and shown when it is
  // created.
  void recordsBeforeThePage() {
    f->sim->SetHistory({"ABC", "DEF"});
    RequestHeader h;
    // Command 9 is the history read that the page's button sends as "9 r 0x0 0". Here it goes
    // straight to the link, so the page is not created by asking.
    h.command = 9;
    f->dlg->FillPassword(h);
    std::vector<uint8_t> answer(64);
    // The first record already counts as the answer; the second may come later, so the text is
    // polled below.
    QVERIFY(f->dlg->link().Ask(h, {}, answer, 5).arrived);
    QTRY_COMPARE(Chistory::HistoryText(), QStringLiteral("ABC\nDEF\n"));
    // Checked before f->Page(), which creates the page.
    QVERIFY(!f->dlg->page(kPage)->isCreated());
    f->Page(kPage);
    QCOMPARE(Shown(), QStringLiteral("ABC\nDEF\n"));
    QVERIFY(View()->isReadOnly());
  }

  void readHistory_data() {
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<QString>("shown");

    QTest::newRow("ABC and DEF") << QList<QByteArray>{"ABC", "DEF"} << "ABC\nDEF\n";
    // The length is given because the literal would otherwise end at its zero. A record counts up
    // to the first zero, so "CD" is dropped and the next record starts on its own line.
    QTest::newRow("zero in the middle") << QList<QByteArray>{QByteArray("AB\0CD", 5), "E"} << "AB\nE\n";
    // The panel sends one byte per letter: F3 is ó and E8 is č.
    QTest::newRow("Czech letters") << QList<QByteArray>{"poplach z\xF3na 3 \xE8idlo"}
                                   << QString::fromUtf8("poplach zóna 3 čidlo\n");
    QTest::newRow("empty history") << QList<QByteArray>{} << "";
  }

  void readHistory() {
    QFETCH(QList<QByteArray>, records);
    QFETCH(QString, shown);

    f->FastTicks();
    f->Page(kPage);
    // Old text that must be gone afterwards: a read replaces the history and does not append to
    // it.
    Chistory::HistoryText() = QStringLiteral("old\n");
    f->sim->SetHistory(records);
    f->Click(kPage, kReadButton);
    QCOMPARE(Plan(f->Requests()), QStringList{"9 r 0x0 0"});
    QCOMPARE(f->Status(), kRead);
    QTRY_COMPARE(Chistory::HistoryText(), shown);
    QCOMPARE(Shown(), shown);
  }

  // The view scrolls to the newest record as records stream in.
  void followsTheNewest() {
    QList<QByteArray> records;
    // Enough lines to overflow the view, so that there is something to scroll.
    for (int i = 0; i < 200; ++i) records << "record " + QByteArray::number(i);
    f->sim->SetHistory(records);
    f->Page(kPage);
    f->Click(kPage, kReadButton);
    QTRY_VERIFY(Chistory::HistoryText().endsWith(QStringLiteral("record 199\n")));
    QScrollBar* bar = View()->verticalScrollBar();
    // Without this check a bar that cannot scroll would pass the next line as 0 == 0.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
  }

  // A frame without payload adds nothing, not the buffer's old text.
  void emptyFrameAddsNothing() {
    f->Page(kPage);
    f->sim->SetHistory({"A", "BC"});
    // Plants a terminated string (five letters and a zero) in the receive buffer. A page that took
    // the text from there without looking at the payload length would add "STALE" as a record.
    memcpy(::Link().rx, "STALE", 6);
    FaultAt(*f, 0, Short(2));  // the first record's frame loses "A" and its zero
    f->Click(kPage, kReadButton);
    QTRY_COMPARE(Chistory::HistoryText(), QStringLiteral("BC\n"));
    QCOMPARE(Shown(), QStringLiteral("BC\n"));
  }

  void readHistoryFailures_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QString>("status");

    // An empty history sends no record either, so the page cannot tell it from silence and reports
    // a finished read.
    QTest::newRow("no answer looks like an empty history") << Silence(1) << kRead;
    QTest::newRow("wrong password") << WrongPassword() << kWrongPassword;
  }

  void readHistoryFailures() {
    QFETCH(SimFaults, fault);
    QFETCH(QString, status);

    f->FastTicks();
    f->Page(kPage);
    Chistory::HistoryText() = QStringLiteral("old\n");
    f->sim->SetHistory({"ABC"});
    FaultAt(*f, 0, fault);
    f->Click(kPage, kReadButton);
    QCOMPARE(f->Status(), status);
    // The expected text is empty from the start of the read, so polling would pass at once; the
    // wait gives a late record the time to appear.
    QTest::qWait(50);
    // The old text is gone even though the read failed: it is dropped when the read begins.
    QCOMPARE(Chistory::HistoryText(), QString());
    QCOMPARE(Shown(), QString());
  }

  void clearHistory() {
    f->sim->SetHistory({"ABC"});
    f->Page(kPage);
    Chistory::HistoryText() = QStringLiteral("old\n");
    f->prompts.nextChoices << kClearUnsaved;
    f->Click(kPage, kClearButton);
    QCOMPARE(f->prompts.questions.size(), 1);
    // The order matters, because an answer is the index of its button: kSaveThenClear is 0 and
    // kClearUnsaved is 1. value(0) gives an empty list if no choice was offered, so the comparison
    // fails without an out-of-range access.
    QCOMPARE(f->prompts.offeredChoices.value(0),
             (QStringList{QStringLiteral("načti, ulož a smaž"), QStringLiteral("smaž bez uložení")}));
    // The clear is a write of two zero bytes at 0x20000, with no read after it, unlike the writes
    // of the counters page.
    QCOMPARE(Plan(f->Requests()), QStringList{"1 w 0x20000 2"});
    QCOMPARE(f->Requests()[0].payload, QByteArray(2, '\0'));
    QCOMPARE(f->Status(), kRead);
    QCOMPARE(Shown(), QString());
    QCOMPARE(f->sim->history(), QList<QByteArray>{});
  }

  void clearHistoryFailures_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("status");

    QTest::newRow("answered at the second try") << Silence(1) << 2 << kRead;
    // Four lost answers use up the first try and the three resends; one lost answer, in the row
    // above, costs just one resend.
    QTest::newRow("given up after three resends") << Silence(4) << 4 << kSaveError;
    QTest::newRow("wrong password") << WrongPassword() << 1 << kWrongPassword;
  }

  void clearHistoryFailures() {
    QFETCH(SimFaults, fault);
    QFETCH(int, requests);
    QFETCH(QString, status);

    f->FastTicks();
    f->Page(kPage);
    FaultAt(*f, 0, fault);
    f->prompts.nextChoices << kClearUnsaved;
    f->Click(kPage, kClearButton);
    QCOMPARE(Plan(f->Requests()), QStringList(requests, "1 w 0x20000 2"));
    QCOMPARE(f->Status(), status);
  }

  // The clear's question answered "zpět", or "načti, ulož a smaž" with the
  // save going or not: the panel's history is cleared only after the whole
  // of it is in the file. The panel sends its records with gaps, and the
  // first of them answers the read: the file must hold the last one too.
  void clearAfterQuestion_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("file");  // the save dialog's answer ("": cancelled)
    QTest::addColumn<int>("faultAt");  // the request it spoils
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QString>("status");  // "-": what it was before
    QTest::addColumn<int>("dialogs");     // save dialogs opened
    QTest::addColumn<int>("errors");

    const QString read = "9 r 0x0 0", clear = "1 w 0x20000 2";
    const QString savedTo = " – historie uložena do h.hst";
    QTest::newRow("back") << kBack << "h.hst" << 0 << SimFaults() << QStringList{} << false << "-" << 0 << 0;
    QTest::newRow("saved, then cleared") << kSaveThenClear << "h.hst" << 0 << SimFaults()
                                         << QStringList{read, clear} << true << kRead + savedTo << 1 << 0;
    // The read has already succeeded when the dialog is cancelled, so the status stays at its
    // result while the clear is withheld.
    QTest::newRow("save cancelled")
        << kSaveThenClear << "" << 0 << SimFaults() << QStringList{read} << false << kRead << 1 << 0;
    // The folder "missing" does not exist, so the file cannot be created: one dialog, one error
    // and no clear.
    QTest::newRow("save fails")
        << kSaveThenClear << "missing/h.hst" << 0 << SimFaults() << QStringList{read} << false << kRead << 1 << 1;
    // The refusal stops the sequence before the save dialog opens.
    QTest::newRow("read refused")
        << kSaveThenClear << "h.hst" << 0 << WrongPassword() << QStringList{read} << false << kWrongPassword << 0 << 0;
    // A panel silent at the read still holds its records: they are not
    // cleared unsaved.
    QTest::newRow("read silent") << kSaveThenClear << "h.hst" << 0 << Silence(1) << QStringList{read} << false
                                 << "žádný záznam nepřišel – historie nesmazána" << 0 << 0;
    // A line that never falls quiet may still hold records: nothing is
    // saved and nothing cleared.
    QTest::newRow("line never quiet") << kSaveThenClear << "h.hst" << 0 << FaultEndless(0) << QStringList{read}
                                      << false << kReadError << 0 << 0;
    // Fault 1 hits the second request, the clear. The file is already written by then, so the
    // status tells of both the refusal and the saved file.
    QTest::newRow("saved, clear refused") << kSaveThenClear << "h.hst" << 1 << WrongPassword()
                                          << QStringList{read, clear} << false << kWrongPassword + savedTo << 1 << 0;
  }

  void clearAfterQuestion() {
    QFETCH(int, choice);
    QFETCH(QString, file);
    QFETCH(int, faultAt);
    QFETCH(SimFaults, fault);
    QFETCH(QStringList, plan);
    QFETCH(bool, cleared);
    QFETCH(QString, status);
    QFETCH(int, dialogs);
    QFETCH(int, errors);

    QList<QByteArray> records;
    for (int i = 0; i < 30; ++i)
      records << "15.12.2026 10:" + QByteArray::number(10 + i) + " poplach z\xF3na " + QByteArray::number(i);
    // The file must hold the panel's own bytes, one record per line with a bare line feed; the
    // letter ó stays the single byte F3.
    QByteArray bytes;
    for (const QByteArray& r : records) bytes += r + '\n';
    f->sim->SetHistory(records);
    // With gaps between the 30 records, a save started at the first one would miss those still to
    // come.
    f->sim->SetHistoryGap(20);
    f->Page(kPage);
    Chistory::HistoryText() = QStringLiteral("old\n");
    f->dlg->SetStatusText(QStringLiteral("-"));
    FaultAt(*f, faultAt, fault);
    f->prompts.nextChoices << choice;
    // The rows with an empty name queue nothing, which cancels the dialog.
    if (!file.isEmpty()) f->prompts.nextFileNames << Path(file);
    f->Click(kPage, kClearButton);

    QCOMPARE(f->prompts.questions.size(), 1);
    QCOMPARE(Plan(f->Requests()), plan);
    QCOMPARE(f->sim->history(), cleared ? QList<QByteArray>{} : records);
    QCOMPARE(f->Status(), status);
    QCOMPARE(f->prompts.dialogFolders.size(), dialogs);
    QCOMPARE(f->prompts.errors.size(), errors);
    // A second request in the plan is the clear, and it may go out just after a complete save. So
    // the file is checked in the refused row too, where the records remain in the panel as well.
    const bool saved = plan.size() == 2;
    if (saved) QCOMPARE(ReadFile(Path(file)).toHex(' '), bytes.toHex(' '));
    if (choice == kBack) QCOMPARE(Chistory::HistoryText(), QStringLiteral("old\n"));
  }

  // The mark says "nenačteno" until the history came from the panel or a
  // file, and "žádný záznam nepřišel" after a read that got none; after a
  // clear that failed the panel's history is not known again.
  void notReadMark_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<QString>("mark");

    const QList<QByteArray> two{"ABC", "DEF"};
    QTest::newRow("read") << "read" << SimFaults() << two << "";
    // This row and the silent panel share a mark, as no record came in either case.
    QTest::newRow("read, empty history") << "read" << SimFaults() << QList<QByteArray>{} << kNoRecord;
    QTest::newRow("read, silent panel") << "read" << Silence(1) << two << kNoRecord;
    QTest::newRow("read refused") << "read" << WrongPassword() << two << kNotRead;
    QTest::newRow("file loaded") << "load" << SimFaults() << two << "";
    QTest::newRow("no such file") << "load missing" << SimFaults() << two << kNotRead;
    // After a good clear the history is known to be empty, so the mark goes although there is no
    // text to show.
    QTest::newRow("cleared") << "clear" << SimFaults() << two << "";
    QTest::newRow("clear refused") << "clear" << WrongPassword() << two << kNotRead;
    QTest::newRow("clear asked, back") << "back" << SimFaults() << two << kNotRead;
  }

  void notReadMark() {
    QFETCH(QString, action);
    QFETCH(SimFaults, fault);
    QFETCH(QList<QByteArray>, records);
    QFETCH(QString, mark);

    f->FastTicks();
    f->sim->SetHistory(records);
    f->Page(kPage);
    // The starting state is checked first: the rows that expect "nenačteno" at the end would
    // otherwise prove little.
    QCOMPARE(SeenMark(), kNotRead);
    QCOMPARE(View()->placeholderText(), kNotRead);
    QVERIFY(!f->Ctl<QLabel>(kPage, kMark)->accessibleName().trimmed().isEmpty());
    QVERIFY(WriteFile(Path("l.hst"), "A\n"));
    FaultAt(*f, 0, fault);
    if (action == "read") {
      f->Click(kPage, kReadButton);
      // Waits for the records where some are expected, so that the mark is judged after they have
      // come.
      if (mark.isEmpty()) QTRY_COMPARE(Chistory::HistoryText(), QStringLiteral("ABC\nDEF\n"));
    } else if (action.startsWith("load")) {
      // "none.hst" is not created, so "load missing" names a file that does not exist.
      f->prompts.nextFileNames << Path(action == "load" ? "l.hst" : "none.hst");
      f->Click(kPage, kLoadButton);
    } else {
      f->prompts.nextChoices << (action == "back" ? kBack : kClearUnsaved);
      f->Click(kPage, kClearButton);
    }
    QCOMPARE(SeenMark(), mark);
    // The empty view repeats the mark as its placeholder; both must change together.
    QCOMPARE(View()->placeholderText(), mark);
  }

  void saveHistory_data() {
    QTest::addColumn<QString>("history");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ABC and DEF") << "ABC\nDEF\n" << QByteArray::fromHex("41 42 43 0A 44 45 46 0A");
    // Letters are written as one byte each, á as E1 and č as E8, not as two bytes of UTF-8.
    QTest::newRow("á and č") << QString::fromUtf8("á č\n") << QByteArray::fromHex("E1 20 E8 0A");
    QTest::newRow("larger than the receive buffer") << QString(200000, 'x') + '\n'
                                                    << QByteArray(200000, 'x') + '\n';
  }

  void saveHistory() {
    QFETCH(QString, history);
    QFETCH(QByteArray, bytes);

    f->Page(kPage);
    Chistory::HistoryText() = history;
    // These 12 bytes are longer than the 8 of "ABC\nDEF\n": a save that did not truncate the file
    // would leave "ents" at its end.
    WriteFile(Path("h.hst"), "old contents");
    f->prompts.nextFileNames << Path("h.hst");
    f->Click(kPage, kSaveButton);
    QCOMPARE(ReadFile(Path("h.hst")), bytes);
    QCOMPARE(f->Status(), kFileSaved);
    // The dialog opens in the default folder whatever file is then chosen, and the next check
    // wants that folder to exist.
    QCOMPARE(f->prompts.dialogFolders, QStringList{DefaultFileFolder()});
    QVERIFY(QDir(DefaultFileFolder()).exists());
    QVERIFY(f->prompts.errors.isEmpty());
  }

  // The view takes records in batches; a save just after the last record
  // came still holds it, and the view shows it.
  void saveRightAfterTheLastRecord() {
    f->FastTicks();
    f->Page(kPage);
    f->sim->SetHistory({"ABC", "DEF"});
    // The spy is connected before the click, so records arriving while the click is handled are
    // counted too.
    QSignalSpy records(&f->dlg->link(), &PanelLink::historyRecord);
    f->Click(kPage, kReadButton);
    while (records.size() < 2) QVERIFY(records.wait(5000));
    // The loop ends at the link's signal for the last record, when the view's batch may still be
    // waiting. The save must take in that batch first.
    f->prompts.nextFileNames << Path("h.hst");
    f->Click(kPage, kSaveButton);
    QCOMPARE(ReadFile(Path("h.hst")), QByteArray("ABC\nDEF\n"));
    QCOMPARE(Shown(), QStringLiteral("ABC\nDEF\n"));
  }

  void saveFailureIsReported() {
    f->Page(kPage);
    Chistory::HistoryText() = QStringLiteral("ABC\n");
    f->dlg->SetStatusText(QStringLiteral("-"));
    f->prompts.nextFileNames << Path("missing/h.hst");
    f->Click(kPage, kSaveButton);
    QCOMPARE(f->prompts.errors.size(), 1);
    // The message must name the full path, so the person knows which file was not written.
    QVERIFY2(f->prompts.errors[0].contains(Path("missing/h.hst")), qPrintable(f->prompts.errors[0]));
    QCOMPARE(f->Status(), QStringLiteral("-"));
  }

  void saveCancelled() {
    f->Page(kPage);
    f->dlg->SetStatusText(QStringLiteral("-"));
    // No file name is queued, so the dialog is cancelled: neither the status nor an error box may
    // react.
    f->Click(kPage, kSaveButton);
    QCOMPARE(f->Status(), QStringLiteral("-"));
    QVERIFY(f->prompts.errors.isEmpty());
  }

  void loadHistory_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("history");

    QTest::newRow("CR LF kept") << QByteArray("A\r\nB\r\n") << "A\r\nB\r\n";
    QTest::newRow("empty file") << QByteArray() << "";
    // Seven bytes with a zero as the fifth: the text ends before it as "AB\nC", and "D\n" is
    // dropped.
    QTest::newRow("up to the first zero") << QByteArray("AB\nC\0D\n", 7) << "AB\nC";
    QTest::newRow("Czech letters") << QByteArray("\xE1\xE8\n") << QString::fromUtf8("áč\n");
    QTest::newRow("larger than the receive buffer") << QByteArray(200000, 'y') << QString(200000, 'y');
  }

  void loadHistory() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, history);

    f->Page(kPage);
    Chistory::HistoryText() = QStringLiteral("old\n");
    QVERIFY(WriteFile(Path("l.hst"), bytes));
    f->dlg->SetStatusText(QStringLiteral("-"));
    f->prompts.nextFileNames << Path("l.hst");
    f->Click(kPage, kLoadButton);
    QCOMPARE(Chistory::HistoryText(), history);
    // The view shows a CR LF as one line break.
    QCOMPARE(Shown(), QString(history).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // A good load empties the status; the "-" set before shows that it was really written.
    QCOMPARE(f->Status(), QString());
    QCOMPARE(f->prompts.dialogFolders, QStringList{DefaultFileFolder()});
  }

  void loadMissingFile() {
    f->Page(kPage);
    Chistory::HistoryText() = QStringLiteral("old\n");
    f->prompts.nextFileNames << Path("none.hst");
    f->Click(kPage, kLoadButton);
    // A failed load is told in the status, whereas a failed save brings up an error message and
    // leaves the status alone.
    QCOMPARE(f->Status(), kFileLoadError);
    QCOMPARE(Chistory::HistoryText(), QStringLiteral("old\n"));
  }

  // What is no history file, or one far larger than a panel's history, is
  // refused with the reason before a byte of it is read: the window does
  // not wait on a FIFO, nor fill its memory from /dev/zero.
  void loadRefused_data() {
    QTest::addColumn<QString>("kind");  // oddfiles::Make
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("status");

    const QString notRegular = kFileLoadError + QStringLiteral(": není obyčejný soubor, ale roura, zařízení nebo soket");
    const QString tooLarge = kFileLoadError + QStringLiteral(": soubor je větší než 16777216 bajtů");
    QTest::newRow("FIFO nobody writes to") << "FIFO" << qint64(0) << notRegular;
    QTest::newRow("/dev/zero") << "/dev/zero" << qint64(0) << notRegular;
    // A link is judged by what it points to, so it is refused just as the device itself.
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << qint64(0) << notRegular;
    // The limit is 16 * 1024 * 1024 = 16777216 bytes; one more is the smallest size refused.
    QTest::newRow("one byte over 16 MiB") << "regular" << qint64(16 * 1024 * 1024 + 1) << tooLarge;
    // The cast comes before the shift, so the size is computed in 64 bits.
    QTest::newRow("1 GB") << "regular" << (qint64(1) << 30) << tooLarge;
    QTest::newRow("folder") << "folder" << qint64(0) << kFileLoadError;
  }

  void loadRefused() {
    QFETCH(QString, kind);
    QFETCH(qint64, size);
    QFETCH(QString, status);

    f->Page(kPage);
    Chistory::HistoryText() = QStringLiteral("old\n");
    // The view is set as well as the text, so that both start from "old" and a refused load that
    // emptied either would be noticed.
    View()->setPlainText(QStringLiteral("old\n"));
    const QString path = oddfiles::Make(kind, Path("odd.hst"), size);
    // An empty path means the odd file could not be made; the test stops here instead of loading
    // something else.
    QVERIFY(!path.isEmpty());
    f->prompts.nextFileNames << path;
    f->Click(kPage, kLoadButton);
    QCOMPARE(f->Status(), status);
    QCOMPARE(Chistory::HistoryText(), QStringLiteral("old\n"));
    QCOMPARE(Shown(), QStringLiteral("old\n"));
    // A refused file does not count as a history that came, so the mark stays.
    QCOMPARE(SeenMark(), kNotRead);
    QVERIFY(f->prompts.errors.isEmpty());
  }

  void screenshot() {
    QList<QByteArray> records;
    // i % 50 keeps the seconds between 10 and 59, always two digits, so the lines stay aligned in
    // the picture.
    for (int i = 0; i < 60; ++i)
      records << "05.09.2013 08:07:" + QByteArray::number(10 + i % 50) + " poplach z\xF3na " + QByteArray::number(i % 16);
    f->sim->SetHistory(records);
    f->Page(kPage);
    f->Click(kPage, kReadButton);
    // Each record ends with one line feed, so 60 of them mean that the last record is in before
    // the picture is taken.
    QTRY_VERIFY(Chistory::HistoryText().count('\n') == 60);
    Screenshot(*f, QStringLiteral("chistory.png"));
  }
};

QTEST_MAIN(TestPageChistory)
#include "tst_page_chistory.moc"
