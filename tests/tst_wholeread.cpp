// "načti celou ústřednu" against the simulated panel: one pass over every
// block of a settings file fills every page, the exact bytes land in the
// panel book (the same bytes brenta-cli backup writes), the title names the
// panel, a second visit tells what changed since the first and shows it;
// a read that fails part-way shows only the units that arrived whole and
// says how far it got.
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "app/comparedialog.h"
#include "app/settingsfile.h"
#include "pagefaults.h"
#include "panel/cfglayout.h"
#include "panel/cfgplan.h"
#include "panel/panelbook.h"

using namespace pagetest;

namespace {

constexpr int kReadWhole = 1780, kVisitChanges = 1782;
constexpr int kImeiEdit = 1010;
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

}  // namespace

class TestWholeRead : public QObject {
  Q_OBJECT

  QTemporaryDir book_;
  std::unique_ptr<PageFixture> f;

  QList<BookConfig> Saved() { return BookConfigs(book_.path(), kImei); }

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
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    QCOMPARE(f->Status(), QStringLiteral("ústředna načtena"));
    // The IMEI and firmware first, then every chunk of a backup, in its order.
    const QStringList plan = Plan(f->Requests());
    QCOMPARE(plan.size(), 2 + AllReadChunks());
    QCOMPARE(plan.first(), PlanLine(6, 'r', 0, 0));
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
    QCOMPARE(f->Status(), status + QStringLiteral(" – načteno %1 z %2 částí").arg(basicChunks + moduleChunks).arg(AllReadChunks()));
    QVERIFY(Saved().isEmpty());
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
};

QTEST_MAIN(TestWholeRead)
#include "tst_wholeread.moc"
