#include "pages/cout.h"

#include <cstring>

#include "panel/blockimages.h"
#include "panel/outputsblock.h"
#include "pages/pagehost.h"
#include "pages/transfer.h"

namespace {
constexpr int kName = 1147;   // + output
constexpr int kTime = 1149;   // + output
constexpr int kFlagIds[outputs::kFlagCount] = {1151, 1153, 1252, 1314, 1404};  // + output
constexpr int kRead = 1155;
constexpr int kWrite = 1156;
constexpr PageTimeouts kTimeouts = memmap::kOutputs.units().timeouts;
}  // namespace

void COut::OnCreate() {
  OnClick(kRead, [this] { ReadBlock(); });
  OnClick(kWrite, [this] { WriteBlock(); });
}

void COut::LoadFromImage() {
  if (!isCreated()) return;
  const outputs::Values v = outputs::Load(Images().outputs);
  for (int i = 0; i < outputs::kCount; ++i) {
    if (QLineEdit* e = Edit(kName + i)) e->setText(v.name[i]);
    if (QLineEdit* e = Edit(kTime + i)) e->setText(v.time[i]);
    for (int f = 0; f < outputs::kFlagCount; ++f)
      if (QCheckBox* c = Check(kFlagIds[f] + i)) c->setChecked(v.flag[f][i]);
  }
}

void COut::StoreToImage() {
  if (!isCreated()) return;
  outputs::Values v;
  for (int i = 0; i < outputs::kCount; ++i) {
    if (QLineEdit* e = Edit(kName + i)) v.name[i] = e->text();
    if (QLineEdit* e = Edit(kTime + i)) v.time[i] = e->text();
    for (int f = 0; f < outputs::kFlagCount; ++f)
      if (QCheckBox* c = Check(kFlagIds[f] + i)) v.flag[f][i] = c->isChecked();
  }
  outputs::Store(Images().outputs, v);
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
  // An answer that neither accepts nor refuses leaves "přenos" standing.
  const uint8_t status = transfer.lastStatus();
  if (r.complete && !r.stopped && status != kStatusAccepted && status != kStatusWrongPassword) return;
  transfer.FinishWrite(r);
}
