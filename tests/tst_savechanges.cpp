// "ulož změny" against the simulated panel: after "načti vše" on the pages
// and edits on two pages, only the chunks holding the edits go and the
// panel then holds what the pages show; nothing changed sends nothing; a
// port chosen again or searched again forgets what was read; a refused
// password, a silent panel and a pulled-out adapter end with the true text,
// and what did not get through goes at the next press.
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include "app/settingsfile.h"
#include "pagefaults.h"
#include "simdemo.h"
#include "panel/cfglayout.h"
#include "panel/chunkdiff.h"
#include "panel/knownpanel.h"

using namespace pagetest;

namespace {

constexpr int kSaveChanges = 1772, kSearch = 1001, kPortSelector = 1003;
constexpr int kWiredName = 1017;    // name of row 0; row i is 1017 + i
constexpr int kOutputName2 = 1148;  // name of output 2

const QString kNothingToDo = QStringLiteral("nic ke změně");
const QString kNothingKnown = QStringLiteral("nic neuloženo: z panelu nic nenačteno (po volbě portu)");
// Czech counts: 1 blok, 2 to 4 bloky, 0 and 5 on bloků.
QString SavedChunks(int n) {
  if (n == 1) return QStringLiteral("uložen 1 blok");
  return (n >= 2 && n <= 4 ? QStringLiteral("uloženy %1 bloky") : QStringLiteral("uloženo %1 bloků")).arg(n);
}
// What a write cut short adds to its final word.
QString CanFinish(int written, int all) {
  return QStringLiteral(" – zapsáno %1 z %2 částí, zápis lze dokončit („dokonči zápis“)").arg(written).arg(all);
}

struct ReadCommand {
  int page;
  int button;
};
// "načti vše" (or the page's read where it has no walk) of pages 0 to 6.
constexpr ReadCommand kReads[] = {{0, 1250}, {1, 1460}, {2, 1460}, {3, 1155}, {4, 1199}, {5, 1248}, {6, 1659}};

// The edits: names of rows 0 and 15 of wired module 0 (chunks 1 and 2 of
// the module), the name of output 2 (the outputs block's one frame).
const QStringList kEditChunks = {PlanLine(1, 'w', 0x1000, 512), PlanLine(1, 'w', 0x1200, 512),
                                 PlanLine(1, 'w', 0xB000, 564)};

}  // namespace

class TestSaveChanges : public QObject {
  Q_OBJECT

  std::unique_ptr<PageFixture> f;

  bool ReadAll() {
    for (const ReadCommand& c : kReads) {
      if (!f->Click(c.page, c.button)) return false;
      if (f->Status() != kRead) {
        qWarning("page %d read: %s", c.page, qPrintable(f->Status()));
        return false;
      }
    }
    return true;
  }

  bool Edit() {
    return f->SetText(CBrentaDlg::kWiredPage, kWiredName, QStringLiteral("vchod nový")) &&
           f->SetText(CBrentaDlg::kWiredPage, kWiredName + 15, QStringLiteral("garáž")) &&
           f->SetText(CBrentaDlg::kOutputsPage, kOutputName2, QStringLiteral("siréna venku"));
  }

  void SaveAfterOutputsRead() {
    QVERIFY(f->Click(CBrentaDlg::kOutputsPage, 1155));
    QVERIFY(Edit());
    f->ClearRequests();
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QCOMPARE(Plan(f->Requests()), QStringList{kEditChunks.last()});
    QCOMPARE(f->Status(), SavedChunks(1) + QStringLiteral(", %1 bloků vynecháno (nenačteno)")
                                              .arg(ChunkCount(FullWritePlan()) - 1));
  }

  // The panel's bytes of every block as far as a write reaches, against
  // what the pages hold (as a whole restore would leave them).
  void ComparePanelWithPages() {
    const QByteArray pages = AsWritten(ComposeCfg(Images()));
    for (int b = 0; b < kCfgSliceCount; ++b) {
      const CfgSlice& s = kCfgSlices[b];
      const int length = b == kCfgSubsystems ? kSubsystemsWriteSize : s.size;
      const QByteArray panel = f->sim->memory(s.panelAddress, uint32_t(length));
      QVERIFY2(panel == pages.mid(s.fileOffset, length), s.name);
    }
  }

 private slots:
  void init() {
    f = std::make_unique<PageFixture>();
    QVERIFY(f->WaitFound());
    // The demonstration house: bytes the pages show exactly as they are.
    f->sim->Call([](SimPanel& p) { FillDemo(p.model()); });
  }
  void cleanup() { f.reset(); }

