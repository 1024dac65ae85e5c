#include "pages/cbezdrat.h"

#include <QFocusEvent>
#include <utility>

#include "link/panellink.h"
#include "pages/dialogtable.h"
#include "pages/pagehost.h"
#include "panel/text8.h"
#include "panel/blockimages.h"
#include "panel/wirelessblock.h"
#include "panel/factorystate.h"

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

  ConnectUnitCommands(kRead, kWrite, kReadAll, kWriteAll, false);

  WriteFactoryDefaults(kMemWireless, Images().wireless);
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
