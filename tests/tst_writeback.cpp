// The way back from a write, against the simulated panel: every write of
// the window is journalled in the panel book first; "vrať poslední zápis"
// brings the panel's memory back exactly, and refuses, writing nothing and
// naming the fields, when the panel changed in between; a write cut by a
// pulled-out adapter is finished by "dokonči zápis" with only the rest.
#include <QPushButton>
#include <QtTest>

#include "app/settingsfile.h"
#include "pagefaults.h"
#include "panel/blockimages.h"
#include "panel/cfglayout.h"
#include "panel/chunkdiff.h"
#include "panel/knownpanel.h"
#include "panel/panelbook.h"
#include "panel/writejournal.h"
#include "simdemo.h"

using namespace pagetest;

namespace {

constexpr int kSaveChanges = 1772, kSearch = 1001, kUndo = 1783, kFinish = 1784;
constexpr int kOutputsRead = 1155, kOutputsWrite = 1156;
constexpr int kOutputName2 = 1148;  // name of output 2
constexpr int kWiredName = 1017;    // name of row 0; row i is 1017 + i
const QString kImei = QStringLiteral("356938035643809");

// "ulož změny" after edits of rows 0 and 15 of wired module 0 and of output 2.
const QStringList kEditChunks = {PlanLine(1, 'w', 0x1000, 512), PlanLine(1, 'w', 0x1200, 512),
                                 PlanLine(1, 'w', 0xB000, 564)};

}  // namespace

class TestWriteBack : public QObject {
  Q_OBJECT

  QTemporaryDir book_;
  std::unique_ptr<PageFixture> f;

  QByteArray Outputs() { return f->sim->memory(kCfgSlices[kCfgOutputs].panelAddress, kCfgSlices[kCfgOutputs].size); }

  std::optional<JournalEntry> Last() { return LastJournalEntry(PanelFolder(book_.path(), kImei)); }

  bool WriteOutputName(const QString& name) {
    return f->Click(CBrentaDlg::kOutputsPage, kOutputsRead) &&
           f->SetText(CBrentaDlg::kOutputsPage, kOutputName2, name) &&
           f->Click(CBrentaDlg::kOutputsPage, kOutputsWrite) && f->Status() == kSaved;
  }

 private slots:
  void init() {
    QVERIFY(book_.isValid());
    QDir(book_.path()).removeRecursively();
    QDir().mkpath(book_.path());
    qputenv("BRENTA_BOOK", book_.path().toLocal8Bit());
    f = std::make_unique<PageFixture>();
    QVERIFY(f->WaitFound());
    f->sim->Call([](SimPanel& p) { FillDemo(p.model()); });
  }
  void cleanup() { f.reset(); }

  // A page's first write to a panel not yet known asks who it is first (for
  // the journal); the chunks go out as the page holds them all the same,
  // whatever the line does to those answers.
  void firstWriteOfAnUnknownPanel_data() {
    QTest::addColumn<int>("request");  // 1: the IMEI query, 2: the firmware query
    QTest::addColumn<SimFaults>("fault");
    SimFaults noise;
    noise.noise = 20;
    SimFaults badSum;
    badSum.badPayloadChecksum = true;
    QTest::newRow("no fault") << 1 << SimFaults{};
    QTest::newRow("learnt-code line before the IMEI") << 1 << FaultLearntCode("123456");
    QTest::newRow("noise before the firmware") << 2 << noise;
    QTest::newRow("firmware with a bad sum") << 2 << badSum;
  }
  void firstWriteOfAnUnknownPanel() {
    QFETCH(int, request);
    QFETCH(SimFaults, fault);
    QVERIFY(f->Click(CBrentaDlg::kOutputsPage, kOutputsRead));
    QVERIFY(f->SetText(CBrentaDlg::kOutputsPage, kOutputName2, QStringLiteral("siréna venku")));
    f->dlg->knownPanel().Forget();
    f->ClearRequests();
    f->sim->FaultsAtRequest(request, fault);
    QVERIFY(f->Click(CBrentaDlg::kOutputsPage, kOutputsWrite));
    QCOMPARE(f->Status(), kSaved);
    QCOMPARE(Plan(f->Requests()).first(), PlanLine(6, 'r', 0, 0));
    const CfgSlice& s = kCfgSlices[kCfgOutputs];
    QCOMPARE(Outputs(), AsWritten(ComposeCfg(Images())).mid(s.fileOffset, s.size));
  }

