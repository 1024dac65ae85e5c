// "načti celou ústřednu" against the simulated panel: one pass over every
// block of a settings file fills every page, the exact bytes land in the
// panel book (the same bytes brenta-cli backup writes), the title names the
// panel, a second visit tells what changed since the first and shows it;
// a read that fails part-way shows only the units that arrived whole and
// says how far it got; the counters come last, and their failure alone
// still leaves the configuration shown and in the book.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>
#include <sys/stat.h>

#include "app/comparedialog.h"
#include "app/settingsfile.h"
#include "oddfiles.h"
#include "app/wholeread.h"
#include "pagefaults.h"
#include "panel/cfglayout.h"
#include "panel/cfgplan.h"
#include "panel/booklocal.h"
#include "panel/booknotes.h"
#include "panel/writejournal.h"
#include "panel/panelbook.h"
#include "panel/text8.h"

using namespace pagetest;

namespace {

constexpr int kReadWhole = 1780, kPanelBook = 1781, kVisitChanges = 1782;
constexpr int kImeiEdit = 1010;
constexpr int kCountersPage = CBrentaDlg::kCountersPage;
constexpr int kCounterValue = 1261, kCounterMaximum = 1292, kSmsCount = 1309, kCountersMark = 1850;
constexpr uint32_t kCounters = 0x1D000;
const QString kCountersRead = PlanLine(1, 'r', kCounters, 132);
const QString kImei = QStringLiteral("356938035643809");

// The panel's memory as a settings file lays it out.
QByteArray PanelImage(SimPanelThread& sim) {
  QByteArray image;
  for (const CfgSlice& s : kCfgSlices) image += sim.memory(s.panelAddress, uint32_t(s.size));
  return image;
}

int AllReadChunks() {
  int n = 0;
  for (int b = 0; b < kCfgSliceCount; ++b) n += int(CfgChunks(static_cast<CfgSliceIndex>(b), CfgDirection::kRead).size());
  return n;
}

// Counter i holds 7·i + 3, maximum i 900 + i, 12 SMS sent.
QByteArray CounterBlock() {
  QByteArray b(132, '\0');
  const auto put = [&b](int at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = char(v >> (8 * k));
  };
  for (int i = 0; i < 16; ++i) {
    put(4 * i, 7 * i + 3);
    put(0x40 + 4 * i, 900 + i);
  }
  put(0x80, 12);
  return b;
}

}  // namespace

class TestWholeRead : public QObject {
  Q_OBJECT

  QTemporaryDir book_;
  std::unique_ptr<PageFixture> f;

  QList<BookConfig> Saved() { return BookConfigs(book_.path(), kImei); }

  // The counters page's counts, maxima and SMS count as one line.
  QString ShownCounters() {
    QStringList s;
    for (int i = 0; i < 16; ++i) s << f->Text(kCountersPage, kCounterValue + i);
    for (int i = 0; i < 16; ++i) s << f->Text(kCountersPage, kCounterMaximum + i);
    s << f->Text(kCountersPage, kSmsCount);
    return s.join(' ');
  }
  // The counters page's "nenačteno" when a person sees it, else "".
  QString SeenCountersMark() {
    auto* mark = f->Ctl<QLabel>(kCountersPage, kCountersMark);
    return mark && person::WhyUnreachable(mark).isEmpty() ? mark->text() : QString();
  }

 private slots:
  void init() {
    QVERIFY(book_.isValid());
    QDir(book_.path()).removeRecursively();
    QDir().mkpath(book_.path());
    qputenv("BRENTA_BOOK", book_.path().toLocal8Bit());
    f = std::make_unique<PageFixture>();
    f->knowPanel = false;
    QVERIFY(f->WaitFound());
    f->ClearRequests();
  }
  void cleanup() { f.reset(); }