  void onlyChangedChunks_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<QString>("status");
    QTest::newRow("three edits on two pages") << true << kEditChunks << SavedChunks(3);
    QTest::newRow("nothing changed") << false << QStringList{} << kNothingToDo;
  }
  void onlyChangedChunks() {
    QFETCH(bool, edit);
    QFETCH(QStringList, plan);
    QFETCH(QString, status);
    QVERIFY(ReadAll());
    if (edit) QVERIFY(Edit());
    f->ClearRequests();
    ProgressSeen progress(*f);
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QCOMPARE(Plan(f->Requests()), plan);
    QCOMPARE(f->Status(), status);
    if (edit) QCOMPARE(progress.maxima, QList<int>{3});
    ComparePanelWithPages();
    // What was written is known now: the next press has nothing to do.
    f->ClearRequests();
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QCOMPARE(f->Requests().size(), 0);
    QCOMPARE(f->Status(), kNothingToDo);
  }

  // Only the outputs page read: its edit goes, the chunks never read are
  // counted, and the status line shows the text whole.
  void unreadChunksSkipped() {
    SaveAfterOutputsRead();
    auto* line = qobject_cast<QLineEdit*>(f->WindowCtl(1000));
    QVERIFY(line);
    const int text = line->fontMetrics().horizontalAdvance(line->text());
    QVERIFY2(text < line->contentsRect().width() - 4,
             qPrintable(QStringLiteral("%1 px of text in %2 px").arg(text).arg(line->contentsRect().width())));
  }

  // The window after that, as the screen shows it (BRENTA_SHOTS: folder).
  void unreadChunksShot() {
    SaveAfterOutputsRead();
    // Paint now what the status line and the buttons show after the write;
    // the grab comes after it on the same X connection.
    f->dlg->repaint();
    Screenshot(*f, QStringLiteral("savechanges_status.png"));
  }

  // Another port chosen (the same one again) or "?": the panel found may be
  // another one, so nothing is sent.
  void portChangeForgets_data() {
    QTest::addColumn<bool>("search");
    QTest::newRow("port chosen again") << false;
    QTest::newRow("?") << true;
  }
  void portChangeForgets() {
    QFETCH(bool, search);
    QVERIFY(ReadAll());
    QVERIFY(Edit());
    if (search) {
      QVERIFY(PersonClick(f->WindowCtl(kSearch)));
    } else {
      auto* selector = qobject_cast<QComboBox*>(f->WindowCtl(kPortSelector));
      QVERIFY(PersonChoose(selector, 0));
    }
    QTRY_COMPARE(f->Status(), QStringLiteral("port nalezen !"));
    f->ClearRequests();
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QCOMPARE(f->Requests().size(), 0);
    QCOMPARE(f->Status(), kNothingKnown);
  }

  // The stop button after the first chunk: nothing more goes, the text says
  // so, and the next press sends what was not saved.
  void stopButton() {
    QVERIFY(ReadAll());
    QVERIFY(Edit());
    f->ClearRequests();
    auto* stop = f->dlg->findChild<QPushButton*>(QStringLiteral("transferStop"));
    QVERIFY(stop);
    StatusTexts status(*f);
    bool clicked = false;
    status.onText = [&](const QString& t) {
      if (t == kSaved && !clicked) clicked = PersonClick(stop);
    };
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QVERIFY(clicked);
    QCOMPARE(Plan(f->Requests()), kEditChunks.mid(0, 1));
    QCOMPARE(f->Status(), QStringLiteral("přenos přerušen") + CanFinish(1, 3));
    status.onText = nullptr;
    f->ClearRequests();
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QCOMPARE(Plan(f->Requests()), kEditChunks.mid(1));
    QCOMPARE(f->Status(), SavedChunks(2));
    ComparePanelWithPages();
  }

  // A fault on the second chunk: the requests up to it, the final text, and
  // (where the port is still there) the chunks not saved at the next press.
  void faults_data() {
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<int>("at");        // FaultsAtRequest's number (content faults spoil the answer after)
    QTest::addColumn<int>("requests");  // sent before the write ended
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("after");  // chunks the next press saves; -1: port gone
    // A refused password is refused for every chunk: the write ends there.
    QTest::newRow("wrong password") << WrongPassword() << 1 << 2 << kWrongPassword << 2;
    QTest::newRow("no answer") << Silence(4) << 1 << 5 << kSaveError << 2;
    QTest::newRow("unplugged") << FaultUnplug(0) << 2 << 2 << QString() << -1;
  }
  void faults() {
    QFETCH(SimFaults, fault);
    QFETCH(int, at);
    QFETCH(int, requests);
    QFETCH(QString, status);
    QFETCH(int, after);
    QVERIFY(ReadAll());
    QVERIFY(Edit());
    f->FastTicks();
    const QString path = f->sim->slavePath();
    const QByteArray firstChunk = f->sim->memory(0x1000, 512);
    f->ClearRequests();
    f->sim->FaultsAtRequest(at, fault);
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QCOMPARE(f->Requests().size(), requests);
    QCOMPARE(f->Status(), (status.isEmpty() ? QStringLiteral("port %1 byl odpojen").arg(path) : status) + CanFinish(1, 3));
    // The first chunk got through.
    QVERIFY(f->sim->memory(0x1000, 512) != firstChunk);
    if (after < 0) {
      f->ClearRequests();
      QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
      QCOMPARE(f->Requests().size(), 0);
      QCOMPARE(f->Status(), kNothingKnown);
      return;
    }
    f->ClearRequests();
    QVERIFY(PersonClick(f->WindowCtl(kSaveChanges)));
    QCOMPARE(Plan(f->Requests()), kEditChunks.mid(1));
    QCOMPARE(f->Status(), SavedChunks(after));
    ComparePanelWithPages();
  }
};

QTEST_MAIN(TestSaveChanges)
#include "tst_savechanges.moc"
