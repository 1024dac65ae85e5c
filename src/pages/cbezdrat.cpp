#include "pages/cbezdrat.h"

#include <QFocusEvent>
#include <cstring>

#include "link/panellink.h"
#include "pages/dialogtable.h"
#include "pages/pagehost.h"
#include "panel/text8.h"
#include "panel/blockimages.h"
#include "panel/wirelessblock.h"

namespace {

// The rows' controls: the control of row 0 of each column, and its field.
constexpr int kCode = 1384;
constexpr Binding kRowColumns[] = {
    {1320, "name"},    {1510, "pcoText"}, {1336, "entryDelay"}, {1352, "mode"},   {1368, "subsystem"},
    {kCode, "code"},   {1406, "alarm"},   {1422, "h24"},        {1439, "silent"}, {1703, "nullAd"},
};
constexpr int kGroupSelector = 1438;
constexpr int kReceivedCode = 1461;
constexpr int kReadAll = 1460;
constexpr int kWriteAll = 1459;
constexpr int kRead = 1458;
constexpr int kWrite = 1457;

constexpr int kReadTimeout = 30;
constexpr int kWriteTimeout = 100;
constexpr int kChunksPerGroup = 3;  // 512 + 512 + 464

constexpr int kStrNamePrefix = 121;  // "zona"

uint8_t* GroupImage(int g) { return Images().wireless + wireless::kGroupSize * g; }

}  // namespace

CBezdrat::CBezdrat(PageHost& host) : CRowPage(140, host, kGroupSelector) {
  // The panel's learnt code reaches the page only while the page is shown.
  connect(&Link(), &PanelLink::learntCode, this, [this](const QByteArray& code) {
    if (!Host().IsShownPage(this)) return;
    if (QLineEdit* edit = Edit(kReceivedCode))
      edit->setText(DecodeText8(reinterpret_cast<const uint8_t*>(code.constData()), static_cast<int>(code.size())));
  });
}

void CBezdrat::OnCreate() {
  // The mode and subsystem combo boxes have their items from the dialog
  // table; ShowPart() below selects each row's.
  CRowPage::OnCreate();
  for (int i = 0; i < kRows; ++i)
    if (QLineEdit* code = Edit(kCode + i)) code->installEventFilter(this);

  OnClick(kRead, [this] { ReadGroup(); });
  OnClick(kWrite, [this] { WriteGroup(); });
  OnClick(kReadAll, [this] { ReadAll(); });
  OnClick(kWriteAll, [this] { WriteAll(); });

  wireless::WriteDefaults(Images().wireless, Str(kStrNamePrefix));
  ShowPart(0, false);
}

bool CBezdrat::eventFilter(QObject* watched, QEvent* event) {
  // The user entering a code edit takes over the received code. Focus that
  // comes back with the window or after a popup is not the user entering.
  if (event->type() == QEvent::FocusIn) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const QLineEdit* received = Edit(kReceivedCode);
    if (edit && received && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      edit->setText(received->text());
  }
  return CRowPage::eventFilter(watched, event);
}

std::span<const Binding> CBezdrat::RowBindings() const { return kRowColumns; }

Transfer::Result CBezdrat::ReadOne(Transfer& transfer, int group) {
  const Transfer::Result r = transfer.Read(wireless::GroupAddress(group), wireless::kGroupSize, kReadTimeout);
  if (r.complete) {
    std::memcpy(GroupImage(group), Buffer(), wireless::kGroupSize);
    ShowPart(group, false);
  }
  return r;
}

Transfer::Result CBezdrat::WriteOne(Transfer& transfer, int group) {
  std::memcpy(Buffer(), GroupImage(group), wireless::kGroupSize);
  return transfer.Write(wireless::GroupAddress(group), wireless::kGroupSize, kWriteTimeout);
}

void CBezdrat::ReadGroup() {
  const int group = selectedPart();
  Transfer transfer(Host(), kChunksPerGroup);
  transfer.FinishRead(ReadOne(transfer, group));
}

void CBezdrat::WriteGroup() {
  // The selector always names the shown group outside a walk.
  const int group = shownPart();
  StoreRows(group);
  Transfer transfer(Host(), kChunksPerGroup);
  transfer.FinishWrite(WriteOne(transfer, group));
}

void CBezdrat::ReadAll() {
  Transfer transfer(Host(), wireless::kGroups * kChunksPerGroup);
  Transfer::Result total;
  for (int g = 0; g < wireless::kGroups && !total.stopped; ++g) {
    SelectPart(g);
    const Transfer::Result r = ReadOne(transfer, g);
    transfer.FinishRead(r);
    total.Merge(r);
  }
  ShowPart(0, false);
  transfer.FinishRead(total);
}

void CBezdrat::WriteAll() {
  StoreRows(shownPart());
  Transfer transfer(Host(), wireless::kGroups * kChunksPerGroup);
  Transfer::Result total;
  for (int g = 0; g < wireless::kGroups; ++g) {
    SelectPart(g);
    const Transfer::Result r = WriteOne(transfer, g);
    total.Merge(r);
    if (!r.complete) break;  // a chunk that never got through ends the walk
    transfer.FinishWrite(r);
  }
  ShowPart(0, false);
  transfer.FinishWrite(total);
}
