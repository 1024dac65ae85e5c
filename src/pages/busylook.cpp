#include "pages/busylook.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace busylook {
namespace {

// The controls disabled but not yet painted so, and the timer that paints
// them; one for the whole program, owned by the application.
class Waiting : public QObject {
 public:
  explicit Waiting(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(kGreyAfterMs);
    connect(&timer_, &QTimer::timeout, this, [this] { PaintAll(); });
  }

  void Add(QWidget* w) {
    widgets_ << w;
    if (!timer_.isActive()) timer_.start();
  }

 private:
  void PaintAll() {
    for (const QPointer<QWidget>& w : std::as_const(widgets_))
      if (w && !w->updatesEnabled()) w->setUpdatesEnabled(true);
    widgets_.clear();
  }

  QTimer timer_;
  QList<QPointer<QWidget>> widgets_;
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

void Enable(QWidget* w) {
  if (!w) return;
  w->setEnabled(true);
  // Held since the command began: painted now, in its enabled look, so it
  // is painted once instead of grey and back.
  if (!w->updatesEnabled() && (!w->parentWidget() || w->parentWidget()->updatesEnabled())) w->setUpdatesEnabled(true);
}

void Follow(QWidget* w, bool busy) {
  if (busy)
    Disable(w);
  else
    Enable(w);
}

}  // namespace busylook