  void undoBringsTheMemoryBack() {
    const QByteArray before = Outputs();
    QVERIFY(WriteOutputName(QStringLiteral("siréna venku")));
    QVERIFY(Outputs() != before);
    const std::optional<JournalEntry> entry = Last();
    QVERIFY(entry);
    QCOMPARE(int(entry->chunks.size()), 1);
    QVERIFY(entry->finished());
    QCOMPARE(*entry->chunks.front().before, before);
    f->ClearRequests();
    QVERIFY(PersonClick(f->WindowCtl(kUndo)));
    QCOMPARE(f->Status(), QStringLiteral("poslední zápis vrácen: 1 z 1 částí"));
    QCOMPARE(Outputs(), before);
    // Read back first, then written back.
    QCOMPARE(Plan(f->Requests()), (QStringList{PlanLine(1, 'r', 0xB000, 564), PlanLine(1, 'w', 0xB000, 564)}));
    // The undo is journalled too: a second one writes the name again.
    QVERIFY(PersonClick(f->WindowCtl(kUndo)));
    QVERIFY(Outputs() != before);
  }

  void undoRefusedWhenThePanelChanged() {
    QVERIFY(WriteOutputName(QStringLiteral("siréna venku")));
    // Someone changes output 2's name on the panel itself.
    QByteArray changed = Outputs();
    const int at = int(changed.indexOf("sir"));
    QVERIFY(at >= 0);
    changed[at] = 'S';
    f->sim->SetMemory(kCfgSlices[kCfgOutputs].panelAddress, changed);
    f->ClearRequests();
    QVERIFY(PersonClick(f->WindowCtl(kUndo)));
    QCOMPARE(f->Status(), QStringLiteral("není co vrátit"));
    QCOMPARE(Outputs(), changed);
    QCOMPARE(f->prompts.errors.size(), 1);
    QVERIFY2(f->prompts.errors.first().contains(QStringLiteral("výstup")), qPrintable(f->prompts.errors.first()));
    // Only reads went.
    QCOMPARE(Plan(f->Requests()), QStringList{PlanLine(1, 'r', 0xB000, 564)});
  }

  // "ulož změny" cut by a pulled-out adapter after its first chunk: the
  // status says how far it got, and "dokonči zápis" sends the chunk in
  // flight and the rest, after the IMEI is asked again.
  void finishAfterUnplug() {
    for (auto [page, button] : {std::pair{1, 1460}, std::pair{3, kOutputsRead}}) {
      QVERIFY(f->Click(page, button));
    }
    QVERIFY(f->SetText(CBrentaDlg::kWiredPage, kWiredName, QStringLiteral("vchod nový")));
    QVERIFY(f->SetText(CBrentaDlg::kWiredPage, kWiredName + 15, QStringLiteral("garáž")));
    QVERIFY(f->SetText(CBrentaDlg::kOutputsPage, kOutputName2, QStringLiteral("siréna venku")));
    f->FastTicks();
    f->ClearRequests();
    f->sim->FaultsAtRequest(2, FaultUnplug(0));
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QVERIFY2(f->Status().endsWith(QStringLiteral("zapsáno 1 z 3 částí, zápis lze dokončit („dokonči zápis“)")),
             qPrintable(f->Status()));
    QVERIFY(f->WindowCtl(kFinish)->isEnabled());

    QVERIFY(f->Replug());
    f->knowPanel = false;
    QVERIFY(PersonClick(f->WindowCtl(kSearch)));
    QVERIFY(f->WaitFound());
    f->ClearRequests();
    QVERIFY(PersonClick(f->WindowCtl(kFinish)));
    QCOMPARE(f->Status(), QStringLiteral("zápis dokončen: 2 části"));
    QCOMPARE(Plan(f->Requests()), (QStringList{PlanLine(6, 'r', 0, 0), PlanLine(4, 'r', 0, 0)} + kEditChunks.mid(1)));
    const QByteArray pages = AsWritten(ComposeCfg(Images()));
    for (int b : {kCfgWired, kCfgOutputs}) {
      const CfgSlice& s = kCfgSlices[b];
      QVERIFY2(f->sim->memory(s.panelAddress, uint32_t(s.size)) == pages.mid(s.fileOffset, s.size), s.name);
    }
    QVERIFY(Last()->finished());
  }
};

QTEST_MAIN(TestWriteBack)
#include "tst_writeback.moc"
