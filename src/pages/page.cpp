#include "pages/page.h"

#include "link/panellink.h"
#include "pages/accessiblenames.h"
#include "pages/busylook.h"
#include "pages/dialogtable.h"
#include "pages/numberedit.h"
#include "pages/pagehost.h"
#include "pages/taborder.h"
#include "panel/blockimages.h"

CPage::CPage(int dialogId, PageHost& host) : QWidget(nullptr), dialogId_(dialogId), host_(host) {}

QString CPage::caption() const {
  const DialogTemplate& dialog = DialogTable(dialogId_);
  return dialog.captionStringId ? Str(dialog.captionStringId) : dialog.caption;
}

void CPage::EnsureCreated() {
  if (created_) return;
  created_ = true;
  controls_ = BuildDialog(this, DialogTable(dialogId_));
  OnCreate();
  // OnCreate() named the controls bound to fields (ShowFields, NameFields)
  // and any others it names itself; the rest go by their captions.
  NameFromCaptions(DialogTable(dialogId_), controls_);
  ChainTabOrder(ReadingOrder(this, RowSlack(this)));
  // One command at a time: while the link is busy, the page's command
  // buttons are disabled; a page created during a command starts so.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    connect(&Link(), &PanelLink::busyChanged, b, [b](bool busy) { busylook::Follow(b, busy); });
    if (Link().busy()) b->setEnabled(false);
  }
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

PanelLink& CPage::Link() const { return host_.link(); }
uint8_t* CPage::Buffer() const { return host_.buffer().data(); }

void CPage::Status(int stringId) { host_.SetStatusString(stringId); }
void CPage::StatusNumber(int n) { host_.SetStatusText(QString::number(n)); }
void CPage::StatusText(const QString& text) { host_.SetStatusText(text); }

void CPage::ShowFields(MemBlockId block, std::span<const Binding> bindings, RowWindow window) {
  ShowBound([this](int id) { return Control(id); }, block, bindings, ImageOf(Images(), block), window);
  NameFields(block, bindings, window);
}

void CPage::NameFields(MemBlockId block, std::span<const Binding> bindings, RowWindow window) {
  const ControlLookup control = [this](int id) { return Control(id); };
  NameBoundControls(control, block, bindings, window);
  FitNumberEdits(control, block, bindings, window);
}

void CPage::StoreFields(MemBlockId block, std::span<const Binding> bindings, RowWindow window) {
  StoreBound([this](int id) { return Control(id); }, block, bindings, ImageOf(Images(), block), window);
}

RequestHeader CPage::Header(uint8_t command, uint32_t address, uint32_t length, uint8_t operation) const {
  RequestHeader h;
  h.command = command;
  h.address = address;
  h.length = length;
  h.operation = operation;
  host_.FillPassword(h);
  return h;
}
