#include "pages/czaklad.h"

#include <QDateTime>
#include <cstring>

#include "app/dialogtable.h"
#include "link/linkstate.h"
#include "link/panellink.h"
#include "pages/basicblock.h"
#include "pages/blockimages.h"
#include "pages/clocktext.h"
#include "pages/text8.h"
#include "pages/transfer.h"

namespace {
// Queries.
constexpr int kFirmwareButton = 1005, kFirmwareEdit = 1008;
constexpr int kImeiButton = 1006, kImeiEdit = 1010;
constexpr int kSignalButton = 1007, kSignalEdit = 1011;
constexpr int kClockEdit = 1012, kReadClock = 1013, kSetClock = 1014;
constexpr int kCreditCode = 1015, kOperator = 1003, kCreditButton = 1016;
// The block.
constexpr int kFlagIds[basic::kFlagCount] = {1196, 1258, 1595, 1603, 1719};
constexpr int kLedIds[basic::kLedModes] = {1316, 1317, 1319, 1318};  // by mode value
constexpr int kPcoNumber = 1593;
constexpr int kModuleBox = 1685;  // + k
constexpr int kKeypadBox = 1677;  // + k
constexpr int kReadBlock = 1250, kWriteBlock = 1260;

constexpr int kQueryTimeout = 20;
constexpr int kSignalTimeout = 100;
constexpr int kCreditTimeout = 400;
constexpr int kBlockTimeout = 100;
constexpr int kClockSize = 6;
constexpr int kCreditSlot = 16;

// The text a query's answer carries: its payload up to the first zero byte;
// empty when the answer has none.
QString AnswerText() {
  const LinkState& link = Link();
  const uint32_t n = std::min<uint32_t>(link.published.length, kRxBufferSize);
  return DecodeText8(link.rx, static_cast<int>(n));
}
}  // namespace

void CZaklad::OnCreate() {
  if (QComboBox* c = Combo(kOperator)) {
    c->setCurrentIndex(0);
    connect(c, &QComboBox::activated, this, [this](int index) {
      if (index < 0) return;
      if (QLineEdit* e = Edit(kCreditCode)) e->setText(basic::OperatorCode(index));
    });
  }
  if (QLineEdit* e = Edit(kCreditCode)) e->setText(basic::OperatorCode(0));
  OnClick(kFirmwareButton, [this] { Query(kCmdFirmware, kQueryTimeout, kFirmwareEdit); });
  OnClick(kImeiButton, [this] { Query(kCmdImei, kQueryTimeout, kImeiEdit); });
  OnClick(kSignalButton, [this] { Query(kCmdSignal, kSignalTimeout, kSignalEdit); });
  OnClick(kReadClock, [this] { ReadClock(); });
  OnClick(kSetClock, [this] { SetClock(); });
  OnClick(kCreditButton, [this] { QueryCredit(); });
  OnClick(kReadBlock, [this] { ReadBlock(); });
  OnClick(kWriteBlock, [this] { WriteBlock(); });
}

void CZaklad::Query(uint8_t command, int timeout, int targetEdit) {
  Transfer transfer(Dlg(), 1);
  const RequestHeader h = Header(command, 0, 0, kOpRead);
  Link().SetTimeout(timeout);
  Status(kStrTransfer);
  if (!Link().RunTransaction(h, 0)) {
    Status(kStrReadError);
    return;
  }
  if (::Link().published.operation == kStatusWrongPassword) {
    Status(kStrWrongPassword);
    return;
  }
  Status(kStrRead);
  if (QLineEdit* e = Edit(targetEdit)) e->setText(AnswerText());
}

void CZaklad::ReadClock() {
  Transfer transfer(Dlg(), 1);
  const RequestHeader h = Header(kCmdClock, 0, 0, kOpRead);
  Link().SetTimeout(kQueryTimeout);
  Status(kStrTransfer);
  if (!Link().RunTransaction(h, 0)) {
    Status(kStrReadError);
    return;
  }
  const LinkState& link = ::Link();
  if (link.published.operation == kStatusWrongPassword) {
    Status(kStrWrongPassword);
    return;
  }
  // Only an accepted answer carries the panel's time; it must be whole.
  if (link.published.operation == kStatusAccepted && link.published.length != kClockSize) {
    Status(kStrReadError);
    return;
  }
  Status(kStrRead);
  if (link.published.operation != kStatusAccepted) return;
  if (QLineEdit* e = Edit(kClockEdit)) e->setText(ClockText(link.rx));
}