  void fillsEveryPageAndTheBook() {
    ProgressSeen progress(*f);
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    QCOMPARE(f->Status(), QStringLiteral("ústředna načtena"));
    // The IMEI and firmware first, then every chunk of a backup, in its
    // order, then the counters; the progress bar counts them all.
    const QStringList plan = Plan(f->Requests());
    QCOMPARE(plan.size(), 2 + AllReadChunks() + 1);
    QCOMPARE(plan.first(), PlanLine(6, 'r', 0, 0));
    QCOMPARE(plan.last(), kCountersRead);
    QCOMPARE(progress.maxima, QList<int>{int(plan.size())});
    QCOMPARE(progress.lastValue, plan.size());
    // Every page shows the panel: the pages store exactly the panel's bytes.
    const QByteArray panel = PanelImage(*f->sim);
    QCOMPARE(CfgFromPages(*f->dlg), panel);
    QCOMPARE(f->Text(CBrentaDlg::kBasicPage, kImeiEdit), kImei);
    QCOMPARE(f->dlg->windowTitle(), QStringLiteral("brenta – ") + kImei);
    // The book holds the panel's exact bytes.
    const QList<BookConfig> saved = Saved();
    QCOMPARE(saved.size(), 1);
    QFile file(saved.first().path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray inBook = file.readAll();
    QCOMPARE(inBook, panel);
    QVERIFY(!f->WindowCtl(kVisitChanges)->isEnabled());

    // brenta-cli backup of the same panel writes the same bytes.
    const QString port = f->sim->slavePath();
    f->dlg.reset();  // the window lets go of the port
    const QString backup = book_.filePath(QStringLiteral("backup.cfg"));
    QProcess cli;
    cli.start(QStringLiteral(BRENTA_CLI_PATH), {"--port", port, "backup", backup});
    QVERIFY(cli.waitForFinished(120000));
    QCOMPARE(cli.exitCode(), 0);
    QFile backupFile(backup);
    QVERIFY(backupFile.open(QIODevice::ReadOnly));
    QCOMPARE(backupFile.readAll(), inBook);
  }

  // The title names the panel by its notes: control characters in the name
  // show as U+FFFD, a notes file that is a FIFO or a device is not read (the
  // window would wait on it), and the title falls back to the IMEI. The
  // configuration goes into the book owner-only.
  void titleFromTheNotes_data() {
    QTest::addColumn<QString>("kind");  // "text" (the bytes below), else oddfiles::Make
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QString>("title");
    const QString r(QChar::ReplacementCharacter);
    const QString brenta = QStringLiteral("brenta – ");
    QTest::newRow("a name") << "text" << QByteArray("name: Novákovi\n") << brenta + "Novákovi";
    QTest::newRow("a terminal title escape") << "text" << QByteArray("name: \033]0;owned\007Novákovi\n")
                                             << brenta + r + "]0;owned" + r + "Novákovi";
    QTest::newRow("a carriage return") << "text" << QByteArray("name: fake\rNovákovi\n") << brenta + "fake" + r + "Novákovi";
    QTest::newRow("a FIFO nobody writes to") << "FIFO" << QByteArray() << brenta + kImei;
    QTest::newRow("a link to /dev/zero") << "link to /dev/zero" << QByteArray() << brenta + kImei;
  }
  void titleFromTheNotes() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, notes);
    QFETCH(QString, title);
    const QString notesPath = NotesPath(book_.path(), kImei);
    QVERIFY(QDir().mkpath(QFileInfo(notesPath).path()));
    if (kind == "text") {
      QFile file(notesPath);
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write(notes) == notes.size());
    } else {
      QVERIFY(!oddfiles::Make(kind, notesPath).isEmpty());
    }
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    QCOMPARE(f->Status(), QStringLiteral("ústředna načtena"));
    QCOMPARE(f->dlg->windowTitle(), title);
    const QList<BookConfig> saved = Saved();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(QFile::permissions(saved.first().path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }

  void secondVisitTellsWhatChanged() {
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    QCOMPARE(Saved().size(), 1);
    // Someone renames wired input 0 and 1 of module 0 on the panel itself.
    const uint32_t wired = kCfgSlices[kCfgWired].panelAddress;
    f->sim->SetMemory(wired, QByteArray("Sklep\0", 6));
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    const QString since = Saved().first().time.toString(QStringLiteral("d. M. yyyy H:mm"));
    QCOMPARE(f->Status(), QStringLiteral("ústředna načtena – od %1 změněno 1 pole").arg(since));
    QCOMPARE(Saved().size(), 2);
    QVERIFY(PersonClick(f->WindowCtl(kVisitChanges)));
    CompareDialog* changes = f->dlg->comparison();
    QVERIFY(changes);
    QCOMPARE(changes->lines().size(), 1);
    QVERIFY2(changes->lines().first().endsWith(QStringLiteral("→ Sklep")), qPrintable(changes->lines().first()));
    // Nothing changed: the next visit says so.
    QVERIFY(PersonClick(f->WindowCtl(kVisitChanges)));
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    QVERIFY2(f->Status().endsWith(QStringLiteral("beze změny")), qPrintable(f->Status()));
  }

  // The counters page shows the panel's counters after the whole read,
  // whether it was opened before the read or first after it.
  void countersAfterWholeRead_data() {
    QTest::addColumn<bool>("openedBefore");
    QTest::newRow("page opened before the read") << true;
    QTest::newRow("page opened after the read") << false;
  }
  void countersAfterWholeRead() {
    QFETCH(bool, openedBefore);
    f->sim->SetMemory(kCounters, CounterBlock());
    if (openedBefore) {
      f->Page(kCountersPage);
      QCOMPARE(SeenCountersMark(), QStringLiteral("nenačteno"));
      f->Page(CBrentaDlg::kBasicPage);
    }
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    QCOMPARE(f->Status(), QStringLiteral("ústředna načtena"));
    f->Page(kCountersPage);
    QStringList expected;
    for (int i = 0; i < 16; ++i) expected << QString::number(7 * i + 3);
    for (int i = 0; i < 16; ++i) expected << QString::number(900 + i);
    expected << QStringLiteral("12");
    QCOMPARE(ShownCounters(), expected.join(' '));
    QCOMPARE(SeenCountersMark(), QString());
  }

  // Only the counters fail: the configuration is shown and kept in the book
  // all the same, the status line says the counters were not read and why,
  // and the counters page still says "nenačteno".
  void countersReadFails_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QString>("status");
    QTest::newRow("silent") << Silence(1) << "ústředna načtena – čítače nenačteny (chyba čtení dat)";
    QTest::newRow("short") << Short(4) << "ústředna načtena – čítače nenačteny (chyba čtení dat)";
    QTest::newRow("refused") << WrongPassword() << "ústředna načtena – čítače nenačteny (nesprávné heslo)";
  }
  void countersReadFails() {
    QFETCH(SimFaults, fault);
    QFETCH(QString, status);
    f->FastTicks();
    f->sim->SetMemory(kCounters, CounterBlock());
    FaultAt(*f, 2 + AllReadChunks(), fault);
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    QCOMPARE(Plan(f->Requests()).last(), kCountersRead);
    QCOMPARE(f->Status(), status);
    QCOMPARE(CfgFromPages(*f->dlg), PanelImage(*f->sim));
    QCOMPARE(Saved().size(), 1);
    f->Page(kCountersPage);
    QCOMPARE(SeenCountersMark(), QStringLiteral("nenačteno"));
    QCOMPARE(f->Text(kCountersPage, kCounterValue + 1), QString());
  }

  // A read that fails part-way: the units that arrived whole are shown,
  // the rest of the pages stays as it was, nothing goes into the book.
  void failedReadShowsWholeUnits_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QString>("status");
    QTest::newRow("silent") << Silence(1) << kReadError;
    QTest::newRow("refused") << WrongPassword() << kWrongPassword;
  }
  void failedReadShowsWholeUnits() {
    QFETCH(SimFaults, fault);
    QFETCH(QString, status);
    f->FastTicks();
    const QByteArray before = CfgFromPages(*f->dlg);
    // The basic block (1 chunk) and the wired module 0 arrive; module 1's
    // first chunk fails.
    const int basicChunks = int(CfgChunks(kCfgBasic, CfgDirection::kRead).size());
    const int moduleChunks = int(CfgUnitChunks(kCfgWired, CfgDirection::kRead).front().size());
    FaultAt(*f, 2 + basicChunks + moduleChunks, fault);
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    // The parts counted are those of the progress bar, the counters too.
    QCOMPARE(f->Status(), status + QStringLiteral(" – načteno %1 z %2 částí")
                                       .arg(basicChunks + moduleChunks)
                                       .arg(AllReadChunks() + 1));
    QVERIFY(Saved().isEmpty());
    QVERIFY(!Plan(f->Requests()).contains(kCountersRead));
    const QByteArray pages = CfgFromPages(*f->dlg);
    const QByteArray panel = PanelImage(*f->sim);
    const int basic = kCfgSlices[kCfgBasic].fileOffset;
    const int wired = kCfgSlices[kCfgWired].fileOffset;
    const int moduleSize = int(memmap::kWired.units().unitSize);
    QCOMPARE(pages.mid(basic, kCfgSlices[kCfgBasic].size), panel.mid(basic, kCfgSlices[kCfgBasic].size));
    QCOMPARE(pages.mid(wired, moduleSize), panel.mid(wired, moduleSize));
    // Module 1 never arrived: the pages still hold what they held before.
    QVERIFY(before.mid(wired + moduleSize, moduleSize) != panel.mid(wired + moduleSize, moduleSize));
    QCOMPARE(pages.mid(wired + moduleSize), before.mid(wired + moduleSize));
  }

  // A configuration saved by a wrong clock, its name dated next year, is
  // not the last visit: the next read compares with the one before it, and
  // the book window marks it.
  void lastVisitNotFromTheFuture_data() {
    QTest::addColumn<int>("aheadMinutes");  // how far the other file's name is ahead of the clock
    QTest::addColumn<bool>("future");
    QTest::newRow("dated next year") << 365 * 24 * 60 << true;
    QTest::newRow("dated two hours ahead") << 120 << true;
    QTest::newRow("dated half an hour ahead") << 30 << false;
  }
  void lastVisitNotFromTheFuture() {
    QFETCH(int, aheadMinutes);
    QFETCH(bool, future);
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    const BookConfig first = Saved().first();
    QFile read(first.path);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QByteArray other = read.readAll();
    other.replace(kCfgSlices[kCfgWired].fileOffset, 6, QByteArray("Sklep\0", 6));
    const QDateTime ahead = QDateTime::currentDateTime().addSecs(60 * aheadMinutes);
    const QString otherPath = QDir(PanelFolder(book_.path(), kImei)).filePath(BookFileName(ahead));
    QFile write(otherPath);
    QVERIFY(write.open(QIODevice::WriteOnly) && write.write(other) == other.size());
    write.close();

    const QList<BookConfig> before = Saved();
    QCOMPARE(before.last().path, otherPath);
    QCOMPARE(before.last().future, future);
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    const QString expected =
        future ? QStringLiteral("ústředna načtena – od %1 beze změny").arg(VisitText(first.time))
               : QStringLiteral("ústředna načtena – od %1 změněno 1 pole").arg(VisitText(before.last().time));
    QCOMPARE(f->Status(), expected);
    QCOMPARE(f->WindowCtl(kVisitChanges)->isEnabled(), !future);

    QVERIFY(PersonClick(f->WindowCtl(kPanelBook)));
    auto* configs = f->dlg->findChild<QListWidget*>(QStringLiteral("id1804"));
    QVERIFY(configs && configs->count() == 3);
    // The newest first by name: the file dated ahead.
    QCOMPARE(configs->item(0)->data(Qt::UserRole).toString(), otherPath);
    QCOMPARE(configs->item(0)->text().endsWith(QStringLiteral(" – datum v budoucnosti")), future);
    QVERIFY(!configs->item(1)->text().contains(QStringLiteral("budoucnosti")));
  }

  // The book window shows the panel's history, the newest first, with who
  // and on which computer: visits of this computer, a write another laptop
  // made, a note added in the window, a copy a sync engine left of an
  // earlier notes file; and finds panels by name, IMEI or notes.
  void historyInTheBookWindow() {
    qputenv("BRENTA_INSTALLER", "Jana Nováková");
    qputenv("BRENTA_MACHINE", "laptop-3");
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    {
      // Another laptop's write, made after the visit.
      qputenv("BRENTA_INSTALLER", "Petr Svoboda");
      qputenv("BRENTA_MACHINE", "laptop-9");
      JournalWriter w;
      QString error;
      QVERIFY(w.Begin(PanelFolder(book_.path(), kImei), JournalKind::kWrite, QStringLiteral("dum.cfg"),
                      {{0x1000, QByteArray(16, 'x'), QByteArray(16, 'y'), false}}, QDateTime::currentDateTime(),
                      &error));
      QVERIFY(w.Accepted(0, &error));
      qputenv("BRENTA_INSTALLER", "Jana Nováková");
      qputenv("BRENTA_MACHINE", "laptop-3");
    }
    {
      QFile copy(QDir(PanelFolder(book_.path(), kImei)).filePath("notes.sync-conflict-20261215-143205-ABCDEF7.txt"));
      QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write("name: Chata\nklíč pod rohožkou\n") > 0);
      // Left by the sync engine an hour ago.
      QVERIFY(copy.flush() && copy.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QVERIFY(PersonClick(f->WindowCtl(kPanelBook)));
    auto* note = f->dlg->findChild<QPlainTextEdit*>(QStringLiteral("id1802"));
    auto* history = f->dlg->findChild<QTreeWidget*>(QStringLiteral("id2241"));
    auto* search = f->dlg->findChild<QLineEdit*>(QStringLiteral("id2240"));
    auto* panels = f->dlg->findChild<QTableWidget*>(QStringLiteral("id1800"));
    QVERIFY(note && history && search && panels);
    QVERIFY(PersonType(note, QStringLiteral("siréna v garáži vyměněna")));
    QVERIFY(PersonClick(f->dlg->findChild<QPushButton*>(QStringLiteral("id1803"))));
    QCOMPARE(f->prompts.errors, QStringList{});
    QStringList rows;
    for (int i = 0; i < history->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = history->topLevelItem(i);
      rows << QStringList{row->text(1), row->text(2), row->text(3), row->text(4).left(24)}.join(QLatin1Char('|'));
    }
    QCOMPARE(rows, (QStringList{"poznámka|Jana Nováková|laptop-3|siréna v garáži vyměněna",
                                "zápis|Petr Svoboda|laptop-9|dum.cfg (1/1)",
                                "návštěva|Jana Nováková|laptop-3|" + QFileInfo(Saved().first().path).fileName().left(24),
                                "konfliktní kopie|||notes.sync-conflict-2026",
                                "konfliktní kopie|||notes.sync-conflict-2026"}));
    QVERIFY(history->topLevelItem(3)->text(4).endsWith(QStringLiteral(": klíč pod rohožkou")));
    QVERIFY(history->topLevelItem(4)->text(4).endsWith(QStringLiteral(": Chata")));
    // The note box is empty again, ready for the next one.
    QCOMPARE(note->toPlainText(), QString());

    // Searched by notes (a copy's too), by IMEI; nothing found hides the panel.
    for (const auto& [typed, found] : {std::pair{QStringLiteral("SIRÉNA"), true}, std::pair{kImei.left(9), true},
                                       std::pair{QStringLiteral("rohožkou"), true},
                                       std::pair{QStringLiteral("nikde"), false}}) {
      QVERIFY(PersonType(search, typed));
      QCOMPARE(panels->isRowHidden(0), !found);
    }
  }

  // A book out of reach: the whole read waits in the local book, the book
  // window says so and lists the panel from there; once the book is back,
  // "přesuň do knihy" moves it in.
  void waitingInTheLocalBook() {
    QTemporaryDir local;
    qputenv("BRENTA_LOCAL_BOOK", local.path().toLocal8Bit());
    QVERIFY(QDir(book_.path()).removeRecursively());
    {
      QFile blocker(book_.path());
      QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    QCOMPARE(f->Status(), QStringLiteral("ústředna načtena – kniha je mimo dosah: uloženo do místní knihy, přesune se, "
                                         "až bude dostupná"));
    QCOMPARE(BookConfigs(local.path(), kImei).size(), 1);
    QVERIFY(PersonClick(f->WindowCtl(kPanelBook)));
    auto* waiting = f->dlg->findChild<QLabel*>(QStringLiteral("id2242"));
    auto* move = f->dlg->findChild<QPushButton*>(QStringLiteral("id2243"));
    auto* panels = f->dlg->findChild<QTableWidget*>(QStringLiteral("id1800"));
    QVERIFY(waiting && move && panels);
    QCOMPARE(waiting->text(), QStringLiteral("kniha %1 je mimo dosah; 2 soubory čekají v místní knize %2 na přesun do knihy")
                                  .arg(QDir::toNativeSeparators(book_.path()), QDir::toNativeSeparators(local.path())));
    QCOMPARE(panels->rowCount(), 1);
    QCOMPARE(panels->item(0, 1)->text(), kImei);

    QVERIFY(QFile::remove(book_.path()));
    QVERIFY(QDir().mkpath(book_.path()));
    QVERIFY(PersonClick(move));
    QCOMPARE(f->prompts.errors, QStringList{});
    QCOMPARE(f->Status(), QStringLiteral("přesunuto z místní knihy do knihy: 2"));
    QCOMPARE(BookConfigs(book_.path(), kImei).size(), 1);
    QVERIFY(WaitingFiles(local.path()).isEmpty());
    QVERIFY(!waiting->isVisible() && !move->isVisible());
    qunsetenv("BRENTA_LOCAL_BOOK");
  }

  void notesInTheBookWindow_data() {
    QTest::addColumn<QString>("kind");      // "file" or "fifo"
    QTest::addColumn<QByteArray>("bytes");  // the notes file's bytes
    QTest::addColumn<QString>("name");      // the name the window shows, and the title
    QTest::addColumn<QString>("note");      // what the history shows of its notes; empty: no note
    QByteArray big = "name: Chata\n";
    while (big.size() <= kMaxNotesBytes) big += "voda vypuštěna, klíč u souseda\n";
    QTest::newRow("Windows-1250, as Notepad saves") << "file" << EncodeText8("name: Žluťoučký kůň\r\nklíč u souseda\r\n")
                                                    << "Žluťoučký kůň" << "klíč u souseda";
    QTest::newRow("UTF-8") << "file" << QByteArray("name: Novákovi\nklíč u souseda\n") << "Novákovi"
                           << "klíč u souseda";
    QTest::newRow("over 1 MB") << "file" << big << "Chata" << "voda vypuštěna";
    // Shown as far as it goes.
    QTest::newRow("UTF-8 with a broken byte") << "file" << QByteArray("name: Kůň\nžluťoučký \xff\n") << "Kůň"
                                              << "žluťoučký";
    QTest::newRow("a FIFO") << "fifo" << QByteArray() << "" << "";
  }

  // The title and the book window read the notes file of an earlier brenta
  // as its encoding says, never from a FIFO (the window would freeze), and
  // show its notes in the history; "ulož název a poznámky" gives the panel
  // its new name as an entry of its own and leaves the file as it was,
  // whatever it holds.
  void notesInTheBookWindow() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, note);
    const QString path = NotesPath(book_.path(), kImei);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (kind == "file") {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    QCOMPARE(f->Status(), QStringLiteral("ústředna načtena"));
    QCOMPARE(f->dlg->windowTitle(), QStringLiteral("brenta – ") + (name.isEmpty() ? kImei : name));

    QVERIFY(PersonClick(f->WindowCtl(kPanelBook)));
    auto* nameEdit = f->dlg->findChild<QLineEdit*>(QStringLiteral("id1801"));
    auto* history = f->dlg->findChild<QTreeWidget*>(QStringLiteral("id2241"));
    QVERIFY(nameEdit && history);
    if (!name.isEmpty()) QCOMPARE(nameEdit->text(), name);
    QStringList notes;
    for (int i = 0; i < history->topLevelItemCount(); ++i)
      if (history->topLevelItem(i)->text(1) == QStringLiteral("poznámka")) notes << history->topLevelItem(i)->text(4);
    QCOMPARE(notes.size(), note.isEmpty() ? 0 : 1);
    if (!note.isEmpty()) QVERIFY2(notes.first().startsWith(note), qPrintable(notes.first().left(200)));

    QVERIFY(PersonType(nameEdit, QStringLiteral("Chata u lesa")));
    QVERIFY(PersonClick(f->dlg->findChild<QPushButton*>(QStringLiteral("id1803"))));
    QCOMPARE(f->prompts.errors, QStringList{});
    QCOMPARE(f->Status(), QStringLiteral("název a poznámky uloženy"));
    QCOMPARE(f->dlg->windowTitle(), QStringLiteral("brenta – Chata u lesa"));
    QCOMPARE(PanelName(book_.path(), kImei), QStringLiteral("Chata u lesa"));
    const QFileInfo after(path);
    QCOMPARE(after.isFile(), kind == "file");
    if (kind == "file") {
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), bytes);
    }
  }
};

QTEST_MAIN(TestWholeRead)
#include "tst_wholeread.moc"
