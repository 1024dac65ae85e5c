#include "pages/cpodsystemy.h"

#include "pages/dialogtable.h"
#include "pages/pagehost.h"
#include "panel/blockimages.h"
#include "pages/transfer.h"

namespace {

constexpr int kName = 1200;  // + row
constexpr int kDelay = 1216;
constexpr int kActive = 1232;
constexpr int kStart = 1720;
constexpr int kEnd = 1736;
constexpr int kEnabled = 1752;
constexpr int kGroupSelector = 1401;
constexpr int kRead = 1248;
constexpr int kWrite = 1249;

constexpr PageTimeouts kTimeouts = memmap::kSubsystems.units().timeouts;
constexpr int kChunkSize = 512;

constexpr int kStrNamePrefix = 210;  // "podsystem"
constexpr int kStrInactive = 165;    // "neaktivní"
constexpr int kStrActive = 248;      // "aktivní"

int Chunks(int length) { return (length + kChunkSize - 1) / kChunkSize; }

}  // namespace

CPodsystemy::CPodsystemy(PageHost& host) : CRowPage(137, host, kGroupSelector) {}

void CPodsystemy::OnCreate() {
  CRowPage::OnCreate();
  OnClick(kRead, [this] { ReadBlock(); });
  OnClick(kWrite, [this] { WriteBlock(); });
  subsystems::WriteDefaults(Images().subsystems, Str(kStrNamePrefix));
  ShowPart(0, false);
}

void CPodsystemy::StoreRows(int group) {
  if (group < 0 || group >= subsystems::kGroups) return;
  for (int r = 0; r < kRows; ++r) {
    subsystems::Row row;
    row.name = RowText(kName, r);
    row.delay = RowText(kDelay, r);
    row.start = RowText(kStart, r);
    row.end = RowText(kEnd, r);
    row.enabled = RowChecked(kEnabled, r);
    subsystems::StoreRow(Images().subsystems, kRows * group + r, row);
  }
}

void CPodsystemy::ShowRows(int group) {
  if (group < 0 || group >= subsystems::kGroups) return;
  for (int r = 0; r < kRows; ++r) {
    const subsystems::Row row = subsystems::LoadRow(Images().subsystems, kRows * group + r);
    SetRowText(kName, r, row.name);
    SetRowText(kDelay, r, row.delay);
    SetRowText(kActive, r, Str(row.active ? kStrActive : kStrInactive));
    SetRowText(kStart, r, row.start);
    SetRowText(kEnd, r, row.end);
    SetRowChecked(kEnabled, r, row.enabled);
  }
}

void CPodsystemy::LoadFromImage() {
  SelectPart(0);
  ShowPart(0, false);
}

void CPodsystemy::ReadBlock() {
  const int group = selectedPart();
  Transfer transfer(Host(), Chunks(subsystems::kBlockSize));
  const Transfer::Result r = transfer.Read(subsystems::kAddress, subsystems::kBlockSize, kTimeouts.read);
  if (r.complete) {
    const uint8_t* block = Buffer();
    subsystems::TakeRead(Images().subsystems, block);
    std::copy_n(block + subsystems::kReservedOffset, subsystems::kReservedSize, panelReserved_.begin());
    havePanelReserved_ = true;
    ShowPart(group, false);
  }
  transfer.FinishRead(r);
}

void CPodsystemy::WriteBlock() {
  // The rows go into the image and are shown again from it.
  ShowPart(selectedPart(), true);
  const uint8_t* reserved =
      havePanelReserved_ ? panelReserved_.data() : Images().subsystems + subsystems::kReservedOffset;
  subsystems::BuildWritePayload(Images().subsystems, reserved, Buffer());
  Transfer transfer(Host(), Chunks(subsystems::kWriteSize));
  transfer.FinishWrite(transfer.Write(subsystems::kAddress, subsystems::kWriteSize, kTimeouts.write));
}
