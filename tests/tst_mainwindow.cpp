// The main window: start-up state, the port search against the simulated
// panel, the port selector and "?".
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "pages/dialogtable.h"
#include "link/settings.h"
#include "pagefixture.h"

class TestMainWindow : public QObject {
  Q_OBJECT

  static QComboBox* Selector(PageFixture& f) { return qobject_cast<QComboBox*>(f.dlg->Control(1003)); }
  static QCheckBox* PortBox(PageFixture& f) { return qobject_cast<QCheckBox*>(f.dlg->Control(1002)); }

 private slots:
  void startState() {
    PageFixture f({QStringLiteral("/nonexistent/brenta-a")}, /*withPanel=*/false);
    QCOMPARE(f.Status(), QStringLiteral("vyhledávání portu"));
    QCOMPARE(qobject_cast<QLineEdit*>(f.dlg->Control(1004))->text(), DefaultPanelPassword());
    QCOMPARE(qobject_cast<QLineEdit*>(f.dlg->Control(1004))->echoMode(), QLineEdit::Password);
    QComboBox* selector = Selector(f);
    QVERIFY(selector);
    QCOMPARE(selector->itemText(0), QStringLiteral("/nonexistent/brenta-a"));
    QCOMPARE(selector->itemText(selector->count() - 1), QStringLiteral("no open"));
    QCOMPARE(selector->currentIndex(), -1);
    QCOMPARE(f.dlg->pageHost()->currentIndex(), 0);
    QCOMPARE(f.dlg->pageHost()->count(), 9);
    for (int i = 0; i < 7; ++i) QVERIFY2(f.dlg->page(i)->isCreated(), qPrintable(QString::number(i)));
    QVERIFY(!f.dlg->page(7)->isCreated());
    QVERIFY(!f.dlg->page(8)->isCreated());
    QCOMPARE(f.dlg->windowTitle(), QStringLiteral("Korvo-v01-ex-13-07-08-CZ"));
    for (int id : {1536, 1537, 1456}) QVERIFY(!f.dlg->Control(id)->isEnabled());

    // Enter does nothing: the window stays open.
    QTest::keyClick(f.dlg.get(), Qt::Key_Return);
    QTest::keyClick(f.dlg.get(), Qt::Key_Enter);
    QVERIFY(f.dlg->isVisible());

    // The counters and history pages get their controls when first shown.
    QVERIFY(PersonShowTab(f.dlg->pageHost(), 7));
    QVERIFY(f.dlg->page(7)->isCreated());
    auto* read = f.dlg->findChild<QWidget*>(QStringLiteral("id1312"));
    QVERIFY(read);
    QVERIFY(read->isVisible());
  }

  // With the panel found and nothing to do, the main timer stands still
  // (the program sleeps); a read wakes it and it stops again after.
  void idleWithoutTicks() {
    PageFixture f;
    QVERIFY(f.WaitFound());
    QTRY_VERIFY(!f.dlg->link().timer().isActive());
    QVERIFY(f.Click(CBrentaDlg::kOutputsPage, 1155));
    QCOMPARE(f.Status(), QStringLiteral("data načtena "));
    QTRY_VERIFY(!f.dlg->link().timer().isActive());
  }

  void searchFindsPanelAfterMissingPorts() {
    PageFixture f({QStringLiteral("/nonexistent/brenta-a"), QStringLiteral("/nonexistent/brenta-b")});
    QStringList shown;
    connect(qobject_cast<QLineEdit*>(f.dlg->Control(1000)), &QLineEdit::textChanged, this,
            [&shown](const QString& t) {
              if (shown.isEmpty() || shown.last() != t) shown << t;
            });
    QVERIFY(f.WaitFound());
    QTRY_COMPARE(f.Status(), QStringLiteral("port nalezen !"));
    const QStringList expected = {QStringLiteral("/nonexistent/brenta-a"),
                                  QStringLiteral("/nonexistent/brenta-b"), f.sim->slavePath(),
                                  QStringLiteral("port nalezen !")};
    QCOMPARE(shown, expected);
    QCOMPARE(Selector(f)->currentIndex(), 2);
    QVERIFY(PortBox(f)->isChecked());
    QVERIFY(f.dlg->link().uart().IsOpen());
    QVERIFY(f.prompts.notices.isEmpty());
  }

