// What a person can do with the window: click, type, choose, tick and focus,
// each only on a control a person can reach. A control that is hidden,
// disabled, scrolled or placed out of its window, or covered by another
// widget, is refused: the test fails with the control's name and the reason,
// and nothing happens to the control.
//
// The helpers send the mouse and key events a person's hands would; the
// widgets' own handlers do the rest (a combo box choice emits `activated`
// as well as `currentIndexChanged`, a typed text emits `textEdited`).
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPlainTextEdit>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

namespace person {

// The control's name in a failure: its object name (id1004), else its class.
inline QString NameOf(const QWidget* w) {
  if (!w) return QStringLiteral("<no control>");
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The part of `w` a person sees, in w's coordinates: its visible region
// clipped by its parents and by its window.
inline QRegion SeenRegion(const QWidget* w) {
  const QWidget* window = w->window();
  QRegion seen = w->visibleRegion();
  const QRect windowInW(w->mapFrom(window, QPoint(0, 0)), window->size());
  return seen.intersected(windowInW);
}

// Whether the widget at `at` (w's coordinates) in w's window is w itself or
// a part of it (the line edit of an editable combo box, a view's viewport).
inline bool OnTop(const QWidget* w, QPoint at) {
  const QWidget* window = w->window();
  const QWidget* hit = window->childAt(w->mapTo(window, at));
  if (!hit && w == window) return true;
  return hit && (hit == w || w->isAncestorOf(hit));
}

// Why a person could not work `w` now; empty when they could. `at` gets a
// point of w (w's coordinates) a person can put the mouse on.
inline QString WhyUnreachable(const QWidget* w, QPoint* at = nullptr) {
  if (!w) return QStringLiteral("there is no such control");
  if (!w->isVisible()) return QStringLiteral("it is not visible");
  if (!w->isEnabled()) return QStringLiteral("it is disabled");
  const QRegion seen = SeenRegion(w);
  if (seen.isEmpty()) return QStringLiteral("no part of it is inside its window");
  // The middle of the seen part first, then the middle of each seen
  // rectangle: a point where nothing else lies on top of it.
  QList<QPoint> tries{seen.boundingRect().center()};
  for (const QRect& r : seen) tries << r.center();
  for (const QPoint& p : tries) {
    if (!seen.contains(p) || !OnTop(w, p)) continue;
    if (at) *at = p;
    return {};
  }
  const QWidget* window = w->window();
  const QWidget* hit = window->childAt(w->mapTo(window, seen.boundingRect().center()));
  return QStringLiteral("it is covered by %1").arg(NameOf(hit));
}

// Fails the running test with the control's name and the reason.
inline bool Refuse(const QWidget* w, const QString& what, const QString& why, const char* file, int line) {
  QTest::qFail(qPrintable(QStringLiteral("cannot %1 %2: %3").arg(what, NameOf(w), why)), file, line);
  return false;
}

#define PERSON_REACH(w, what, at)                                                      \
  do {                                                                                 \
    const QString why_ = ::person::WhyUnreachable((w), (at));                          \
    if (!why_.isEmpty()) return ::person::Refuse((w), QStringLiteral(what), why_, file, line); \
  } while (0)

namespace detail {

inline bool Click(QWidget* w, const char* file, int line) {
  QPoint at;
  PERSON_REACH(w, "click", &at);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
  return true;
}

// Puts the keyboard focus in `w` as a click does.
inline bool Focus(QWidget* w, const char* file, int line) {
  QPoint at;
  PERSON_REACH(w, "focus", &at);
  if (w->focusPolicy() & Qt::ClickFocus) {
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
  }
  if (!w->hasFocus() && !w->isAncestorOf(QApplication::focusWidget()))
    return Refuse(w, QStringLiteral("focus"), QStringLiteral("it takes no focus"), file, line);
  return true;
}

// One key press and release per character, the character as the key's
// text (Czech letters included; QTest::keyClicks takes Latin-1 only).
inline void TypeKeys(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.toUpper().unicode();
    const Qt::Key key = u < 0x80 ? Qt::Key(u) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
  }
}

// A click into a window that is not the active one makes it active, as the
// window system does (the offscreen platform leaves the list of a closed
// combo box as the active window, and an edit of the window then gets no
// focus from a click).
inline void ActivateWindowOf(QWidget* w) {
  QWidget* window = w->window();
  if (QApplication::activeWindow() == window) return;
  window->activateWindow();
  (void)QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Clicks into an edit (or an editable combo box), selects what it holds and
// types `text` over it, key by key; the edit may refuse keys. `shown` gets
// what the edit shows after the typing.
inline bool TypeOver(QWidget* w, const QString& text, QString* shown, const char* file, int line) {
  // A text of several lines: clicked into, all of it selected, typed over.
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    QPoint at;
    PERSON_REACH(w, "type into", &at);
    if (plain->isReadOnly()) return Refuse(w, QStringLiteral("type into"), QStringLiteral("it is read-only"), file, line);
    ActivateWindowOf(plain);
    QTest::mouseClick(plain->viewport(), Qt::LeftButton, Qt::NoModifier, plain->viewport()->mapFrom(w, at));
    QTest::keySequence(plain, QKeySequence::SelectAll);
    if (text.isEmpty())
      QTest::keyClick(plain, Qt::Key_Delete);
    else
      TypeKeys(plain, text);
    if (shown) *shown = plain->toPlainText();
    return true;
  }
  QLineEdit* edit = qobject_cast<QLineEdit*>(w);
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (!combo->isEditable())
      return Refuse(w, QStringLiteral("type into"), QStringLiteral("it has no edit field"), file, line);
    edit = combo->lineEdit();
  }
  if (!edit) return Refuse(w, QStringLiteral("type into"), QStringLiteral("it is not an edit"), file, line);
  QPoint at;
  PERSON_REACH(w, "type into", &at);
  if (edit->isReadOnly()) return Refuse(w, QStringLiteral("type into"), QStringLiteral("it is read-only"), file, line);
  const QPoint inEdit = edit == w ? at : edit->mapFrom(w, at);
  ActivateWindowOf(edit);
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, inEdit);
  QTest::keySequence(edit, QKeySequence::SelectAll);
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    TypeKeys(edit, text);
  if (shown) *shown = edit->text();
  return true;
}

