// brenta-shots FOLDER: one picture of the main window per page, taken from
// the X screen. The window is built as the program builds it, finds the panel
// through the port search (BRENTA_PORTS), and then, as a person would, each
// tab is clicked, the page's read button is clicked and, once the status line
// tells the read's outcome, the screen is saved, cut to the window.
//
// The keypad page is taken as a person first sees it, with the users' codes
// masked; a picture with codes in the clear is refused.
//
// Last, two fields are typed over (the basic page's PCO number, the first
// wired input's name) and "porovnej" compares the pages with what was read;
// the comparison window is saved as 10-porovnani.png. Then the whole read on
// a second visit, the panel book, a third whole read with a prepared change
// waiting (its window, 14-pripravene-zmeny.png, and the fields changed on
// both sides, 15-sporna-pole.png), the template window (16-sablona.png), and
// the settings file dialog of "ulož nastavení" (13-soubor-nastaveni.png).
//
// The pictures speak the language of the environment (LC_ALL, LANG).
//
// Runs on a real display (the xcb platform, e.g. under xvfb-run): the
// pictures are what the X server shows, not what the widgets paint into an
// image of their own.

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <vector>

#include "app/cbrentaapp.h"
#include "app/cbrentadlg.h"
#include "app/comparedialog.h"
#include "pages/dialogtable.h"
#include "app/portsearch.h"
#include "pages/page.h"
#include "pages/prompts.h"
#include "panel/cfglayout.h"
#include "panel/knownpanel.h"
#include "panel/panelbook.h"
#include "panel/preparedchange.h"
#include "panel/templateparts.h"
#include "link/safefile.h"
#include "person.h"

namespace {

// Status line texts (string table ids) that end a read.
constexpr int kStrRead = 5;            // "data načtena "
constexpr int kStrReadError = 6;       // "chyba čtení dat"
constexpr int kStrWrongPassword = 9;   // "nesprávné heslo"
constexpr int kStrTransferError = 12;  // "chyba přenosu"
constexpr int kStrInterrupted = 40;    // "přenos přerušen"

constexpr int kFoundWait = 20000;  // ms for the port search
constexpr int kReadWait = 60000;   // ms for the longest read ("načti vše")
constexpr int kPaintWait = 5000;   // ms for a page to be painted

struct Shot {
  int page;
  // The page's read buttons, clicked in this order (ids from
  // res/dialogs/<dialog>.tsv); the last one fills the page from the panel.
  std::vector<int> reads;
  const char* file;
};

// Tab order of the window, with the buttons that fill each page from the panel.
const Shot kShots[] = {
    // 132: "? firmware ?", "? IMEI ?", "? signál ?", "načti čas", "načti data "
    {CBrentaDlg::kBasicPage, {1005, 1006, 1007, 1013, 1250}, "1-zaklad.png"},
    {CBrentaDlg::kWiredPage, {1460}, "2-dratove.png"},         // 134: "načti vše"
    {CBrentaDlg::kWirelessPage, {1460}, "3-bezdratove.png"},   // 140: "načti všechny data "
    {CBrentaDlg::kOutputsPage, {1155}, "4-vystupy.png"},       // 135: "načti data "
    {CBrentaDlg::kNumbersPage, {1199}, "5-cisla.png"},         // 136: "načti vše"
    {CBrentaDlg::kSubsystemsPage, {1248}, "6-podsystemy.png"}, // 137: "načti data "
    {CBrentaDlg::kKeypadPage, {1659}, "7-klavesnice.png"},     // 142: "načti vše"
    {CBrentaDlg::kCountersPage, {1312}, "8-citace.png"},       // 139: "načti data "
    {CBrentaDlg::kHistoryPage, {1597}, "9-historie.png"},      // 141: "???" reads the history
};

// The history view (edit 1596 of the history page) gets the panel's records
// one frame at a time after the read has been answered; the panel sends no
// end mark, so the picture waits until no record has come for this long.
constexpr int kHistoryView = 1596;
constexpr int kHistoryQuietMs = 1000;

// The keypad page's code column (row 0; row r is + r).
constexpr int kKeypadCode = 1637;

// The comparison: the fields typed over, and the button.
constexpr int kPcoNumber = 1593;      // basic page
constexpr int kFirstInputName = 1017; // wired page, row 0
constexpr int kCompare = 1771;
constexpr int kReadWholePanel = 1780;
constexpr int kPanelBook = 1781;
constexpr int kPreparedChanges = 2380;
constexpr int kSaveSettings = 1254;
constexpr int kStrPanelRead = 306;  // "ústředna načtena"

// The question of "porovnej" answered with "s daty z ústředny"; a message
// goes to stderr, a file dialog is cancelled.
class CompareWithPanel : public UserPrompts {
 public:
  void Notice(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }
  void Error(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }
  int Choose(QWidget*, const QString&, const QStringList& choices, const QString&) override {
    return choices.size() > 1 ? 1 : -1;
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override {
    return {};
  }
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override {
    return {};
  }
  bool Question(QWidget*, const QString&, bool defaultYes) override { return defaultYes; }
  bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }
  bool OpenFolder(QWidget*, const QString&) override { return false; }
};

// Counts the paint events a widget gets, so a wait can end once the widget
// has been drawn (and flushed to the X server, which happens in the same
// pass of the event loop).
class PaintCounter : public QObject {
 public:
  int painted = 0;
  void Watch(QWidget* w) {
    if (watched_) watched_->removeEventFilter(this);
    watched_ = w;
    painted = 0;
    if (w) w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == watched_ && event->type() == QEvent::Paint) ++painted;
    return false;
  }

