// The main window keeps the person's work: Esc never closes it; closing with
// edits that are neither in the panel nor in a file asks (save, discard, go
// back), and so does closing during a transfer; while a transfer runs, the
// controls that change the link refuse the person and the keyboard focus is
// on the stop button; on a small screen the page area scrolls and the bottom
// rows stay in view.
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

#include "app/settingsfile.h"
#include "pagefaults.h"

using namespace pagetest;

namespace {

constexpr int kPortSelector = 1003, kSearch = 1001, kPassword = 1004, kLanguage = 1792;
constexpr int kLoadSettings = 1250, kSaveSettings = 1254, kReadWhole = 1780;
constexpr int kWiredName = 1017;   // name of row 0 of the wired page
constexpr int kWiredReadAll = 1460;
constexpr int kWiredWrite = 1129;  // "ulož data" of the shown module
constexpr int kStatusLine = 1000;

const QString kPanelRead = QStringLiteral("ústředna načtena");
const QString kUnsaved = QStringLiteral("Změny na stránkách %1 nejsou v ústředně ani v souboru.");

// What comes before the person closes the window.
enum class Before { kNothing, kEdit, kEditThenSaveFile, kEditThenWrite, kEditThenReadOtherPage, kLoadFile };

}  // namespace

Q_DECLARE_METATYPE(Before)

class TestKeepWork : public QObject {
  Q_OBJECT

  std::unique_ptr<PageFixture> f;
  QTemporaryDir dir_;

  QPushButton* Stop() const { return f->dlg->findChild<QPushButton*>(QStringLiteral("transferStop")); }

  bool TypeWiredName(const QString& text) { return f->SetText(CBrentaDlg::kWiredPage, kWiredName, text); }

  // Saves the settings through the window's button into `path`.
  bool SaveFile(const QString& path) {
    f->prompts.nextFileNames << path;
    return PersonClick(f->WindowCtl(kSaveSettings)) && QFile::exists(path);
  }

  bool Prepare(Before before) {
    if (!f->WaitFound()) return false;
    const QString file = dir_.filePath(QStringLiteral("prepared.cfg"));
    switch (before) {
      case Before::kNothing: return true;
      case Before::kEdit: return TypeWiredName(QStringLiteral("sklep"));
      case Before::kEditThenSaveFile: return TypeWiredName(QStringLiteral("sklep")) && SaveFile(file);
      case Before::kEditThenWrite:
        return TypeWiredName(QStringLiteral("sklep")) && f->Click(CBrentaDlg::kWiredPage, kWiredWrite) &&
               FinalWord(f->Status()) == kSaved;
      case Before::kEditThenReadOtherPage:
        return TypeWiredName(QStringLiteral("sklep")) && f->Click(CBrentaDlg::kOutputsPage, 1155) &&
               f->Status() == kRead;
      case Before::kLoadFile: {
        if (!TypeWiredName(QStringLiteral("sklep")) || !SaveFile(file)) return false;
        if (!TypeWiredName(QStringLiteral("garáž"))) return false;
        f->prompts.nextFileNames << file;
        return PersonClick(f->WindowCtl(kLoadSettings));
      }
    }
    return false;
  }

 private slots:
  void init() { f = std::make_unique<PageFixture>(); }
  void cleanup() { f.reset(); }

