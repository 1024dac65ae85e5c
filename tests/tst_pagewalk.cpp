// Every page as a person sees it: the tabs opened one after the other by a
// click, at start and again after "načti nastavení" has loaded a file. For
// every control of each page's dialog table: it is on screen, inside its
// page, and no two controls a person works lie on top of each other.
#include <QTemporaryDir>
#include <QtTest>

#include "pages/dialogtable.h"
#include "pagefixture.h"

namespace {

constexpr int kWindowDialog = 102;
constexpr int kLoadSettings = 1250;
constexpr int kSaveSettings = 1254;

// Controls a person works with the mouse or the keyboard; labels and group
// frames only show text.
bool Worked(const ControlTemplate& c) {
  static const QStringList kinds = {"edit",  "button",  "checkbox", "radio",
                                    "combo", "combolist", "listbox", "textview"};
  return kinds.contains(c.kind);
}

QString Where(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What is wrong with the controls of `table` built on `host` (a page or the
// window): one line per fault, empty when a person sees every control whole.
QStringList Faults(QWidget* host, const DialogTemplate& table, const QHash<int, QWidget*>& byId,
                   const QString& hostName) {
  QStringList faults;
  QList<QPair<int, QRect>> worked;
  for (const ControlTemplate& c : table.controls) {
    if (c.id <= 0 || c.flags.contains(QLatin1String("hidden"))) continue;
    QWidget* w = byId.value(c.id);
    const QString name = QStringLiteral("%1 id%2 (%3)").arg(hostName).arg(c.id).arg(c.kind);
    if (!w) {
      faults << name + QStringLiteral(": not created");
      continue;
    }
    if (!w->isVisible()) {
      faults << name + QStringLiteral(": not visible");
      continue;
    }
    const QRect inHost(w->mapTo(host, QPoint(0, 0)), w->size());
    if (!host->rect().contains(inHost))
      faults << name + QStringLiteral(": at %1, outside %2").arg(Where(inHost), Where(host->rect()));
    if (person::SeenRegion(w).isEmpty()) faults << name + QStringLiteral(": no part of it inside the window");
    if (!Worked(c)) continue;
    for (const auto& [otherId, otherRect] : worked)
      if (otherRect.intersects(inHost))
        faults << name + QStringLiteral(": overlaps id%1 (%2 and %3)").arg(otherId).arg(Where(inHost), Where(otherRect));
    worked.append({c.id, inHost});
  }
  return faults;
}

// The first faults, one a line, and how many more there are.
QString Summary(const QStringList& faults) {
  constexpr int kShown = 12;
  QString text = QLatin1Char('\n') + faults.mid(0, kShown).join(QLatin1Char('\n'));
  if (faults.size() > kShown) text += QStringLiteral("\n… and %1 more").arg(faults.size() - kShown);
  return text;
}

QHash<int, QWidget*> ControlsOf(CPage* page) {
  QHash<int, QWidget*> byId;
  for (const ControlTemplate& c : DialogTable(page->dialogId()).controls)
    if (c.id > 0) byId.insert(c.id, page->Control(c.id));
  return byId;
}

}  // namespace

class TestPageWalk : public QObject {
  Q_OBJECT

 private slots:
  void everyControlSeen_data() {
    QTest::addColumn<bool>("afterLoad");
    QTest::newRow("at start") << false;
    QTest::newRow("after loading a settings file") << true;
  }

  void everyControlSeen() {
    QFETCH(bool, afterLoad);
    PageFixture f;
    QVERIFY(f.WaitFound());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    if (afterLoad) {
      // A file saved from the pages at start, loaded back through the window.
      const QString path = dir.filePath(QStringLiteral("walk.cfg"));
      f.prompts.nextFileNames << path << path;
      QVERIFY(PersonClick(f.WindowCtl(kSaveSettings)));
      QVERIFY(QFile::exists(path));
      QVERIFY(PersonClick(f.WindowCtl(kLoadSettings)));
      QCOMPARE(f.Status(), QStringLiteral("nastavení načteno"));
    }

    QStringList faults;
    QHash<int, QWidget*> windowControls;
    for (const ControlTemplate& c : DialogTable(kWindowDialog).controls)
      if (c.id > 0) windowControls.insert(c.id, f.dlg->Control(c.id));
    faults << Faults(f.dlg.get(), DialogTable(kWindowDialog), windowControls, QStringLiteral("window"));

    for (int i = 0; i < CBrentaDlg::kPageCount; ++i) {
      CPage* page = f.Page(i);
      QVERIFY(page);
      QCOMPARE(f.dlg->pageHost()->currentIndex(), i);
      QVERIFY2(page->isVisible(), qPrintable(page->caption()));
      faults << Faults(page, DialogTable(page->dialogId()), ControlsOf(page), page->caption());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(Summary(faults)));
  }

  // The check itself: a control moved out of its page, or onto another, is
  // found.
  void faultsFound_data() {
    QTest::addColumn<QPoint>("moveTo");
    QTest::addColumn<QString>("fault");
    QTest::newRow("outside the page") << QPoint(5000, 10) << "outside";
    QTest::newRow("on another control") << QPoint(-1, -1) << "overlaps";
  }

  void faultsFound() {
    QFETCH(QPoint, moveTo);
    QFETCH(QString, fault);
    PageFixture f;
    CPage* page = f.Page(CBrentaDlg::kCountersPage);
    QWidget* read = page->Control(1312);
    QWidget* write = page->Control(1313);
    QVERIFY(read && write);
    read->move(moveTo == QPoint(-1, -1) ? write->pos() : moveTo);
    const QStringList faults = Faults(page, DialogTable(page->dialogId()), ControlsOf(page), page->caption());
    QVERIFY2(faults.join('\n').contains(fault), qPrintable(Summary(faults)));
  }
};

QTEST_MAIN(TestPageWalk)
#include "tst_pagewalk.moc"
