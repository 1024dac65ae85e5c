#include "pages/cvstupy.h"

#include <utility>

#include "pages/dialogtable.h"
#include "pages/pagehost.h"
#include "panel/blockimages.h"
#include "panel/factorystate.h"

namespace {

// The rows' controls: the control of row 0 of each column, and its field.
// The text edits show the input names or the return-to-rest texts.
constexpr std::array<Binding, 11> RowColumns(const char* textField) {
  return {{{1017, textField}, {1494, "pcoText"}, {1033, "pulse"}, {1049, "entryDelay"}, {1065, "mode"},
           {1131, "subsystem"}, {1081, "alarm"}, {1097, "h24"}, {1113, "silent"}, {1462, "nullAd"},
           {1478, "restSms"}}};
}
constexpr auto kNameRows = RowColumns("name");
constexpr auto kRestTextRows = RowColumns("restText");
constexpr int kModuleSelector = 1401;
constexpr int kAlarmTexts = 1256;
constexpr int kRestTexts = 1257;
constexpr int kReadAll = 1460;
constexpr int kWriteAll = 1459;
constexpr int kRead = 1130;
constexpr int kWrite = 1129;


}  // namespace

CVstupy::CVstupy(PageHost& host) : CRowPage(134, host, kModuleSelector) {}

void CVstupy::OnCreate() {
  // The mode and subsystem combo boxes have their items from the dialog
  // table; ShowPart() below selects each row's.
  CRowPage::OnCreate();
  if (QRadioButton* alarm = Radio(kAlarmTexts)) {
    alarm->setChecked(true);
    connect(alarm, &QRadioButton::toggled, this, [this](bool on) {
      if (on) SwitchTextMode(wired::TextMode::Alarm);
    });
  }
  if (QRadioButton* rest = Radio(kRestTexts)) {
    connect(rest, &QRadioButton::toggled, this, [this](bool on) {
      if (on) SwitchTextMode(wired::TextMode::Rest);
    });
  }
  textMode_ = wired::TextMode::Alarm;

  ConnectUnitCommands(kRead, kWrite, kReadAll, kWriteAll, true);

  WriteFactoryDefaults(kMemWired, Images().wired);
  ShowPart(0, false);
}

std::span<const Binding> CVstupy::RowBindings() const {
  if (textMode_ == wired::TextMode::Alarm) return kNameRows;
  return kRestTextRows;
}

void CVstupy::LoadFromImage() {
  SelectPart(0);
  ShowPart(0, false);
}

void CVstupy::SwitchTextMode(wired::TextMode mode) {
  if (mode == textMode_) return;
  StoreRows(shownPart());
  textMode_ = mode;
  ShowRows(shownPart());
}
