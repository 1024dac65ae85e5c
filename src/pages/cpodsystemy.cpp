#include "pages/cpodsystemy.h"

#include "pages/dialogtable.h"
#include "pages/pagehost.h"
#include "panel/blockimages.h"
#include "pages/transfer.h"
#include "panel/factorystate.h"

namespace {

// The rows' controls: the control of row 0 of each column, and its field.
constexpr Binding kRowColumns[] = {
    {1200, "name"}, {1216, "exitDelay"}, {1720, "programFrom"}, {1736, "programTo"}, {1752, "programEnabled"},
};
// The activation states last read, as text.
constexpr int kActive = 1232;
constexpr Binding kActiveColumn[] = {{kActive, "active"}};
constexpr int kGroupSelector = 1401;
constexpr int kRead = 1248;
constexpr int kWrite = 1249;

constexpr PageTimeouts kTimeouts = memmap::kSubsystems.units().timeouts;
constexpr int kChunkSize = 512;

constexpr int kStrInactive = 165;    // "neaktivní"
constexpr int kStrActive = 248;      // "aktivní"

int Chunks(int length) { return (length + kChunkSize - 1) / kChunkSize; }

}  // namespace

CPodsystemy::CPodsystemy(PageHost& host) : CRowPage(137, host, kGroupSelector) {}

void CPodsystemy::OnCreate() {
  CRowPage::OnCreate();
  OnClick(kRead, [this] { ReadBlock(); });
  OnClick(kWrite, [this] { WriteBlock(); });
  WriteFactoryDefaults(kMemSubsystems, Images().subsystems);
  ShowPart(0, false);
}

std::span<const Binding> CPodsystemy::RowBindings() const { return kRowColumns; }

void CPodsystemy::ShowRows(int group) {
  CRowPage::ShowRows(group);
  const RowWindow window = WindowOf(group);
  NameFields(kMemSubsystems, kActiveColumn, window);
  const Field& active = *FindField(kMemSubsystems, "active");
  for (int r = 0; r < kRows && window.firstRow + r < active.count; ++r) {
    const uint8_t state = Images().subsystems[FieldsOf(kMemSubsystems).OffsetOf(active, 0, window.firstRow + r)];
    if (QLineEdit* edit = Edit(kActive + r)) {
      edit->setText(Str(state != 0 ? kStrActive : kStrInactive));
      edit->setCursorPosition(0);
    }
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