 private:
  QPointer<QWidget> watched_;
};

int Fail(const QString& text) {
  std::fprintf(stderr, "brenta-shots: %s\n", text.toUtf8().constData());
  return 1;
}

// Asks for a new paint of `w` and waits until it has happened.
bool WaitPainted(PaintCounter& counter, QWidget* w) {
  counter.Watch(w);
  w->update();
  return QTest::qWaitFor([&] { return counter.painted > 0; }, kPaintWait);
}

// Why a person could not click tab `index` of `tabs` (empty when they could),
// checked before PersonShowTab so that a refusal is told here rather than
// through a test log this program does not have.
QString WhyTabUnreachable(QTabWidget* tabs, int index) {
  QTabBar* bar = tabs->tabBar();
  const QString why = person::WhyUnreachable(bar);
  if (!why.isEmpty()) return QStringLiteral("the tab bar: ") + why;
  const QRect tab = bar->tabRect(index);
  if (tab.isEmpty() || !bar->isTabEnabled(index)) return QStringLiteral("there is no tab %1").arg(index);
  const QRegion seen = person::SeenRegion(bar).intersected(tab);
  if (seen.isEmpty() || !person::OnTop(bar, seen.boundingRect().center()))
    return QStringLiteral("tab %1 is out of sight").arg(index);
  return {};
}

