#include "pages/cout.h"

#include <cstring>

#include "panel/blockimages.h"
#include "panel/outputsblock.h"
#include "pages/pagehost.h"
#include "pages/transfer.h"

namespace {
// Control of output 1 and its field; output 2 is the next id.
constexpr Binding kControls[] = {
    {1147, "name"},           {1149, "onTime"},           {1151, "alarm"},   {1153, "activationBeep"},
    {1252, "subsystem0Active"}, {1314, "warning"}, {1404, "ringSwitch"},
};
constexpr int kRead = 1155;
constexpr int kWrite = 1156;
constexpr PageTimeouts kTimeouts = memmap::kOutputs.units().timeouts;
}  // namespace

void COut::OnCreate() {
  NameFields(kMemOutputs, kControls);
  OnClick(kRead, [this] { ReadBlock(); });
  OnClick(kWrite, [this] { WriteBlock(); });
}

void COut::LoadFromImage() {
  if (isCreated()) ShowFields(kMemOutputs, kControls);
}

void COut::StoreToImage() {
  if (isCreated()) StoreFields(kMemOutputs, kControls);
}

void COut::ReadBlock() {
  Transfer transfer(Host(), 1);
  const Transfer::Result r =
      transfer.Read(outputs::kAddress, outputs::kSize, kTimeouts.read, 0, outputs::kSize, false);
  if (r.complete) {
    std::memcpy(Images().outputs, Buffer(), outputs::kSize);
    LoadFromImage();
  }
  transfer.FinishRead(r);
}

void COut::WriteBlock() {
  StoreToImage();
  std::memcpy(Buffer(), Images().outputs, outputs::kSize);
  Transfer transfer(Host(), 1);
  const Transfer::Result r =
      transfer.Write(outputs::kAddress, outputs::kSize, kTimeouts.write, 0, outputs::kSize, false);
  transfer.FinishWrite(r);
}
