// The way back from a write, against the simulated panel: every write of
// the window is journalled in the panel book first; "vrať poslední zápis"
// brings the panel's memory back exactly, and refuses, writing nothing and
// naming the fields, when the panel changed in between; a write cut by a
// pulled-out adapter is finished by "dokonči zápis" with only the rest.
// After either, the pages show what the panel holds where the command wrote.
#include <QPushButton>
#include <QtTest>

#include "app/settingsfile.h"
#include "pagefaults.h"
#include "panel/blockimages.h"
#include "panel/cfglayout.h"
#include "panel/chunkdiff.h"
#include "panel/knownpanel.h"
#include "panel/panelbook.h"
#include "panel/paneltext.h"
#include "panel/writejournal.h"
#include "simdemo.h"

using namespace pagetest;

namespace {

constexpr int kSaveChanges = 1772, kSearch = 1001, kUndo = 1783, kFinish = 1784, kReadWhole = 1780;
constexpr int kKeypadName = 1605;   // name of keypad row 0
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

  bool Edit() {
    return f->SetText(CBrentaDlg::kWiredPage, kWiredName, QStringLiteral("vchod nový")) &&
           f->SetText(CBrentaDlg::kWiredPage, kWiredName + 15, QStringLiteral("garáž")) &&
           f->SetText(CBrentaDlg::kOutputsPage, kOutputName2, QStringLiteral("siréna venku"));
  }

  bool ReadWhole() {
    return PersonClick(f->WindowCtl(kReadWhole)) && f->Status().startsWith(QStringLiteral("ústředna načtena"));
  }

  QByteArray Outputs() { return f->sim->memory(kCfgSlices[kCfgOutputs].panelAddress, kCfgSlices[kCfgOutputs].size); }

  std::optional<JournalEntry> Last() { return LastJournalEntry(PanelFolder(book_.path(), kImei)); }
  QList<JournalEntry> Entries() { return JournalEntries(PanelFolder(book_.path(), kImei)); }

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
    // It names the write it took back: its source and when it began.
    QCOMPARE(f->Status(), QStringLiteral("poslední zápis vrácen: 1 z 1 částí (zápis „výstupy“ z %1)")
                              .arg(PanelDateTime(entry->started)));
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
    // Time-outs at their own length again: the quick ones served the pulled
    // line, and would cut short answers on a busy machine.
    f->dlg->link().SetTickInterval(PanelLink::kTickMs);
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

  // Every page shows the panel, then three edits go with "ulož změny"
  // (whole, or stopped after the first chunk and every page read again), a
  // keypad name is typed and not saved, and the command runs: the pages show
  // the panel's bytes wherever it wrote, the unsaved name stays, and the
  // next "ulož změny" sends only the name.
  void pagesShowThePanelAfterwards_data() {
    QTest::addColumn<bool>("undo");  // else "dokonči zápis" after the stop button
    QTest::newRow("undo") << true;
    QTest::newRow("finish after the stop button") << false;
  }
  void pagesShowThePanelAfterwards() {
    QFETCH(bool, undo);
    QVERIFY(ReadWhole());
    QVERIFY(Edit());
    StatusTexts status(*f);
    bool stopped = false;
    auto* stop = f->dlg->findChild<QPushButton*>(QStringLiteral("transferStop"));
    QVERIFY(stop);
    if (!undo)
      status.onText = [&](const QString& t) {
        if (t == kSaved && !stopped) stopped = PersonClick(stop);
      };
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    status.onText = nullptr;
    if (!undo) {
      QVERIFY(stopped);
      QVERIFY2(f->Status().endsWith(QStringLiteral("zapsáno 1 z 3 částí, zápis lze dokončit („dokonči zápis“)")),
               qPrintable(f->Status()));
      // The pages show the panel as the cut write left it.
      QVERIFY(ReadWhole());
    }
    QVERIFY(f->SetText(CBrentaDlg::kKeypadPage, kKeypadName, QStringLiteral("Jana")));

    QVERIFY(PersonClick(f->WindowCtl(undo ? kUndo : kFinish)));
    QVERIFY2(f->Status().startsWith(undo ? QStringLiteral("poslední zápis vrácen") : QStringLiteral("zápis dokončen")),
             qPrintable(f->Status()));
    const QByteArray pages = CfgFromPages(*f->dlg);
    for (int b = 0; b < kCfgSliceCount; ++b) {
      if (b == kCfgKeypad) continue;
      const CfgSlice& s = kCfgSlices[b];
      QVERIFY2(pages.mid(s.fileOffset, s.size) == f->sim->memory(s.panelAddress, uint32_t(s.size)), s.name);
    }
    QCOMPARE(f->Text(CBrentaDlg::kKeypadPage, kKeypadName), QStringLiteral("Jana"));
    f->ClearRequests();
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    const QList<SimLogEntry> sent = f->Requests();
    QCOMPARE(sent.size(), 1);
    const CfgSlice& keypad = kCfgSlices[kCfgKeypad];
    QVERIFY(sent.first().header.address >= keypad.panelAddress &&
            sent.first().header.address < keypad.panelAddress + uint32_t(keypad.size));
  }

