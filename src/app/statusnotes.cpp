#include "app/statusnotes.h"

#include <QTimer>

#include "link/panellink.h"

namespace {
const QString kJoin = QStringLiteral(" – ");
}  // namespace

StatusNotes::StatusNotes(PanelLink& link, std::function<QString()> text, std::function<void(const QString&)> setText,
                         QObject* parent)
    : QObject(parent), link_(link), text_(std::move(text)), setText_(std::move(setText)) {
  connect(&link_, &PanelLink::busyChanged, this, [this](bool busy) {
    if (busy || waiting_.isEmpty() || scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, &StatusNotes::ShowWaiting);
  });
}

void StatusNotes::Add(const QString& sentence) {
  if (sentence.isEmpty()) return;
  waiting_ << sentence;
  // While a command runs, or before the line got the last one's final word.
  if (link_.busy() || scheduled_) return;
  ShowWaiting();
}

void StatusNotes::ShowWaiting() {
  scheduled_ = false;
  // Another command began before the event loop turned: after its final word.
  if (link_.busy() || waiting_.isEmpty()) return;
  // The table's final words may end in a blank ("data načtena ").
  QString shown = text_();
  while (!shown.isEmpty() && shown.back().isSpace()) shown.chop(1);
  const QString notes = waiting_.join(kJoin);
  waiting_.clear();
  setText_(shown.isEmpty() ? notes : shown + kJoin + notes);
}