// brenta-shots --fit WxH FOLDER: the window fitted to a free area of W × H
// pixels at the screen's top left (a screen with a taskbar below), after
// the whole read: the basic page (the status line and the bottom rows in
// view), then the wired page scrolled to its last row. The pictures are the
// whole screen.
int FitShots(CBrentaDlg& dlg, const QSize& free, const QDir& folder) {
  dlg.FitTo(QRect(QPoint(0, 0), free));
  if (!QTest::qWaitForWindowExposed(&dlg)) return Fail(QStringLiteral("the window does not appear"));
  if (!QTest::qWaitFor([&] { return dlg.search().state() == PortSearch::kFound; }, kFoundWait))
    return Fail(QStringLiteral("the panel was not found; the status line shows \"%1\"").arg(dlg.statusText()));
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect frame = dlg.frameGeometry();
  if (!QRect(QPoint(0, 0), free).contains(frame))
    return Fail(QStringLiteral("the window (%1x%2 at %3,%4) does not fit the free area")
                    .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y()));
  for (int id : {1000, 1001, 1003, 1004, 1250, 1254, 1771, 1772, 1773, 1780, 1781, 1783, 1792}) {
    const QString why = person::WhyUnreachable(dlg.Control(id));
    if (!why.isEmpty()) return Fail(QStringLiteral("id%1 is out of reach: %2").arg(id).arg(why));
  }
  QWidget* whole = dlg.Control(kReadWholePanel);
  if (!PersonClick(whole)) return Fail(QStringLiteral("cannot click načti celou ústřednu"));
  if (!QTest::qWaitFor([&] { return !dlg.transferRunning(); }, kReadWait) ||
      !dlg.statusText().startsWith(Str(kStrPanelRead)))
    return Fail(QStringLiteral("the whole read failed: ") + dlg.statusText());
  PaintCounter counter;
  auto grab = [&](const char* file) {
    if (!WaitPainted(counter, &dlg)) return false;
    const QPixmap picture = screen->grabWindow(0);
    if (picture.isNull() || !picture.save(folder.filePath(QString::fromLatin1(file)), "PNG")) return false;
    std::printf("%s: %dx%d window in %dx%d, status \"%s\"\n", file, dlg.width(), dlg.height(), free.width(),
                free.height(), dlg.statusText().toUtf8().constData());
    std::fflush(stdout);
    return true;
  };
  if (!grab("fit-1-zaklad.png")) return Fail(QStringLiteral("cannot take fit-1-zaklad.png"));
  if (!PersonShowTab(dlg.pageHost(), CBrentaDlg::kWiredPage)) return Fail(QStringLiteral("the wired page did not open"));
  QScrollBar* bar = dlg.pageArea()->verticalScrollBar();
  bar->setValue(bar->maximum());
  if (!grab("fit-2-dratove-dole.png")) return Fail(QStringLiteral("cannot take fit-2-dratove-dole.png"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A panel book of its own, away from the person's documents.
  QTemporaryDir bookRoot;
  qputenv("BRENTA_BOOK", bookRoot.path().toLocal8Bit());
  CBrentaApp app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 4 && args.at(1) == QLatin1String("--fit")) {
    const QStringList wh = args.at(2).split(QLatin1Char('x'));
    const QSize free(wh.value(0).toInt(), wh.value(1).toInt());
    const QDir fitFolder(args.at(3));
    if (free.isEmpty() || !QDir().mkpath(fitFolder.absolutePath()))
      return Fail(QStringLiteral("usage: brenta-shots --fit WxH FOLDER"));
    CBrentaDlg dlg;
    dlg.show();
    return FitShots(dlg, free, fitFolder);
  }
  if (args.size() != 2) return Fail(QStringLiteral("usage: brenta-shots FOLDER | --fit WxH FOLDER"));
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    return Fail(QStringLiteral("needs the X (xcb) platform, not \"%1\"").arg(QGuiApplication::platformName()));
  const QDir folder(args.at(1));
  if (!QDir().mkpath(folder.absolutePath())) return Fail(QStringLiteral("cannot create ") + folder.absolutePath());

  CBrentaDlg dlg;
  dlg.show();
  if (!QTest::qWaitForWindowExposed(&dlg)) return Fail(QStringLiteral("the window does not appear"));
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect frame = dlg.frameGeometry();
  if (!screen->geometry().contains(frame))
    return Fail(QStringLiteral("the window (%1x%2 at %3,%4) does not fit the screen (%5x%6)")
                    .arg(frame.width())
                    .arg(frame.height())
                    .arg(frame.x())
                    .arg(frame.y())
                    .arg(screen->geometry().width())
                    .arg(screen->geometry().height()));

  if (!QTest::qWaitFor([&] { return dlg.search().state() == PortSearch::kFound; }, kFoundWait))
    return Fail(QStringLiteral("the panel was not found; the status line shows \"%1\"").arg(dlg.statusText()));

  const QStringList outcomes{Str(kStrRead), Str(kStrReadError), Str(kStrWrongPassword), Str(kStrTransferError),
                             Str(kStrInterrupted)};
  QTabWidget* tabs = dlg.pageHost();
  PaintCounter counter;
  bool allRead = true;
  for (const Shot& shot : kShots) {
    const QString tabWhy = WhyTabUnreachable(tabs, shot.page);
    if (!tabWhy.isEmpty()) return Fail(QStringLiteral("cannot click the tab of page %1: %2").arg(shot.page).arg(tabWhy));
    if (!PersonShowTab(tabs, shot.page)) return Fail(QStringLiteral("the tab of page %1 did not open").arg(shot.page));
    CPage* page = dlg.page(shot.page);
    if (!WaitPainted(counter, page)) return Fail(QStringLiteral("page %1 is not painted").arg(shot.page));

    for (int id : shot.reads) {
      QWidget* read = page->Control(id);
      const QString readWhy = person::WhyUnreachable(read);
      if (!readWhy.isEmpty())
        return Fail(QStringLiteral("cannot click id%1 on page %2: %3").arg(id).arg(shot.page).arg(readWhy));
      if (!PersonClick(read)) return Fail(QStringLiteral("the click on id%1 was refused").arg(id));
      if (!QTest::qWaitFor([&] { return !dlg.transferRunning() && outcomes.contains(dlg.statusText()); },
                           kReadWait))
        return Fail(QStringLiteral("the read id%1 on page %2 did not end; the status line shows \"%3\"")
                        .arg(id)
                        .arg(shot.page)
                        .arg(dlg.statusText()));
    }
    auto* view = qobject_cast<QPlainTextEdit*>(page->Control(kHistoryView));
    if (shot.page == CBrentaDlg::kHistoryPage && view) {
      QElapsedTimer sinceRecord;
      sinceRecord.start();
      const QMetaObject::Connection c =
          QObject::connect(view, &QPlainTextEdit::textChanged, [&] { sinceRecord.restart(); });
      // Records have no end mark: the page is whole once none came for a while.
      (void)QTest::qWaitFor([&] { return sinceRecord.elapsed() >= kHistoryQuietMs; }, kReadWait);
      QObject::disconnect(c);
    }
    if (shot.page == CBrentaDlg::kKeypadPage)
      for (int row = 0; row < 16; ++row) {
        auto* code = qobject_cast<QLineEdit*>(page->Control(kKeypadCode + row));
        if (!code || code->echoMode() != QLineEdit::Password)
          return Fail(QStringLiteral("the keypad code of row %1 is not masked").arg(row + 1));
      }
    if (dlg.statusText() != Str(kStrRead)) allRead = false;
    if (!WaitPainted(counter, page)) return Fail(QStringLiteral("page %1 is not painted").arg(shot.page));

    const QRect at = dlg.frameGeometry();
    const QPixmap picture = screen->grabWindow(0, at.x(), at.y(), at.width(), at.height());
    const QString path = folder.filePath(QString::fromLatin1(shot.file));
    if (picture.isNull() || !picture.save(path, "PNG")) return Fail(QStringLiteral("cannot write ") + path);
    std::printf("%s: %s\n", shot.file, dlg.statusText().toUtf8().constData());
    std::fflush(stdout);
  }

  // Two fields typed over, then "porovnej" against the panel as read.
  CompareWithPanel answers;
  struct Typed {
    int page;
    int id;
    const char* text;
  };
  for (const Typed& t : {Typed{CBrentaDlg::kBasicPage, kPcoNumber, "604111222"},
                         Typed{CBrentaDlg::kWiredPage, kFirstInputName, "Sklep – dílna"}}) {
    if (!PersonShowTab(tabs, t.page)) return Fail(QStringLiteral("the tab of page %1 did not open").arg(t.page));
    QWidget* edit = dlg.page(t.page)->Control(t.id);
    const QString why = person::WhyUnreachable(edit);
    if (!why.isEmpty()) return Fail(QStringLiteral("cannot type into id%1: %2").arg(t.id).arg(why));
    if (!PersonType(edit, QString::fromUtf8(t.text))) return Fail(QStringLiteral("typing into id%1 was refused").arg(t.id));
  }
  SetPrompts(&answers);
  QWidget* compare = dlg.Control(kCompare);
  const QString compareWhy = person::WhyUnreachable(compare);
  if (!compareWhy.isEmpty()) return Fail(QStringLiteral("cannot click porovnej: ") + compareWhy);
  if (!PersonClick(compare)) return Fail(QStringLiteral("the click on porovnej was refused"));
  SetPrompts(nullptr);
  CompareDialog* comparison = dlg.comparison();
  if (!comparison) return Fail(QStringLiteral("porovnej opened no window"));
  if (!QTest::qWaitForWindowExposed(comparison)) return Fail(QStringLiteral("the comparison window does not appear"));
  if (!WaitPainted(counter, comparison)) return Fail(QStringLiteral("the comparison window is not painted"));
  {
    const QRect at = comparison->frameGeometry();
    const QPixmap picture = screen->grabWindow(0, at.x(), at.y(), at.width(), at.height());
    const QString path = folder.filePath(QStringLiteral("10-porovnani.png"));
    if (picture.isNull() || !picture.save(path, "PNG")) return Fail(QStringLiteral("cannot write ") + path);
    std::printf("10-porovnani.png: %s\n", comparison->countLine().toUtf8().constData());
  }
  comparison->close();

  // The whole panel in one step, on a second visit: the book holds an
  // earlier configuration of this panel (the first visit's, in which the
  // first wired input had another name) and the panel's name.
  auto grab = [&](QWidget* w, const char* file, const QString& said) {
    if (!WaitPainted(counter, w)) return false;
    const QRect at = w->frameGeometry();
    const QPixmap picture = screen->grabWindow(0, at.x(), at.y(), at.width(), at.height());
    if (picture.isNull() || !picture.save(folder.filePath(QString::fromLatin1(file)), "PNG")) return false;
    std::printf("%s: %s\n", file, said.toUtf8().constData());
    std::fflush(stdout);
    return true;
  };
  auto readWhole = [&] {
    QWidget* button = dlg.Control(kReadWholePanel);
    if (!person::WhyUnreachable(button).isEmpty() || !PersonClick(button)) return false;
    return QTest::qWaitFor([&] { return !dlg.transferRunning(); }, kReadWait) &&
           dlg.statusText().startsWith(Str(kStrPanelRead));
  };
  if (!readWhole()) return Fail(QStringLiteral("the whole read failed: ") + dlg.statusText());
  const QString imei = dlg.knownPanel().imei();
  const QList<BookConfig> first = BookConfigs(BookRoot(), imei);
  if (first.size() != 1) return Fail(QStringLiteral("the whole read saved no configuration"));
  QFile firstFile(first.first().path);
  if (!firstFile.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read ") + first.first().path);
  QByteArray earlier = firstFile.readAll();
  firstFile.close();
  QFile::remove(first.first().path);
  const QByteArray earlierName("Vstup do sklepa");
  earlier.replace(kCfgSlices[kCfgWired].fileOffset, earlierName.size() + 1, earlierName + '\0');
  QString path, error;
  if (!SaveToBook(BookRoot(), imei, earlier, QDateTime::currentDateTime().addDays(-42), &path, &error) ||
      !WriteNotes(BookRoot(), imei, {QStringLiteral("Novákovi, Lipová 12, Brno"),
                                     QStringLiteral("ústředna v technické místnosti\nklíč od garáže u sousedů")},
                  &error))
    return Fail(QStringLiteral("cannot prepare the book: ") + error);
  if (!PersonShowTab(tabs, CBrentaDlg::kWiredPage)) return Fail(QStringLiteral("the wired page did not open"));
  if (!readWhole()) return Fail(QStringLiteral("the second whole read failed: ") + dlg.statusText());
  if (!grab(&dlg, "11-cela-ustredna.png", dlg.statusText())) return Fail(QStringLiteral("cannot take 11-cela-ustredna.png"));
  QWidget* bookButton = dlg.Control(kPanelBook);
  if (!person::WhyUnreachable(bookButton).isEmpty() || !PersonClick(bookButton))
    return Fail(QStringLiteral("cannot click kniha ústředen"));
  auto* book = dlg.findChild<QDialog*>(QStringLiteral("bookWindow"));
  if (!book || !QTest::qWaitForWindowExposed(book)) return Fail(QStringLiteral("the book window does not appear"));
  if (!grab(book, "12-kniha.png", book->windowTitle())) return Fail(QStringLiteral("cannot take 12-kniha.png"));
  book->close();

  // A prepared change waiting for this panel, made from a configuration in
  // which phone number 1 was another one than the panel holds: after the
  // next whole read the window "připravené změny" tells of it, and its
  // "použij připravené změny" lists that number as changed on both sides.
  // Then the template window with numbers 1-2 of the book's template chosen.
  {
    const QList<BookConfig> configs = DatedConfigs(BookConfigs(BookRoot(), imei));
    QFile last(configs.last().path);
    if (!last.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read ") + configs.last().path);
    QByteArray base = last.readAll();
    const int numbers = kCfgSlices[kCfgNumbers].fileOffset;
    base.replace(numbers, 14, QByteArray("+420602999888\0", 14));
    QByteArray result = base;
    result.replace(numbers, 14, QByteArray("+420777000111\0", 14));
    result.replace(kCfgSlices[kCfgWired].fileOffset + 64, 8, QByteArray("Loznice\0", 8));
    PreparedChange change;
    if (!SavePrepared(BookRoot(), imei, base, result, QDateTime::currentDateTime().addDays(-1), QStringLiteral("kancelar"),
                      &change, &error))
      return Fail(QStringLiteral("cannot save the prepared change: ") + error);
    QByteArray templ(kCfgFileSize, '\0');
    templ.replace(numbers, 14, QByteArray("+420800111222\0", 14));
    templ.replace(numbers + 24, 14, QByteArray("+420800111333\0", 14));
    if (!QDir().mkpath(TemplatesFolder(BookRoot())) ||
        !WriteFileSafely(QDir(TemplatesFolder(BookRoot())).filePath(QStringLiteral("pult.cfg")), templ, &error))
      return Fail(QStringLiteral("cannot write the template: ") + error);
  }
  if (!readWhole()) return Fail(QStringLiteral("the third whole read failed: ") + dlg.statusText());
  QWidget* preparedButton = dlg.Control(kPreparedChanges);
  if (!person::WhyUnreachable(preparedButton).isEmpty() || !PersonClick(preparedButton))
    return Fail(QStringLiteral("cannot click připravené změny"));
  auto* prepared = dlg.findChild<QDialog*>(QStringLiteral("preparedWindow"));
  if (!prepared || !QTest::qWaitForWindowExposed(prepared))
    return Fail(QStringLiteral("the prepared changes' window does not appear"));
  if (!grab(prepared, "14-pripravene-zmeny.png", dlg.statusText()))
    return Fail(QStringLiteral("cannot take 14-pripravene-zmeny.png"));
  auto* apply = prepared->findChild<QWidget*>(QStringLiteral("id2385"));
  if (!apply || !person::WhyUnreachable(apply).isEmpty() || !PersonClick(apply))
    return Fail(QStringLiteral("cannot click použij připravené změny"));
  if (!grab(prepared, "15-sporna-pole.png", prepared->windowTitle()))
    return Fail(QStringLiteral("cannot take 15-sporna-pole.png"));
  auto* useTemplate = prepared->findChild<QWidget*>(QStringLiteral("id2386"));
  if (!useTemplate || !person::WhyUnreachable(useTemplate).isEmpty() || !PersonClick(useTemplate))
    return Fail(QStringLiteral("cannot click použij šablonu"));
  auto* templates = dlg.findChild<QDialog*>(QStringLiteral("templateWindow"));
  if (!templates || !QTest::qWaitForWindowExposed(templates))
    return Fail(QStringLiteral("the template window does not appear"));
  auto* numbersPart = templates->findChild<QAbstractButton*>(QStringLiteral("id%1").arg(2365 + kMemNumbers));
  auto* numberRows = templates->findChild<QWidget*>(QStringLiteral("id2373"));
  if (!numbersPart || !PersonTick(numbersPart, true) || !numberRows || !PersonType(numberRows, QStringLiteral("1-2")))
    return Fail(QStringLiteral("cannot choose the template's numbers"));
  if (!grab(templates, "16-sablona.png", templates->windowTitle()))
    return Fail(QStringLiteral("cannot take 16-sablona.png"));
  templates->close();
  prepared->close();

  // The settings file dialog of "ulož nastavení", the real one: taken once it
  // shows, then cancelled.
  SetPrompts(nullptr);
  bool fileDialogTaken = false;
  QTimer watch;
  watch.setInterval(100);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!files || !files->isVisible()) return;
    watch.stop();
    fileDialogTaken = grab(files, "13-soubor-nastaveni.png", files->windowTitle());
    files->reject();
  });
  watch.start();
  QWidget* saveSettings = dlg.Control(kSaveSettings);
  if (!person::WhyUnreachable(saveSettings).isEmpty() || !PersonClick(saveSettings))
    return Fail(QStringLiteral("cannot click ulož nastavení"));
  watch.stop();
  if (!fileDialogTaken) return Fail(QStringLiteral("cannot take 13-soubor-nastaveni.png"));
  return allRead ? 0 : Fail(QStringLiteral("a read did not succeed (see the status lines above)"));
}