  void nothingClaimed_data() {
    QTest::addColumn<QString>("before");  // what went on before, see below
    QTest::addColumn<int>("button");      // clicked: a window button, or the outputs page's "ulož data"
    QTest::addColumn<QString>("status");  // its beginning; "%E": the newest entry, "%T": when it began
    const QString noImei = QStringLiteral("ústředna neodpověděla svým IMEI");
    QTest::newRow("write, no IMEI in the answer") << "no IMEI" << kOutputsWrite
                                                  << noImei + QStringLiteral(": zápis nelze zaznamenat, nic nezapsáno");
    QTest::newRow("undo, no IMEI in the answer") << "a write, then no IMEI" << kUndo
                                                 << noImei + QStringLiteral(": její deník zápisů nelze najít");
    QTest::newRow("finish, no IMEI in the answer") << "a cut write, then no IMEI" << kFinish
                                                   << noImei + QStringLiteral(": její deník zápisů nelze najít");
    QTest::newRow("undo, the newest entry spoilt") << "two writes, the newest entry spoilt" << kUndo
                                                   << QStringLiteral("nejnovější záznam v deníku %E nelze přečíst: ");
    QTest::newRow("finish, the newest entry spoilt") << "a cut write, its entry spoilt" << kFinish
                                                     << QStringLiteral("nejnovější záznam v deníku %E nelze přečíst: ");
    QTest::newRow("undo, the panel as before the write") << "a write, then the panel as before" << kUndo
                                                         << QStringLiteral("není co vrátit (zápis „výstupy“ z %T)");
    QTest::newRow("undo, the earlier bytes unknown")
        << "a write not read before" << kUndo
        << QStringLiteral("nic nevráceno, dřívější obsah neznámý: výstupy 0xb000–0xb233 (zápis „výstupy“ z %T)");
  }

