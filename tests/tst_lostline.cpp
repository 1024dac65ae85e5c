// The adapter pulled out in the middle of a page's transfer: the window says
// the port is gone at once, sends nothing more, keeps the image, clears the
// port box and does not spend the processor waiting; "?" finds the panel
// again once it is back.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>
#include <ctime>

#include "pagefaults.h"
#include "panel/wiredblock.h"

using namespace pagetest;

namespace {

constexpr int kPage = CBrentaDlg::kWiredPage;
constexpr int kReadButton = 1130, kWriteButton = 1129, kName = 1017;
constexpr int kPortBox = 1002, kSearch = 1001;

// Processor time of this process so far, in seconds.
double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QByteArray Image() { return QByteArray(reinterpret_cast<const char*>(Images().wired), wired::kModuleSize); }

}  // namespace

class TestLostLine : public QObject {
  Q_OBJECT

 private slots:
  void unpluggedDuringTransfer_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("unplugAfter");  // bytes of the answer to request 2 that still arrive
    QTest::newRow("read, inside the payload") << kReadButton << 100;
    QTest::newRow("read, before the answer") << kReadButton << 0;
    QTest::newRow("write, inside the answer") << kWriteButton << 5;
  }

  void unpluggedDuringTransfer() {
    QFETCH(int, button);
    QFETCH(int, unplugAfter);
    PageFixture f;
    QVERIFY(f.WaitFound());
    f.sim->FillFromSeed(31);
    const QString path = f.sim->slavePath();
    QVERIFY(f.Click(kPage, kReadButton));
    QCOMPARE(f.Status(), kRead);
    QVERIFY(f.SetText(kPage, kName, QStringLiteral("nové jméno")));
    const QByteArray image = Image();
    const QByteArray panel = f.sim->memory(wired::ModuleAddress(0), wired::kModuleSize);
    f.ClearRequests();

    // The third request of the transfer loses the line part way.
    QElapsedTimer sinceUnplug;
    f.sim->FaultsAtRequest(3, FaultUnplug(unplugAfter), [&sinceUnplug] { sinceUnplug.start(); });
    QVERIFY(f.Click(kPage, button));
    QVERIFY(sinceUnplug.isValid());
    QVERIFY2(sinceUnplug.elapsed() < 2000, qPrintable(QString::number(sinceUnplug.elapsed())));
    const QString lost = QStringLiteral("port %1 byl odpojen").arg(path);
    QCOMPARE(FinalWord(f.Status()), lost);
    QVERIFY(!qobject_cast<QCheckBox*>(f.WindowCtl(kPortBox))->isChecked());
    QCOMPARE(f.Requests().size(), 3);  // nothing after the request that lost the line
    QVERIFY(!f.dlg->link().uart().IsOpen());
    if (button == kReadButton) QCOMPARE(Image(), image);
    QCOMPARE(f.Text(kPage, kName), QStringLiteral("nové jméno"));
    if (button == kWriteButton)  // the first two chunks were written, no more
      QCOMPARE(f.sim->memory(wired::ModuleAddress(0) + 1024, wired::kModuleSize - 1024),
               panel.mid(1024));

    // Waiting now costs nothing.
    const double before = CpuSeconds();
    // Sleep in the event loop (QTest::qWait polls every 10 ms on its own).
    QEventLoop wait;
    QTimer::singleShot(5000, &wait, &QEventLoop::quit);
    wait.exec();
    const double spent = CpuSeconds() - before;
    QVERIFY2(spent < 0.1, qPrintable(QStringLiteral("%1 s of processor time in 5 s").arg(spent)));
    QCOMPARE(FinalWord(f.Status()), lost);
  }

  // Back in: "?" searches the port table again and finds the panel.
  void searchAgainAfterReplug() {
    PageFixture f;
    QVERIFY(f.WaitFound());
    f.sim->Unplug(0);
    QVERIFY(f.Click(kPage, kReadButton));
    QTRY_VERIFY(!f.dlg->link().uart().IsOpen());
    QVERIFY(f.Replug());
    QVERIFY(PersonClick(f.WindowCtl(kSearch)));
    QTRY_COMPARE(f.Status(), QStringLiteral("port nalezen !"));
    f.sim->FillFromSeed(32);
    QVERIFY(f.Click(kPage, kReadButton));
    QCOMPARE(f.Status(), kRead);
    QCOMPARE(Image(), f.sim->memory(wired::ModuleAddress(0), wired::kModuleSize));
  }
};

QTEST_MAIN(TestLostLine)
#include "tst_lostline.moc"
