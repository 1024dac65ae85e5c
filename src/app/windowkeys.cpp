/*
 * Makes the main window usable by keyboard and screen reader. SetUpWindowKeys names the controls,
 * marks a letter in the button captions, adds the two shortcuts and sets the tab order.
 * OrderWindowTabs can be called again later and does its work only when the number of created
 * pages has changed.
 */
#include "app/windowkeys.h"

#include <QAbstractButton>
#include <QHash>
#include <QKeySequence>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

#include "app/cbrentadlg.h"
#include "pages/accessiblenames.h"
#include "pages/dialogtable.h"
#include "pages/page.h"
#include "pages/taborder.h"

namespace {

constexpr int kDialogId = 102;
constexpr int kLoadSettings = 1250;
constexpr int kSaveSettings = 1254;

// Controls whose caption or label says nothing, and the names they get.
struct OwnName {
  int controlId;
  int stringId;
};
constexpr OwnName kOwnNames[] = {
    {1001, 801},  // "?": "vyhledej port"
    {1002, 802},  // the port box: "port otevřen"
};
constexpr int kStrProgress = 800;  // "průběh přenosu"

bool IsAsciiLetter(QChar c) { return c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('z'); }

// The buttons of the bottom rows, the settings file's two first so that
// they get the first letters of their words.
QList<QAbstractButton*> BottomButtons(CBrentaDlg& dlg) {
  // The order decides who gets which letter, as WithMnemonics serves captions from first to last.
  // Buttons met again in the dialog table are skipped, and so are controls that are missing or are
  // no buttons.
  QList<QAbstractButton*> buttons;
  const auto add = [&buttons](QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !buttons.contains(b)) buttons << b;
  };
  add(dlg.Control(kLoadSettings));
  add(dlg.Control(kSaveSettings));
  for (const ControlTemplate& c : DialogTable(kDialogId).controls)
    if (c.kind == QLatin1String("button")) add(dlg.Control(c.id));
  add(dlg.findChild<QPushButton*>(QStringLiteral("transferStop"), Qt::FindDirectChildrenOnly));
  return buttons;
}

void NameBottomRows(CBrentaDlg& dlg) {
  for (const OwnName& n : kOwnNames)
    if (QWidget* w = dlg.Control(n.controlId)) w->setAccessibleName(PanelLabel(n.stringId));
  if (auto* progress = dlg.findChild<QProgressBar*>(QStringLiteral("transferProgress"), Qt::FindDirectChildrenOnly))
    progress->setAccessibleName(PanelLabel(kStrProgress));
  if (auto* stop = dlg.findChild<QPushButton*>(QStringLiteral("transferStop"), Qt::FindDirectChildrenOnly))
    stop->setAccessibleName(SpokenCaption(stop->text()));
  QHash<int, QWidget*> byId;
  for (const ControlTemplate& c : DialogTable(kDialogId).controls)
    if (c.id > 0) byId.insert(c.id, dlg.Control(c.id));
  NameFromCaptions(DialogTable(kDialogId), byId);
}

// Meant for captions without mnemonics: WithMnemonics doubles an ampersand it finds, so a second
// run would show the first run's marks as text.
void GiveMnemonics(const QList<QAbstractButton*>& buttons) {
  QStringList captions;
  for (const QAbstractButton* b : buttons) captions << b->text();
  const QStringList marked = WithMnemonics(captions);
  for (int i = 0; i < buttons.size(); ++i) buttons.at(i)->setText(marked.at(i));
}

// `keys` clicks `button` while a person could click it.
void ClickOnKeys(CBrentaDlg& dlg, const QKeySequence& keys, QWidget* button) {
  auto* b = qobject_cast<QAbstractButton*>(button);
  if (!b) return;
  auto* shortcut = new QShortcut(keys, &dlg);
  // The button is the connection's context, so the connection ends with it and the lambda cannot
  // reach a deleted button. Visibility is tested because click() would also work on a hidden
  // button.
  QObject::connect(shortcut, &QShortcut::activated, b, [b] {
    if (b->isVisible() && b->isEnabled()) b->click();
  });
}

}  // namespace

// Goes through the captions in order, so earlier ones choose first. "načti" and "nastav" become
// "&načti" and "n&astav": n is taken, and a is the next free letter. Accented letters are passed
// over.
QStringList WithMnemonics(const QStringList& captions) {
  QString used;
  QStringList out;
  for (const QString& caption : captions) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < caption.size() && at < 0; ++i) {
      const bool startsWord = i == 0 || caption.at(i - 1).isSpace();
      if (startsWord && IsAsciiLetter(caption.at(i)) && !used.contains(caption.at(i).toLower())) at = i;
    }
    for (qsizetype i = 0; i < caption.size() && at < 0; ++i)
      if (IsAsciiLetter(caption.at(i)) && !used.contains(caption.at(i).toLower())) at = i;
    QString text = caption;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (at >= 0) {
      used += caption.at(at).toLower();
      // Ampersands before the letter were doubled, so its place moves by one for each. In "A & B"
      // with a already used, B is at 4 and the mark goes in at 5, giving "A && &B".
      text.insert(at + caption.left(at).count(QLatin1Char('&')), QLatin1Char('&'));
    }
    out << text;
  }
  return out;
}

void OrderWindowTabs(CBrentaDlg& dlg) {
  QList<CPage*> created;
  for (int i = 0; i < CBrentaDlg::kPageCount; ++i)
    if (CPage* p = dlg.page(i); p && p->isCreated()) created << p;
  // Ordered already with these pages.
  static const char* const kOrderedPages = "brentaTabOrderPages";
  // An unset property reads as 0, so a call before any page is created does nothing. Only the
  // count is compared, which is enough as long as created pages stay.
  if (dlg.property(kOrderedPages).toInt() == created.size()) return;
  dlg.setProperty(kOrderedPages, int(created.size()));
  QTabWidget* host = dlg.pageHost();
  QList<QWidget*> order;
  if (auto* bar = host->findChild<QTabBar*>()) order << bar;
  for (CPage* p : created) order << ReadingOrder(p, RowSlack(p));
  // The tab widget itself is left out, as its tab bar and pages are in the chain already.
  for (QWidget* w : ReadingOrder(&dlg, RowSlack(&dlg)))
    if (w != host) order << w;
  ChainTabOrder(order);
}

void SetUpWindowKeys(CBrentaDlg& dlg) {
  // Runs before GiveMnemonics, so the names are made from captions that carry no added ampersands
  // yet.
  NameBottomRows(dlg);
  GiveMnemonics(BottomButtons(dlg));
  ClickOnKeys(dlg, QKeySequence(Qt::CTRL | Qt::Key_O), dlg.Control(kLoadSettings));
  ClickOnKeys(dlg, QKeySequence(Qt::CTRL | Qt::Key_S), dlg.Control(kSaveSettings));
  OrderWindowTabs(dlg);
}
