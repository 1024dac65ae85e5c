// The window as a screen reader and a person without a mouse meet it: every
// control of every page and of the bottom rows has a name a screen reader
// says, no two controls of a page share one, in Czech and in English; the
// rows shown through a selector are named as the rows they show; Tab goes in
// reading order; the bottom row's commands answer Alt and their underlined
// letter, Ctrl+O and Ctrl+S; the status line and the progress bar tell
// assistive technology when they change.
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include "app/uilanguage.h"
#include "atspiwalk.h"
#include "app/windowkeys.h"
#include "pagefixture.h"
#include "pages/dialogtable.h"
#include "panel/language.h"

namespace {

constexpr int kLoadSettings = 1250;
constexpr int kSaveSettings = 1254;
constexpr int kPrint = 1773;
constexpr int kStatusLine = 1000;

// What a screen reader says for `w`: its name; a combo box's name is its
// value on Linux, and a screen reader names it by the label that labels it.
QString SpokenName(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  if (!iface) return {};
  if (iface->role() == QAccessible::ComboBox) {
    const auto labels = iface->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
  }
  return iface->text(QAccessible::Name);
}

// The controls a person works on `host`: its direct children but the labels
// and frames, which say their own text.
QList<QWidget*> WorkedControls(QWidget* host, const QWidget* skip = nullptr) {
  QList<QWidget*> out;
  for (QWidget* w : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != skip && !qobject_cast<QLabel*>(w) && !qobject_cast<QGroupBox*>(w)) out << w;
  return out;
}

// The controls without a name and the names used twice, one a line.
QStringList NameFaults(const QList<QWidget*>& controls, const QString& where) {
  QStringList faults;
  QHash<QString, QString> seen;
  for (QWidget* w : controls) {
    const QString name = SpokenName(w);
    if (name.trimmed().isEmpty()) {
      faults << QStringLiteral("%1: %2 has no name").arg(where, person::NameOf(w));
      continue;
    }
    if (seen.contains(name))
      faults << QStringLiteral("%1: %2 and %3 are both \"%4\"").arg(where, seen.value(name), person::NameOf(w), name);
    seen.insert(name, person::NameOf(w));
  }
  return faults;
}

// The roles of the controls a person works, as AT-SPI names them.
bool WorkedRole(const QString& role) {
  static const QStringList roles{QStringLiteral("text"),        QStringLiteral("entry"),
                                 QStringLiteral("password text"), QStringLiteral("spin button"),
                                 QStringLiteral("check box"),   QStringLiteral("combo box"),
                                 QStringLiteral("radio button"), QStringLiteral("push button"),
                                 QStringLiteral("toggle button"), QStringLiteral("slider"),
                                 QStringLiteral("list")};
  return roles.contains(role);
}

// What a screen reader says an object of the bus is: a combo box by the
// label that labels it (its Name is its value on Linux), anything else by
// its Name or else by its label.
QString SpokenOnBus(const atspi::Object& o) {
  const QString label = o.labelledBy.join(QLatin1Char(' ')).trimmed();
  if (o.role == QLatin1String("combo box")) return label;
  return o.name.trimmed().isEmpty() ? label : o.name;
}

// Which file dialog the window asked for.
class FileDialogPrompts : public FakePrompts {
 public:
  QStringList asked;
  QString SaveFileName(QWidget* w, const QString& t, const QString& f, const QString& l, const QString& s) override {
    asked << QStringLiteral("save");
    return FakePrompts::SaveFileName(w, t, f, l, s);
  }
  QString OpenFileName(QWidget* w, const QString& t, const QString& f, const QString& l, const QString& s) override {
    asked << QStringLiteral("open");
    return FakePrompts::OpenFileName(w, t, f, l, s);
  }
};

// The events assistive technology was sent: kind and the object's name.
QStringList& Told() {
  static QStringList told;
  return told;
}
void Record(QAccessibleEvent* event) {
  QObject* o = event->object();
  if (!o) return;
  QString what;
  if (event->type() == QAccessible::TextUpdated)
    what = QStringLiteral("text ") + static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
  else if (event->type() == QAccessible::ValueChanged)
    what = QStringLiteral("value ") + static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
  else if (event->type() == QAccessible::NameChanged)
    what = QStringLiteral("name");
  if (!what.isEmpty()) Told() << o->objectName() + QLatin1Char(' ') + what;
}

// One row in Czech, one in English.
void AddLanguages() {
  QTest::addColumn<bool>("english");
  QTest::newRow("czech") << false;
  QTest::newRow("english") << true;
}

}  // namespace