// The same, refused when the edit does not show `text` after the typing.
inline bool Type(QWidget* w, const QString& text, const char* file, int line) {
  QString shown;
  if (!TypeOver(w, text, &shown, file, line)) return false;
  if (shown != text)
    return Refuse(w, QStringLiteral("type \"%1\" into").arg(text),
                  QStringLiteral("it shows \"%1\" after the typing").arg(shown), file, line);
  return true;
}

// Leaves the control that has the keyboard focus with Tab, as a person moves
// on to the next field.
inline bool LeaveWithTab(QWidget* w, const char* file, int line) {
  if (!w || !w->hasFocus())
    return Refuse(w, QStringLiteral("leave"), QStringLiteral("it does not have the focus"), file, line);
  QTest::keyClick(w, Qt::Key_Tab);
  if (w->hasFocus()) return Refuse(w, QStringLiteral("leave"), QStringLiteral("Tab stays in it"), file, line);
  return true;
}

// Opens the combo box's list with the mouse and picks item `index` with the
// keyboard (down to it, then Enter), as a person does.
inline bool Choose(QComboBox* combo, int index, const char* file, int line) {
  QPoint at;
  PERSON_REACH(combo, "choose in", &at);
  if (index < 0 || index >= combo->count())
    return Refuse(combo, QStringLiteral("choose item %1 in").arg(index),
                  QStringLiteral("it has %1 items").arg(combo->count()), file, line);
  // A press on the arrow opens the list (on a list without an edit field,
  // a press anywhere does).
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.subControls = QStyle::SC_All;
  const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
  const QPoint press = combo->isEditable() && arrow.isValid() ? arrow.center() : at;
  if (!OnTop(combo, press))
    return Refuse(combo, QStringLiteral("open the list of"), QStringLiteral("its arrow is covered"), file, line);
  QTest::mousePress(combo, Qt::LeftButton, Qt::NoModifier, press);
  QTest::mouseRelease(combo, Qt::LeftButton, Qt::NoModifier, press);
  QAbstractItemView* view = combo->view();
  if (!view->isVisible())
    return Refuse(combo, QStringLiteral("choose in"), QStringLiteral("its list does not open"), file, line);
  QTest::keyClick(view, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
  if (view->currentIndex().row() != index) {
    combo->hidePopup();
    return Refuse(combo, QStringLiteral("choose item %1 in").arg(index),
                  QStringLiteral("the list cannot be moved to it"), file, line);
  }
  QTest::keyClick(view, Qt::Key_Return);
  return true;
}

inline bool Choose(QComboBox* combo, const QString& item, const char* file, int line) {
  const int index = combo ? combo->findText(item, Qt::MatchExactly) : -1;
  if (combo && index < 0)
    return Refuse(combo, QStringLiteral("choose \"%1\" in").arg(item), QStringLiteral("it has no such item"), file,
                  line);
  return Choose(combo, index, file, line);
}

// Scrolls list `view` to row `row` (as with its scroll bar) and clicks it.
inline bool ChooseRow(QAbstractItemView* view, int row, const char* file, int line) {
  PERSON_REACH(view, "choose a row in", nullptr);
  const QModelIndex index = view->model() ? view->model()->index(row, 0, view->rootIndex()) : QModelIndex();
  if (!index.isValid())
    return Refuse(view, QStringLiteral("choose row %1 in").arg(row), QStringLiteral("there is no such row"), file,
                  line);
  view->scrollTo(index);
  QWidget* port = view->viewport();
  const QRect rect = view->visualRect(index).intersected(port->rect());
  if (rect.isEmpty() || !OnTop(port, rect.center()))
    return Refuse(view, QStringLiteral("choose row %1 in").arg(row), QStringLiteral("the row is out of sight"), file,
                  line);
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, rect.center());
  if (view->currentIndex() != index)
    return Refuse(view, QStringLiteral("choose row %1 in").arg(row), QStringLiteral("a click does not choose it"),
                  file, line);
  return true;
}

