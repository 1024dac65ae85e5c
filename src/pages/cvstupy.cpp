#include "pages/cvstupy.h"

#include <utility>

#include "pages/dialogtable.h"
#include "pages/pagehost.h"
#include "panel/blockimages.h"

namespace {

constexpr int kText = 1017;  // + row: input name or return-to-rest text
constexpr int kPulse = 1033;
constexpr int kDelay = 1049;
constexpr int kMode = 1065;
constexpr int kSubsystem = 1131;
constexpr int kFlagIds[wired::kMaskCount] = {1081, 1097, 1113, 1462, 1478};
constexpr int kPco = 1494;
constexpr int kModuleSelector = 1401;
constexpr int kAlarmTexts = 1256;
constexpr int kRestTexts = 1257;
constexpr int kReadAll = 1460;
constexpr int kWriteAll = 1459;
constexpr int kRead = 1130;
constexpr int kWrite = 1129;

constexpr int kStrNamePrefix = 80;  // "zona "
constexpr int kStrRestSuffix = 81;  // " - navrat ke klidu "

uint8_t* ModuleImage(int m) { return Images().wired + wired::kModuleSize * m; }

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

  OnClick(kRead, [this] { ReadModule(); });
  OnClick(kWrite, [this] { WriteModule(); });
  OnClick(kReadAll, [this] { ReadAll(); });
  OnClick(kWriteAll, [this] { WriteAll(); });

  wired::WriteDefaults(Images().wired, Str(kStrNamePrefix), Str(kStrRestSuffix));
  ShowPart(0, false);
}

void CVstupy::StoreRows(int module) {
  if (module < 0 || module >= wired::kModules) return;
  for (int i = 0; i < kRows; ++i) {
    wired::Row row;
    row.text = RowText(kText, i);
    row.pco = RowText(kPco, i);
    row.pulse = RowText(kPulse, i);
    row.delay = RowText(kDelay, i);
    row.mode = RowItem(kMode, i);
    row.subsystem = RowItem(kSubsystem, i);
    for (int f = 0; f < wired::kMaskCount; ++f) row.flags[f] = RowChecked(kFlagIds[f], i);
    wired::StoreRow(ModuleImage(module), i, textMode_, row);
  }
}

void CVstupy::ShowRows(int module) {
  if (module < 0 || module >= wired::kModules) return;
  for (int i = 0; i < kRows; ++i) {
    const wired::Row row = wired::LoadRow(ModuleImage(module), i, textMode_);
    SetRowText(kText, i, row.text);
    SetRowText(kPco, i, row.pco);
    SetRowText(kPulse, i, row.pulse);
    SetRowText(kDelay, i, row.delay);
    SetRowItem(kMode, i, row.mode);
    SetRowItem(kSubsystem, i, row.subsystem);
    for (int f = 0; f < wired::kMaskCount; ++f) SetRowChecked(kFlagIds[f], i, row.flags[f]);
  }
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

// Each module of a walk is selected before it moves and shown as it
// arrives; the window redraws between modules.
UnitWalk CVstupy::Walk() {
  UnitWalkPlan plan;
  plan.block = kCfgWired;
  plan.image = Images().wired;
  plan.finishEachUnit = true;
  plan.processEventsEachUnit = true;
  plan.walkStarts = [this](CfgDirection d) {
    if (d == CfgDirection::kWrite) StoreRows(shownPart());
  };
  plan.walkEnds = [this](CfgDirection) { ShowPart(0, false); };
  plan.selectUnit = [this](int module, CfgDirection) { SelectPart(module); };
  plan.unitArrived = [this](int module) { ShowPart(module, false); };
  return UnitWalk(Host(), std::move(plan));
}

void CVstupy::ReadModule() { Walk().ReadOne(selectedPart()); }

void CVstupy::WriteModule() {
  // The selector always names the shown module outside a walk.
  const int module = shownPart();
  StoreRows(module);
  Walk().WriteOne(module);
}

void CVstupy::ReadAll() { Walk().ReadAll(); }

void CVstupy::WriteAll() { Walk().WriteAll(); }
