#include "pages/cvstupy.h"

#include <QCoreApplication>
#include <cstring>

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

constexpr int kTimeout = 100;
constexpr int kChunksPerModule = 5;  // 4 x 512 + 362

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

Transfer::Result CVstupy::ReadOne(Transfer& transfer, int module) {
  const Transfer::Result r = transfer.Read(wired::ModuleAddress(module), wired::kModuleSize, kTimeout);
  if (r.complete) {
    std::memcpy(ModuleImage(module), Buffer(), wired::kModuleSize);
    ShowPart(module, false);
  }
  return r;
}

Transfer::Result CVstupy::WriteOne(Transfer& transfer, int module) {
  std::memcpy(Buffer(), ModuleImage(module), wired::kModuleSize);
  return transfer.Write(wired::ModuleAddress(module), wired::kModuleSize, kTimeout);
}

void CVstupy::ReadModule() {
  const int module = selectedPart();
  Transfer transfer(Host(), kChunksPerModule);
  transfer.FinishRead(ReadOne(transfer, module));
}

void CVstupy::WriteModule() {
  // The selector always names the shown module outside a walk.
  const int module = shownPart();
  StoreRows(module);
  Transfer transfer(Host(), kChunksPerModule);
  transfer.FinishWrite(WriteOne(transfer, module));
}

void CVstupy::ReadAll() {
  Transfer transfer(Host(), wired::kModules * kChunksPerModule);
  Transfer::Result total;
  for (int m = 0; m < wired::kModules && !total.stopped; ++m) {
    SelectPart(m);
    const Transfer::Result r = ReadOne(transfer, m);
    transfer.FinishRead(r);
    total.Merge(r);
    QCoreApplication::processEvents();
  }
  ShowPart(0, false);
  transfer.FinishRead(total);
}

void CVstupy::WriteAll() {
  StoreRows(shownPart());
  Transfer transfer(Host(), wired::kModules * kChunksPerModule);
  Transfer::Result total;
  for (int m = 0; m < wired::kModules; ++m) {
    SelectPart(m);
    const Transfer::Result r = WriteOne(transfer, m);
    total.Merge(r);
    if (!r.complete) break;  // a chunk that never got through ends the walk
    transfer.FinishWrite(r);
    QCoreApplication::processEvents();
  }
  ShowPart(0, false);
  transfer.FinishWrite(total);
}