  // A write that cannot be journalled, an undo or a finish that cannot tell
  // the panel's last write or would change nothing: each says so, and
  // nothing is written or journalled.
  void nothingClaimed() {
    QFETCH(QString, before);
    QFETCH(int, button);
    QFETCH(QString, status);
    if (before.startsWith("a write,") || before.startsWith("two writes"))
      QVERIFY(WriteOutputName(QStringLiteral("siréna venku")));
    if (before.startsWith("two writes")) QVERIFY(WriteOutputName(QStringLiteral("siréna vzadu")));
    if (before == "a write not read before") {
      QVERIFY(f->SetText(CBrentaDlg::kOutputsPage, kOutputName2, QStringLiteral("siréna venku")));
      QVERIFY(f->Click(CBrentaDlg::kOutputsPage, kOutputsWrite));
      QCOMPARE(f->Status(), kSaved);
    }
    if (before.startsWith("a cut write")) {
      // "ulož změny" of three chunks; the panel does not take the second.
      for (auto [page, read] : {std::pair{1, 1460}, std::pair{3, kOutputsRead}}) QVERIFY(f->Click(page, read));
      QVERIFY(Edit());
      f->sim->FaultsAtRequest(1, FaultWriteStatus('x'));
      QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
      QVERIFY(f->WindowCtl(kFinish)->isEnabled());
    }
    if (before.endsWith("the panel as before")) f->sim->SetMemory(0xB000, *Last()->chunks.front().before);
    const QList<JournalEntry> written = Entries();
    const QString newest = written.isEmpty() ? QString() : written.last().path;
    const QString started = written.isEmpty() ? QString() : PanelDateTime(written.last().started);
    if (before.endsWith("spoilt")) {
      QFile file(newest);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QByteArray text = file.readAll();
      file.close();
      text.replace(text.indexOf("\nsent ") + 7, 1, "g");
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size());
    }
    if (before.endsWith("no IMEI")) {
      // An old firmware, or a GSM module out of order.
      f->sim->SetText(kCmdImei, "ERROR");
      f->dlg->knownPanel().Forget();
    }
    if (button == kOutputsWrite)
      QVERIFY(f->SetText(CBrentaDlg::kOutputsPage, kOutputName2, QStringLiteral("siréna venku")));
    const QByteArray outputs = Outputs();
    const QList<JournalEntry> entries = Entries();
    f->ClearRequests();
    QVERIFY(button == kOutputsWrite ? f->Click(CBrentaDlg::kOutputsPage, button) : PersonClick(f->WindowCtl(button)));
    status.replace(QLatin1String("%E"), newest).replace(QLatin1String("%T"), started);
    QVERIFY2(f->Status().startsWith(status), qPrintable(f->Status()));
    if (before.endsWith("spoilt"))
      QVERIFY2(f->Status().endsWith(QStringLiteral("; nic nezapsáno")), qPrintable(f->Status()));
    for (const SimLogEntry& e : f->Requests()) QVERIFY(e.header.operation != kOpWrite);
    QCOMPARE(Outputs(), outputs);
    QCOMPARE(Entries().size(), entries.size());
  }

  // "ulož změny" whose second chunk is answered with a status byte that is
  // neither 'a' nor 'h': the write stops there, says so with the byte, and
  // "dokonči zápis" sends that chunk again and the last one.
  void notAcceptedThenFinished() {
    for (auto [page, button] : {std::pair{1, 1460}, std::pair{3, kOutputsRead}}) QVERIFY(f->Click(page, button));
    QVERIFY(Edit());
    const QByteArray panel = f->sim->memory(0x1000, 0x30000 - 0x1000);
    f->ClearRequests();
    f->sim->FaultsAtRequest(1, FaultWriteStatus(0));
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QCOMPARE(f->Status(), QStringLiteral("ústředna odpověděla na zápis stavovým bajtem 0x00, ne „a“: nepřijato – "
                                         "zapsáno 1 z 3 částí, zápis lze dokončit („dokonči zápis“)"));
    QCOMPARE(Plan(f->Requests()), kEditChunks.mid(0, 2));
    // The first chunk went; the second did not, nor the third.
    QVERIFY(f->sim->memory(0x1200, 512) == panel.mid(0x200, 512));
    QCOMPARE(Outputs(), panel.mid(0xB000 - 0x1000, kCfgSlices[kCfgOutputs].size));
    QCOMPARE(Last()->acceptedCount(), 1);
    f->ClearRequests();
    QVERIFY(PersonClick(f->WindowCtl(kFinish)));
    QCOMPARE(f->Status(), QStringLiteral("zápis dokončen: 2 části"));
    QCOMPARE(Plan(f->Requests()), kEditChunks.mid(1));
    QVERIFY(Last()->finished());
  }
};

QTEST_MAIN(TestWriteBack)
#include "tst_writeback.moc"