  // Esc, in a page's edit and with the list of a combo box shut: the window
  // stays, with what the person typed, and nothing is asked.
  void escapeKeepsTheWindow_data() {
    QTest::addColumn<bool>("edited");
    QTest::newRow("no edits") << false;
    QTest::newRow("typed edits") << true;
  }
  void escapeKeepsTheWindow() {
    QFETCH(bool, edited);
    QVERIFY(f->WaitFound());
    if (edited) QVERIFY(TypeWiredName(QStringLiteral("sklep")));
    QVERIFY(PersonFocus(f->Ctl<QWidget>(CBrentaDlg::kWiredPage, kWiredName)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // A drop-down list shut with Esc, then Esc once more.
    auto* language = qobject_cast<QComboBox*>(f->WindowCtl(kLanguage));
    QVERIFY(PersonClick(language));
    QVERIFY(language->view()->isVisible());
    QTest::keyClick(language->view(), Qt::Key_Escape);
    QVERIFY(!language->view()->isVisible());
    QTest::keyClick(language, Qt::Key_Escape);
    QVERIFY(f->dlg->isVisible());
    QVERIFY(f->prompts.questions.isEmpty());
    if (edited) QCOMPARE(f->Text(CBrentaDlg::kWiredPage, kWiredName), QStringLiteral("sklep"));
  }

  // When closing asks: only with edits that went neither to the panel nor to
  // a file.
  void closingAsksOnlyForUnsavedEdits_data() {
    QTest::addColumn<Before>("before");
    QTest::addColumn<bool>("asks");
    QTest::newRow("nothing done") << Before::kNothing << false;
    QTest::newRow("a typed edit") << Before::kEdit << true;
    QTest::newRow("edit saved to a file") << Before::kEditThenSaveFile << false;
    QTest::newRow("edit written to the panel") << Before::kEditThenWrite << false;
    QTest::newRow("edit, then another page read") << Before::kEditThenReadOtherPage << true;
    QTest::newRow("edit over a loaded file, file loaded again") << Before::kLoadFile << false;
  }
  void closingAsksOnlyForUnsavedEdits() {
    QFETCH(Before, before);
    QFETCH(bool, asks);
    QVERIFY(Prepare(before));
    f->prompts.questions.clear();
    f->prompts.nextChoices << -1;  // go back, if asked
    f->dlg->close();
    QCOMPARE(f->prompts.questions.size(), asks ? 1 : 0);
    QCOMPARE(f->dlg->isVisible(), asks);
    if (asks) {
      const QString wired = f->dlg->page(CBrentaDlg::kWiredPage)->caption().trimmed();
      QCOMPARE(f->prompts.questions.first().left(kUnsaved.arg(wired).size()), kUnsaved.arg(wired));
    }
  }

  // Each answer to the question: save to a file (the file holds the edits,
  // and the window closes), cancel the file dialog (it stays), discard (it
  // closes, no file), go back (it stays, the edit still there).
  void closingAnswers_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("fileNamed");
    QTest::addColumn<bool>("closes");
    QTest::newRow("save to a file") << 0 << true << true;
    QTest::newRow("save, dialog cancelled") << 0 << false << false;
    QTest::newRow("discard") << 1 << false << true;
    QTest::newRow("go back") << -1 << false << false;
  }
  void closingAnswers() {
    QFETCH(int, choice);
    QFETCH(bool, fileNamed);
    QFETCH(bool, closes);
    QVERIFY(Prepare(Before::kEdit));
    const QString path = dir_.filePath(QStringLiteral("on-close-%1.cfg").arg(QTest::currentDataTag()));
    f->prompts.nextChoices << choice;
    if (choice == 0) f->prompts.nextFileNames << (fileNamed ? path : QString());
    f->dlg->close();
    QCOMPARE(f->prompts.offeredChoices.size(), 1);
    QCOMPARE(f->prompts.offeredChoices.first(),
             (QStringList{QStringLiteral("ulož do souboru"), QStringLiteral("zahoď změny")}));
    QCOMPARE(f->dlg->isVisible(), !closes);
    QCOMPARE(QFile::exists(path), choice == 0 && fileNamed);
    if (QFile::exists(path)) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), CfgOfShownPages(*f->dlg));
    }
    if (!closes) QCOMPARE(f->Text(CBrentaDlg::kWiredPage, kWiredName), QStringLiteral("sklep"));
  }

  // During the whole read: Esc does nothing; closing asks; "no" lets the read
  // end as it would, "yes" stops it after the chunk on the line and the
  // window closes then.
  void closingDuringATransfer_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("stop and close") << true;
    QTest::newRow("go on") << false;
  }
  void closingDuringATransfer() {
    QFETCH(bool, answer);
    QVERIFY(f->WaitFound());
    ProgressSeen progress(*f);
    bool tried = false;
    int stepsWhenAsked = -1;
    QObject::connect(progress.bar, &QProgressBar::valueChanged, f->dlg.get(), [&](int v) {
      if (tried || v != 3) return;
      tried = true;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      f->prompts.nextAnswers << answer;
      f->dlg->close();
      stepsWhenAsked = v;
    });
    const int questionsBefore = int(f->prompts.questions.size());
    QVERIFY(PersonClick(f->WindowCtl(kReadWhole)));
    QVERIFY(tried);
    QCOMPARE(f->prompts.questions.size(), questionsBefore + 1);
    if (answer) {
      QCOMPARE(FinalWord(f->Status()).left(15), QStringLiteral("přenos přerušen"));
      // One chunk more at most: the one on the line when the person asked.
      QVERIFY2(progress.lastValue <= stepsWhenAsked + 1, qPrintable(QString::number(progress.lastValue)));
      QTRY_VERIFY(!f->dlg->isVisible());
    } else {
      QCOMPARE(f->Status().left(kPanelRead.size()), kPanelRead);
      QTest::qWait(50);
      QVERIFY(f->dlg->isVisible());
    }
  }

  // While "načti vše" of the wired page runs, the port selector, "?", the
  // password, the language and the settings files refuse the person, the
  // focus is on the stop button (not on a control a space bar changes), and
  // afterwards it is back on the button that started the read.
  void aTransferLeavesTheLinkAlone() {
    QVERIFY(f->WaitFound());
    QWidget* start = f->Ctl<QWidget>(CBrentaDlg::kWiredPage, kWiredReadAll);
    QVERIFY(PersonFocus(start));
    ProgressSeen progress(*f);
    QStringList reachable;
    QString focusDuring;
    QObject::connect(progress.bar, &QProgressBar::valueChanged, f->dlg.get(), [&](int v) {
      if (v != 1) return;
      for (int id : {kPortSelector, kSearch, kPassword, kLanguage, kLoadSettings, kSaveSettings})
        if (person::WhyUnreachable(f->WindowCtl(id)).isEmpty()) reachable << person::NameOf(f->WindowCtl(id));
      focusDuring = person::NameOf(QApplication::focusWidget());
    });
    QVERIFY(PersonClick(start));
    QCOMPARE(f->Status(), kRead);
    QCOMPARE(reachable, QStringList());
    QCOMPARE(focusDuring, QStringLiteral("transferStop"));
    QCOMPARE(QApplication::focusWidget(), start);
    for (int id : {kPortSelector, kSearch, kPassword, kLanguage, kLoadSettings, kSaveSettings})
      QVERIFY2(person::WhyUnreachable(f->WindowCtl(id)).isEmpty(), qPrintable(person::NameOf(f->WindowCtl(id))));
  }

  // A laptop's free area (1366 × 728, a window frame of 30 pixels): every
  // bottom-row control is reachable, and the page area scrolls to a page's
  // last row.
  void aSmallWindowScrollsItsPages() {
    QVERIFY(f->WaitFound());
    f->dlg->resize(f->dlg->minimumWidth(), 698);
    QTest::qWait(20);
    QCOMPARE(f->dlg->height(), 698);
    for (int id : {kStatusLine, kSearch, kPortSelector, kPassword, kLoadSettings, kSaveSettings, kReadWhole, 1781,
                   1783, 1771, 1772, 1773, kLanguage})
      QVERIFY2(person::WhyUnreachable(f->WindowCtl(id)).isEmpty(),
               qPrintable(person::NameOf(f->WindowCtl(id)) + ": " + person::WhyUnreachable(f->WindowCtl(id))));
    QScrollArea* area = f->dlg->pageArea();
    QVERIFY(area);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    // The lowest control of the wired page: out of sight until the person
    // scrolls down.
    CPage* wired = f->Page(CBrentaDlg::kWiredPage);
    QWidget* lowest = nullptr;
    for (QWidget* w : wired->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if ((w->focusPolicy() & Qt::TabFocus) && (!lowest || w->geometry().bottom() > lowest->geometry().bottom()))
        lowest = w;
    QVERIFY(lowest);
    QVERIFY(!person::WhyUnreachable(lowest).isEmpty());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QVERIFY2(person::WhyUnreachable(lowest).isEmpty(), qPrintable(person::WhyUnreachable(lowest)));
    QVERIFY(PersonClick(lowest));
  }
};

QTEST_MAIN(TestKeepWork)
#include "tst_keepwork.moc"