class TestAccessibility : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The window applies the user's language once; each case sets its own.
    ApplyLanguage();
  }
  void cleanup() { SetCurrentLanguage(TextLanguage::kCzech); }

  void everyControlNamed_data() {
    AddLanguages();
  }

  void everyControlNamed() {
    QFETCH(bool, english);
    SetCurrentLanguage(english ? TextLanguage::kEnglish : TextLanguage::kCzech);
    PageFixture f;
    QStringList faults;
    for (int i = 0; i < CBrentaDlg::kPageCount; ++i) {
      CPage* page = f.Page(i);
      QVERIFY(page && page->isVisible());
      faults << NameFaults(WorkedControls(page), page->caption());
    }
    faults << NameFaults(WorkedControls(f.dlg.get(), f.dlg->pageHost()), QStringLiteral("bottom rows"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  }

  // A bound control says the label the comparison list gives its field,
  // for the rows on show: the selector's choice renames the rows.
  void shownRowsNamed_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("selector");  // 0: none chosen
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("wired input 3 of module 0") << int(CBrentaDlg::kWiredPage) << 0 << 0 << 1017 + 3
                                              << "drátové vstupy › modul 0 › vstup 3 › název";
    QTest::newRow("wired input 3 of module 1")
        << int(CBrentaDlg::kWiredPage) << 1401 << 1 << 1017 + 3 << "drátové vstupy › modul 1 › vstup 3 › název";
    QTest::newRow("wired input 3's mode in module 1") << int(CBrentaDlg::kWiredPage) << 1401 << 1 << 1065 + 3
                                                     << "drátové vstupy › modul 1 › vstup 3 › mód vstupu";
    QTest::newRow("wireless code in group 2") << int(CBrentaDlg::kWirelessPage) << 1438 << 2 << 1384 + 5
                                             << "bezdrátové vstupy › wireless 32 - 47 › vstup 5 › wrl kód čidla";
    QTest::newRow("subsystem 17") << int(CBrentaDlg::kSubsystemsPage) << 1401 << 1 << 1200 + 1
                                  << "podsystémy › podsystém 17 › název";
    QTest::newRow("subsystem 17's state") << int(CBrentaDlg::kSubsystemsPage) << 1401 << 1 << 1232 + 1
                                          << "podsystémy › podsystém 17 › stav aktivace";
    QTest::newRow("keypad user 20") << int(CBrentaDlg::kKeypadPage) << 1653 << 1 << 1637 + 3
                                    << "klávesnice › uživatelé 17 - 32 › uživatel 20 › heslo";
    QTest::newRow("number's sms zone in module 2") << int(CBrentaDlg::kNumbersPage) << 1003 << 2 << 1174 + 4
                                                   << "nastavení tlf. čísel › modul 2 › číslo 1 › sms › 4";
    QTest::newRow("output 2's alarm") << int(CBrentaDlg::kOutputsPage) << 0 << 0 << 1152
                                      << "výstupy › výstup 2 › poplach";
    QTest::newRow("LED mode button") << int(CBrentaDlg::kBasicPage) << 0 << 0 << 1319
                                     << "základní nastavení › externí LED › watch dog pro zdroj";
    QTest::newRow("module 5 box") << int(CBrentaDlg::kBasicPage) << 0 << 0 << 1685 + 4
                                  << "základní nastavení › externí moduly › 5";
    QTest::newRow("counter 3") << int(CBrentaDlg::kCountersPage) << 0 << 0 << 1277 + 2 << "nuluj čítač 3";
    QTest::newRow("clock, by its frame") << int(CBrentaDlg::kBasicPage) << 0 << 0 << 1012 << "nastavení času";
    QTest::newRow("firmware query") << int(CBrentaDlg::kBasicPage) << 0 << 0 << 1005 << "firmware";
  }

  void shownRowsNamed() {
    QFETCH(int, page);
    QFETCH(int, selector);
    QFETCH(int, item);
    QFETCH(int, control);
    QFETCH(QString, name);
    PageFixture f;
    if (selector) QVERIFY(f.Choose(page, selector, item));
    QCOMPARE(SpokenName(f.Ctl<QWidget>(page, control)), name);
  }

  // Tab from the tab bar goes through the page row by row, each row left to
  // right, stops at every control a person can work, then on to the bottom
  // rows the same way and back to the tab bar.
  void tabFollowsReading_data() {
    QTest::addColumn<int>("page");
    for (int i = 0; i < CBrentaDlg::kPageCount; ++i) QTest::addRow("page %d", i) << i;
  }

  void tabFollowsReading() {
    QFETCH(int, page);
    PageFixture f;
    CPage* p = f.Page(page);
    QVERIFY(QTest::qWaitForWindowActive(f.dlg.get()));
    QTabBar* bar = f.dlg->pageHost()->findChild<QTabBar*>();
    bar->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(bar->hasFocus());

    QList<QWidget*> onPage, below;
    for (int presses = 0; presses < 400; ++presses) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* now = QApplication::focusWidget();
      QVERIFY(now);
      if (now == bar) break;
      // The line edit of an editable combo box stands for its box.
      if (!now->parentWidget()->inherits("CPage") && now->parentWidget() != f.dlg.get()) now = now->parentWidget();
      QList<QWidget*>& list = p->isAncestorOf(now) ? onPage : below;
      QVERIFY2(!list.contains(now), qPrintable(person::NameOf(now) + " twice"));
      QVERIFY2(!p->isAncestorOf(now) || below.isEmpty(), qPrintable(person::NameOf(now) + " after the bottom rows"));
      list << now;
    }
    const int slack = DialogRect(p->font(), 0, 0, 0, 8).height();
    for (QList<QWidget*>* visited : {&onPage, &below}) {
      for (int i = 1; i < visited->size(); ++i) {
        const QWidget* a = visited->at(i - 1);
        const QWidget* b = visited->at(i);
        const bool rightOnItsLine = qAbs(b->y() - a->y()) <= slack && b->x() > a->x();
        QVERIFY2(rightOnItsLine || b->y() > a->y(),
                 qPrintable(QStringLiteral("%1 at %2,%3 after %4 at %5,%6")
                                .arg(person::NameOf(b)).arg(b->x()).arg(b->y())
                                .arg(person::NameOf(a)).arg(a->x()).arg(a->y())));
      }
    }
    // Every control a person can work is a stop (of a radio group, the
    // checked button).
    for (QWidget* w : WorkedControls(p)) {
      if (!(w->focusPolicy() & Qt::TabFocus) || !person::WhyUnreachable(w).isEmpty()) continue;
      if (auto* radio = qobject_cast<QRadioButton*>(w); radio && !radio->isChecked()) continue;
      QVERIFY2(onPage.contains(w), qPrintable(person::NameOf(w) + " is never reached"));
    }
    QVERIFY(below.contains(f.WindowCtl(kLoadSettings)));
  }

  // The bottom row's buttons keep their texts to the letter, with one
  // underlined letter each, no letter twice in the window.
  void mnemonicsKeepTexts_data() {
    AddLanguages();
  }

  void mnemonicsKeepTexts() {
    QFETCH(bool, english);
    SetCurrentLanguage(english ? TextLanguage::kEnglish : TextLanguage::kCzech);
    PageFixture f;
    QHash<QKeySequence, QString> keys;
    for (QAbstractButton* b : f.dlg->findChildren<QAbstractButton*>()) {
      const QKeySequence key = QKeySequence::mnemonic(b->text());
      if (key.isEmpty()) continue;
      QVERIFY2(!keys.contains(key), qPrintable(b->text() + " and " + keys.value(key)));
      keys.insert(key, b->text());
    }
    for (const ControlTemplate& c : DialogTable(102).controls) {
      if (c.kind != QLatin1String("button")) continue;
      auto* b = qobject_cast<QAbstractButton*>(f.WindowCtl(c.id));
      QString shown = b->text();
      shown.remove(QLatin1Char('&'));
      QCOMPARE(shown, c.stringId ? Str(c.stringId) : c.text);
      if (c.stringId) QVERIFY2(b->text().count(QLatin1Char('&')) == 1, qPrintable(b->text()));
    }
    QVERIFY(keys.size() >= 12);
  }

  void lettersChosen_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("first letters of words") << QStringList{"načti nastavení", "ulož nastavení", "načti celou ústřednu"}
                                            << QStringList{"&načti nastavení", "&ulož nastavení", "načti &celou ústřednu"};
    QTest::newRow("any letter when the words' are taken")
        << QStringList{"ulož", "ulož změny", "změny"} << QStringList{"&ulož", "ulož &změny", "z&měny"};
    QTest::newRow("no accented letters") << QStringList{"přeruš", "pí", "ř"} << QStringList{"&přeruš", "pí", "ř"};
    QTest::newRow("no letter at all") << QStringList{"?", "a & b"} << QStringList{"?", "&a && b"};
  }

  void lettersChosen() {
    QFETCH(QStringList, captions);
    QFETCH(QStringList, marked);
    QCOMPARE(WithMnemonics(captions), marked);
  }

  // A command of the bottom row by its keys, with the focus in a page's
  // field: the file dialog it opens (through the prompts).
  void commandsByKeys_data() {
    QTest::addColumn<int>("button");    // Alt and its underlined letter, or
    QTest::addColumn<QString>("keys");  // these keys
    QTest::addColumn<QString>("asked");
    QTest::newRow("Alt, načti nastavení") << kLoadSettings << "" << "open";
    QTest::newRow("Alt, ulož nastavení") << kSaveSettings << "" << "save";
    QTest::newRow("Ctrl+O") << 0 << "Ctrl+O" << "open";
    QTest::newRow("Ctrl+S") << 0 << "Ctrl+S" << "save";
    QTest::newRow("Alt, tisk") << kPrint << "" << "";
  }

  void commandsByKeys() {
    QFETCH(int, button);
    QFETCH(QString, keys);
    QFETCH(QString, asked);
    PageFixture f;
    FileDialogPrompts prompts;
    SetPrompts(&prompts);
    QVERIFY(f.WaitFound());
    QVERIFY(QTest::qWaitForWindowActive(f.dlg.get()));
    QVERIFY(PersonFocus(f.Ctl<QWidget>(CBrentaDlg::kWiredPage, 1017)));
    QSignalSpy clicked(qobject_cast<QAbstractButton*>(f.WindowCtl(button ? button : kLoadSettings)),
                       &QAbstractButton::clicked);
    const QKeySequence sequence =
        button ? QKeySequence::mnemonic(qobject_cast<QAbstractButton*>(f.WindowCtl(button))->text())
               : QKeySequence(keys);
    QVERIFY(!sequence.isEmpty());
    QTest::keySequence(QApplication::focusWidget(), sequence);
    if (asked.isEmpty()) {
      // The print dialog (no printer chosen): the button was clicked.
      QTRY_COMPARE(clicked.count(), 1);
    } else {
      QTRY_COMPARE(prompts.asked, QStringList{asked});
    }
    SetPrompts(&f.prompts);
  }

  // Every page as a screen reader walks it on the accessibility bus: every
  // field, check box, combo box and button that shows has a name, and the
  // edit field of an editable combo box says its box's name, for the rows
  // on show. tests/atspi_session.sh runs this case on a desktop session's
  // accessibility bus; elsewhere it is skipped.
  void busNamesEveryControl_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("selector");  // a combo box or a list of rows; 0: none chosen
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("edit");  // the name of an edit field inside a combo box, or empty
    for (int i = 0; i < CBrentaDlg::kPageCount; ++i) QTest::addRow("page %d", i) << i << 0 << 0 << QString();
    QTest::newRow("wired inputs of module 1") << int(CBrentaDlg::kWiredPage) << 1401 << 1
                                             << QStringLiteral("drátové vstupy › modul 1 › vstup 3 › mód vstupu");
    QTest::newRow("phone number 5") << int(CBrentaDlg::kNumbersPage) << 1197 << 4
                                   << QStringLiteral("nastavení tlf. čísel › číslo 5 › počet prozvonění");
    QTest::newRow("keypad users 17 to 32") << int(CBrentaDlg::kKeypadPage) << 1653 << 1
                                          << QStringLiteral("klávesnice › uživatelé 17 - 32 › uživatel 20 › podsystém");
  }

  void busNamesEveryControl() {
    QFETCH(int, page);
    QFETCH(int, selector);
    QFETCH(int, item);
    QFETCH(QString, edit);
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 3000))
      QSKIP("no accessibility bus (run under tests/atspi_session.sh)");
    PageFixture f;
    QVERIFY(f.ShowPage(page));
    if (auto* rows = f.Ctl<QAbstractItemView>(page, selector))
      QVERIFY(PersonChooseRow(rows, item));
    else if (selector)
      QVERIFY(f.Choose(page, selector, item));
    QVERIFY(QTest::qWaitForWindowExposed(f.dlg.get()));

    QString why;
    const QList<atspi::Object> objects = atspi::Walk().Run(&why);
    QVERIFY2(!objects.isEmpty(), qPrintable(why));
    QStringList faults;
    QStringList editsInBoxes;
    QHash<QString, int> roles;
    int worked = 0;
    for (const atspi::Object& o : objects) {
      ++roles[o.role];
      if (!WorkedRole(o.role)) continue;
      ++worked;
      const QString spoken = SpokenOnBus(o);
      const atspi::Object* box = o.parent >= 0 && objects[o.parent].role == QLatin1String("combo box")
                                     ? &objects[o.parent] : nullptr;
      if (box && o.role != QLatin1String("list")) {
        editsInBoxes << spoken;
        if (spoken != SpokenOnBus(*box))
          faults << QStringLiteral("the %1 \"%2\" in the combo box \"%3\"").arg(o.role, spoken, SpokenOnBus(*box));
      } else if (spoken.isEmpty()) {
        faults << QStringLiteral("a %1 without a name (in a %2 \"%3\")")
                      .arg(o.role, objects[o.parent].role, SpokenOnBus(objects[o.parent]));
      }
    }
    QStringList seen;
    for (auto r = roles.cbegin(); r != roles.cend(); ++r) seen << QStringLiteral("%1 %2").arg(r.value()).arg(r.key());
    seen.sort();
    qInfo("%s: %d objects, %d controls a person works, %d edit fields in combo boxes (%s)",
          qPrintable(f.Page(page)->caption()), int(objects.size()), worked, int(editsInBoxes.size()),
          qPrintable(seen.join(QStringLiteral(", "))));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    if (!edit.isEmpty()) QVERIFY2(editsInBoxes.contains(edit), qPrintable(editsInBoxes.join(QLatin1Char('\n'))));
  }

  // A read of a wired module: the status line and the progress bar tell
  // assistive technology as they change. Qt sends nothing while no
  // assistive technology listens: tests/atspi_session.sh runs this case
  // with the accessibility bus of a desktop session; elsewhere it is skipped.
  void changesTold() {
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 3000))
      QSKIP("no accessibility bus (run under tests/atspi_session.sh)");
    PageFixture f;
    QVERIFY(f.ShowPage(CBrentaDlg::kWiredPage));
    QAccessible::installUpdateHandler(Record);
    Told().clear();
    const auto restore = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });
    QVERIFY(f.Click(CBrentaDlg::kWiredPage, 1130));
    const QStringList told = Told();
    const QString status = QStringLiteral("id%1 text ").arg(kStatusLine);
    QVERIFY2(told.contains(status + f.Status()), qPrintable(told.join('\n')));
    QVERIFY2(told.filter(QStringLiteral("transferProgress value ")).size() >= 2, qPrintable(told.join('\n')));
    auto* progress = f.dlg->findChild<QProgressBar*>(QStringLiteral("transferProgress"));
    QCOMPARE(SpokenName(progress), QStringLiteral("průběh přenosu"));
  }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