void CZaklad::SetClock() {
  const std::array<uint8_t, kClockSize> payload = ClockPayload(QDateTime::currentDateTime());
  std::memcpy(::Link().rx, payload.data(), payload.size());
  Transfer transfer(Dlg(), 1);
  Status(kStrTransfer);
  Transfer::Result r;
  transfer.WriteFrame(Header(kCmdClock, 0, kClockSize, kOpWrite), kClockSize, kQueryTimeout, 0, r);
  transfer.FinishWrite(r);
}

void CZaklad::QueryCredit() {
  const QString typed = Edit(kCreditCode) ? Edit(kCreditCode)->text() : QString();
  const QByteArray payload = basic::CreditPayload(typed);
  uint8_t* rx = ::Link().rx;
  std::memcpy(rx, payload.constData(), payload.size());
  const QString code = DecodeText8(rx, kCreditSlot);

  Transfer transfer(Dlg(), 1);
  const RequestHeader h = Header(kCmdCredit, 0, uint32_t(payload.size()), kOpWrite);
  Link().SetTimeout(kCreditTimeout);
  StatusText(code);
  if (!Link().RunTransaction(h, int(payload.size()))) {
    Status(kStrReadError);
    return;
  }
  if (::Link().published.operation == kStatusWrongPassword) {
    Status(kStrWrongPassword);
    return;
  }
  // The operator's message, or the code again when the answer carries none.
  StatusText(::Link().published.length > 0 ? AnswerText() : code);
}

void CZaklad::LoadFromImage() {
  std::memcpy(Images().basic, ::Link().rx, basic::kSize);
  if (!isCreated()) return;
  const basic::Values v = basic::Load(Images().basic);
  for (int f = 0; f < basic::kFlagCount; ++f)
    if (QCheckBox* c = Check(kFlagIds[f])) c->setChecked(v.flag[f]);
  if (QLineEdit* e = Edit(kPcoNumber)) e->setText(v.pcoNumber);
  if (v.ledMode >= 0) {
    if (QRadioButton* r = Radio(kLedIds[v.ledMode])) r->setChecked(true);
  } else {
    ClearRadioGroup(Radio(kLedIds[0]));
  }
  for (int k = 0; k < basic::kModules; ++k)
    if (QCheckBox* c = Check(kModuleBox + k)) c->setChecked(v.module[k]);
  for (int k = 0; k < basic::kKeypads; ++k)
    if (QCheckBox* c = Check(kKeypadBox + k)) c->setChecked(v.keypad[k]);
}

void CZaklad::StoreToImage() {
  if (!isCreated()) return;
  basic::Values v;
  for (int f = 0; f < basic::kFlagCount; ++f)
    if (QCheckBox* c = Check(kFlagIds[f])) v.flag[f] = c->isChecked();
  // Checked in mode order, the last checked one counts.
  for (int m = 0; m < basic::kLedModes; ++m)
    if (QRadioButton* r = Radio(kLedIds[m]); r && r->isChecked()) v.ledMode = m;
  if (QLineEdit* e = Edit(kPcoNumber)) v.pcoNumber = e->text();
  for (int k = 0; k < basic::kModules; ++k)
    if (QCheckBox* c = Check(kModuleBox + k)) v.module[k] = c->isChecked();
  for (int k = 0; k < basic::kKeypads; ++k)
    if (QCheckBox* c = Check(kKeypadBox + k)) v.keypad[k] = c->isChecked();
  basic::Store(Images().basic, v);
}

void CZaklad::ReadBlock() {
  Transfer transfer(Dlg(), int(ChunkPlan(basic::kAddress, basic::kSize).size()));
  const Transfer::Result r = transfer.Read(basic::kAddress, basic::kSize, kBlockTimeout);
  if (r.complete) LoadFromImage();
  transfer.FinishRead(r);
}

void CZaklad::WriteBlock() {
  StoreToImage();
  std::memcpy(::Link().rx, Images().basic, basic::kSize);
  Transfer transfer(Dlg(), int(ChunkPlan(basic::kAddress, basic::kSize).size()));
  const Transfer::Result r = transfer.Write(basic::kAddress, basic::kSize, kBlockTimeout);
  transfer.FinishWrite(r);
}
