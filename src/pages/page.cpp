#include "pages/page.h"

#include "app/cbrentadlg.h"
#include "app/dialogtable.h"

CPage::CPage(int dialogId, CBrentaDlg* owner) : QWidget(nullptr), dialogId_(dialogId), owner_(owner) {}

QString CPage::caption() const {
  const DialogTemplate& dialog = DialogTable(dialogId_);
  return dialog.captionStringId ? Str(dialog.captionStringId) : dialog.caption;
}

void CPage::EnsureCreated() {
  if (created_) return;
  created_ = true;
  controls_ = BuildDialog(this, DialogTable(dialogId_));
  OnCreate();
  // A widget created under a parent that is already on screen stays hidden
  // until it is shown itself: pages created the first time their tab opens
  // would otherwise be blank. Controls the table hides stay hidden.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
}

QWidget* CPage::Control(int id) const { return controls_.value(id, nullptr); }

void CPage::OnClick(int id, std::function<void()> handler) {
  if (QPushButton* b = Button(id)) connect(b, &QPushButton::clicked, this, [h = std::move(handler)] { h(); });
}

PanelLink& CPage::Link() const { return owner_->link(); }
uint8_t* CPage::Buffer() const { return owner_->buffer().data(); }

void CPage::Status(int stringId) { owner_->SetStatusString(stringId); }
void CPage::StatusNumber(int n) { owner_->SetStatusText(QString::number(n)); }
void CPage::StatusText(const QString& text) { owner_->SetStatusText(text); }

RequestHeader CPage::Header(uint8_t command, uint32_t address, uint32_t length, uint8_t operation) const {
  RequestHeader h;
  h.command = command;
  h.address = address;
  h.length = length;
  h.operation = operation;
  owner_->FillPassword(h);
  return h;
}
