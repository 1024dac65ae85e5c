#include "pages/cvstupy.h"

#include <QCoreApplication>
#include <cstring>

#include "pages/dialogtable.h"
#include "pages/pagehost.h"
#include "panel/blockimages.h"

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