// Clicks a check box (or radio button) when its state is not `on` already.
inline bool Tick(QAbstractButton* box, bool on, const char* file, int line) {
  PERSON_REACH(box, "tick", nullptr);
  if (box->isChecked() == on) return true;
  if (!Click(box, file, line)) return false;
  if (box->isChecked() != on)
    return Refuse(box, on ? QStringLiteral("tick") : QStringLiteral("untick"),
                  QStringLiteral("a click does not change it"), file, line);
  return true;
}

// Clicks the tab of page `index`.
inline bool ShowTab(QTabWidget* tabs, int index, const char* file, int line) {
  QTabBar* bar = tabs ? tabs->tabBar() : nullptr;
  if (!bar) return Refuse(tabs, QStringLiteral("show a tab of"), QStringLiteral("there are no tabs"), file, line);
  PERSON_REACH(bar, "click a tab of", nullptr);
  const QRect tab = bar->tabRect(index);
  if (tab.isEmpty() || !bar->isTabEnabled(index))
    return Refuse(bar, QStringLiteral("click tab %1 of").arg(index), QStringLiteral("there is no such tab"), file,
                  line);
  const QRegion seen = SeenRegion(bar).intersected(tab);
  if (seen.isEmpty() || !OnTop(bar, seen.boundingRect().center()))
    return Refuse(bar, QStringLiteral("click tab %1 of").arg(index), QStringLiteral("the tab is out of sight"), file,
                  line);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, seen.boundingRect().center());
  if (tabs->currentIndex() != index)
    return Refuse(bar, QStringLiteral("click tab %1 of").arg(index), QStringLiteral("the tab did not open"), file,
                  line);
  return true;
}

}  // namespace detail

#undef PERSON_REACH

}  // namespace person

// Each returns false (and fails the test, naming the control) when a person
// could not do it.
#define PersonClick(w) ::person::detail::Click((w), __FILE__, __LINE__)
#define PersonFocus(w) ::person::detail::Focus((w), __FILE__, __LINE__)
#define PersonType(w, text) ::person::detail::Type((w), (text), __FILE__, __LINE__)
#define PersonTypeOver(w, text, shown) ::person::detail::TypeOver((w), (text), (shown), __FILE__, __LINE__)
#define PersonLeave(w) ::person::detail::LeaveWithTab((w), __FILE__, __LINE__)
#define PersonChoose(combo, item) ::person::detail::Choose((combo), (item), __FILE__, __LINE__)
#define PersonTick(box, on) ::person::detail::Tick((box), (on), __FILE__, __LINE__)
#define PersonChooseRow(view, row) ::person::detail::ChooseRow((view), (row), __FILE__, __LINE__)
#define PersonShowTab(tabs, index) ::person::detail::ShowTab((tabs), (index), __FILE__, __LINE__)
