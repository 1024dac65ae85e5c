#include "pages/busylook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace busylook {
namespace {

// The controls disabled but not yet painted so, and the timer that paints
// them; one for the whole program, owned by the application.
//
// A control held that way still shows its enabled look. Given back before
// it was painted grey, it is not painted again: the same pixels would come
// out. Unless something about it changed meanwhile (its focus, the mouse
// over it, its place, its look), or it or the part of its parent under it
// was painted (a window resized or uncovered: a held control is left out,
// and shows what is under it). A command of one frame ends before the grey
// delay, and repainting every held button at its end was most of its work.
class Waiting : public QObject {
 public:
  explicit Waiting(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(kGreyAfterMs);
    connect(&timer_, &QTimer::timeout, this, [this] { PaintAll(); });
  }

  void Add(QWidget* w) {
    held_.push_back({w, w->parentWidget(), false});
    w->installEventFilter(this);
    // A held control is left out when the window paints over it (resized,
    // uncovered): what is under it is painted then, its parent first.
    if (w->parentWidget()) w->parentWidget()->installEventFilter(this);
    if (!timer_.isActive()) timer_.start();
  }

  // Whether `w` was held and may take its enabled look back without a
  // paint; it is held no longer either way.
  bool TakeUnchanged(QWidget* w) {
    const auto it = Find(w);
    if (it == held_.end()) return false;
    const bool changed = it->changed;
    const QPointer<QWidget> parent = it->parent;
    held_.erase(it);
    w->removeEventFilter(this);
    if (parent && std::none_of(held_.begin(), held_.end(), [&](const Held& h) { return h.parent == parent; }))
      parent->removeEventFilter(this);
    // The next command's delay counts from its own start.
    if (held_.empty()) timer_.stop();
    return !changed;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const QRegion painted = static_cast<QPaintEvent*>(event)->region();
      for (Held& h : held_)
        if (h.widget && (h.widget == watched || (h.parent == watched && painted.intersects(h.widget->geometry()))))
          h.changed = true;
      return false;
    }
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
      case QEvent::Enter:
      case QEvent::Leave:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Hide:
      case QEvent::FontChange:
      case QEvent::PaletteChange:
      case QEvent::StyleChange:
      case QEvent::LanguageChange:
        if (const auto it = Find(watched); it != held_.end()) it->changed = true;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  struct Held {
    QPointer<QWidget> widget;  // null once destroyed, until the next PaintAll()
    QPointer<QWidget> parent;
    bool changed;
  };

  std::vector<Held>::iterator Find(const QObject* w) {
    return std::find_if(held_.begin(), held_.end(), [w](const Held& h) { return h.widget == w; });
  }

  void PaintAll() {
    for (const Held& h : held_) {
      if (h.parent) h.parent->removeEventFilter(this);
      if (!h.widget) continue;
      h.widget->removeEventFilter(this);
      if (!h.widget->updatesEnabled()) h.widget->setUpdatesEnabled(true);
    }
    held_.clear();
  }

  QTimer timer_;
  std::vector<Held> held_;
};

Waiting* Queue() {
  static QPointer<Waiting> waiting;
  if (!waiting && QCoreApplication::instance()) waiting = new Waiting(QCoreApplication::instance());
  return waiting;
}

}  // namespace

void Disable(QWidget* w) {
  if (!w || !w->isEnabled()) return;
  Waiting* waiting = Queue();
  // A hidden control, or one held from painting already (a window being
  // built), is only disabled.
  const bool hold = waiting && w->updatesEnabled() && w->isVisible();
  if (hold) w->setUpdatesEnabled(false);
  w->setEnabled(false);
  if (hold) waiting->Add(w);
}

namespace {

bool HasControlsInside(const QWidget* w) {
  const QList<QWidget*> inside = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  return std::any_of(inside.begin(), inside.end(), [](const QWidget* c) { return !c->isWindow(); });
}

}  // namespace

void Enable(QWidget* w) {
  if (!w) return;
  // Under a parent held from painting (a window being built) it stays held,
  // and is painted with the others at the grey delay.
  if (w->updatesEnabled() || (w->parentWidget() && !w->parentWidget()->updatesEnabled())) {
    w->setEnabled(true);
    return;
  }
  Waiting* waiting = Queue();
  const bool unchanged = waiting && waiting->TakeUnchanged(w);
  w->setEnabled(true);
  // Held since the command began and still showing its enabled look: it may
  // paint again from now on, without a paint now. A control with controls in
  // it is painted, as they were disabled and enabled each on their own.
  if (unchanged && !HasControlsInside(w)) {
    w->setAttribute(Qt::WA_ForceUpdatesDisabled, false);
    w->setAttribute(Qt::WA_UpdatesDisabled, false);
    return;
  }
  // Otherwise painted now, in its enabled look, so it is painted once
  // instead of grey and back.
  w->setUpdatesEnabled(true);
}

void Follow(QWidget* w, bool busy) {
  if (busy)
    Disable(w);
  else
    Enable(w);
}

}  // namespace busylook