  void searchWithoutAnswerEndsOnce() {
    PageFixture f({QStringLiteral("/nonexistent/brenta-a")});
    f.sim->Silence(1000);
    QTRY_COMPARE_WITH_TIMEOUT(f.dlg->search().state(), int(PortSearch::kNotFound), 5000);
    QCOMPARE(f.Status(), QStringLiteral(" "));
    QCOMPARE(Selector(f)->currentIndex(), -1);
    QVERIFY(!PortBox(f)->isChecked());
    QTest::qWait(200);
    QCOMPARE(f.prompts.notices, QStringList{QStringLiteral("port nenalezen ! ")});
  }

  void questionMarkRestartsFromFirstPort() {
    PageFixture f({QStringLiteral("/nonexistent/brenta-a")});
    QVERIFY(f.WaitFound());
    QStringList shown;
    connect(qobject_cast<QLineEdit*>(f.dlg->Control(1000)), &QLineEdit::textChanged, this,
            [&shown](const QString& t) { shown << t; });
    QVERIFY(PersonClick(f.dlg->Control(1001)));
    QCOMPARE(f.Status(), QStringLiteral("vyhledávání portu"));
    QTRY_COMPARE(f.dlg->search().state(), int(PortSearch::kFound));
    QVERIFY(shown.size() >= 3);
    QCOMPARE(shown[1], QStringLiteral("/nonexistent/brenta-a"));
    QCOMPARE(shown.last(), QStringLiteral("port nalezen !"));
  }

  void selectorChoosesAndNoOpenCloses() {
    PageFixture f({QStringLiteral("/nonexistent/brenta-a")});
    QVERIFY(f.WaitFound());
    QComboBox* selector = Selector(f);
    // "no open" closes the port and unchecks the box.
    QVERIFY(PersonChoose(selector, selector->count() - 1));
    QVERIFY(!f.dlg->link().uart().IsOpen());
    QVERIFY(!PortBox(f)->isChecked());
    // A port that cannot be opened leaves the box unchecked and says why.
    QVERIFY(PersonChoose(selector, 0));
    QVERIFY(!PortBox(f)->isChecked());
    QVERIFY2(f.Status().contains(QStringLiteral("/nonexistent/brenta-a")), qPrintable(f.Status()));
    // ... and what to look at: the system has no such port.
    QVERIFY2(f.Status().endsWith(Str(891)), qPrintable(f.Status()));
    // The panel's port opens and is shown as found at the next tick.
    QVERIFY(PersonChoose(selector, 1));
    QVERIFY(PortBox(f)->isChecked());
    QTRY_COMPARE(f.Status(), QStringLiteral("port nalezen !"));
    QCOMPARE(selector->currentIndex(), 1);
  }

  void frameWhileSearchingEndsNoTransaction() {
    PageFixture f;
    QVERIFY(f.WaitFound());
    f.FastTicks();
    // Searching again, with the search's own steps held so the port stays as
    // it is: the panel's answer ends the search and answers no transaction.
    f.dlg->link().onSearchTick = nullptr;
    f.dlg->search().Restart();
    RequestHeader h;
    h.command = kCmdFirmware;
    std::vector<uint8_t> answer(64);
    QVERIFY(!f.dlg->link().Ask(h, {}, answer, 2).arrived);
    QCOMPARE(f.dlg->search().state(), int(PortSearch::kAnswered));
    QCOMPARE(f.sim->log().size() >= 1, true);
  }

  void closingReleasesPort() {
    PageFixture f;
    QVERIFY(f.WaitFound());
    f.dlg->close();
    QVERIFY(!f.dlg->link().uart().IsOpen());
  }

  void programFolderRule_data() {
    QTest::addColumn<bool>("present");
    QTest::newRow("executable in working dir") << true;
    QTest::newRow("elsewhere") << false;
  }
  void programFolderRule() {
    QFETCH(bool, present);
    QTemporaryDir dir;
    if (present) {
      QFile exe(dir.filePath("brenta"));
      QVERIFY(exe.open(QIODevice::WriteOnly));
    }
    const QString folder = ProgramFolder("brenta", dir.path());
    QCOMPARE(folder, present ? QDir(dir.path()).absolutePath() + "/" : QString());
  }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
