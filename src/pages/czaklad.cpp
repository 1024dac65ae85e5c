#include "pages/czaklad.h"

#include <QDateTime>
#include <cstring>

#include "pages/dialogtable.h"
#include "pages/pagehost.h"
#include "link/panellink.h"
#include "panel/basicblock.h"
#include "panel/blockimages.h"
#include "panel/clocktext.h"
#include "panel/text8.h"
#include "pages/transfer.h"

namespace {
// Queries.
constexpr int kFirmwareButton = 1005, kFirmwareEdit = 1008;
constexpr int kImeiButton = 1006, kImeiEdit = 1010;
constexpr int kSignalButton = 1007, kSignalEdit = 1011;
constexpr int kClockEdit = 1012, kReadClock = 1013, kSetClock = 1014;
constexpr int kCreditCode = 1015, kOperator = 1003, kCreditButton = 1016;
// The block.
// The block's controls and their fields: the LED mode buttons stand for the
// mode values; the module and keypad boxes tick modules 1-16 and keypads 1-8.
constexpr Binding kControls[] = {
    {1196, "systemSms"},   {1258, "returnSms"},    {1595, "pcoSms"},      {1603, "activationSms"},
    {1719, "activateAll"}, {1316, "ledMode", 0},   {1317, "ledMode", 1},  {1319, "ledMode", 2},
    {1318, "ledMode", 3},  {1593, "pcoNumber"},    {1677, "keypads"},     {1685, "modules"},
};
constexpr int kReadBlock = 1250, kWriteBlock = 1260;

constexpr int kQueryTimeout = 20;
constexpr int kSignalTimeout = 100;
constexpr int kCreditTimeout = 400;
constexpr PageTimeouts kBlockTimeouts = memmap::kBasic.units().timeouts;
constexpr int kClockSize = 6;
constexpr int kCreditSlot = 16;

// The text a query's answer carries (at the start of `buffer`): its payload
// up to the first zero byte; empty when the answer has none.
QString AnswerText(const uint8_t* buffer, const PanelAnswer& a) {
  const uint32_t n = std::min<uint32_t>(a.length, kRxBufferSize);
  return DecodeText8(buffer, static_cast<int>(n));
}
}  // namespace

void CZaklad::OnCreate() {
  NameFields(kMemBasic, kControls);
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
  Transfer transfer(Host(), 1);
  Status(kStrTransfer);
  const PanelAnswer a = transfer.Ask(Header(command, 0, 0, kOpRead), 0, timeout);
  if (!a.arrived) {
    Status(kStrReadError);
    return;
  }
  if (a.wrongPassword()) {
    Status(kStrWrongPassword);
    return;
  }
  Status(kStrRead);
  if (QLineEdit* e = Edit(targetEdit)) e->setText(AnswerText(Buffer(), a));
}

void CZaklad::ReadClock() {
  Transfer transfer(Host(), 1);
  Status(kStrTransfer);
  const PanelAnswer a = transfer.Ask(Header(kCmdClock, 0, 0, kOpRead), 0, kQueryTimeout);
  if (!a.arrived) {
    Status(kStrReadError);
    return;
  }
  if (a.wrongPassword()) {
    Status(kStrWrongPassword);
    return;
  }
  // Only an accepted answer carries the panel's time; it must be whole.
  if (a.status == kStatusAccepted && a.length != kClockSize) {
    Status(kStrReadError);
    return;
  }
  Status(kStrRead);
  if (a.status != kStatusAccepted) return;
  if (QLineEdit* e = Edit(kClockEdit)) e->setText(ClockText(Buffer()));
}

void CZaklad::SetClock() {
  const std::array<uint8_t, kClockSize> payload = ClockPayload(QDateTime::currentDateTime());
  std::memcpy(Buffer(), payload.data(), payload.size());
  Transfer transfer(Host(), 1);
  Status(kStrTransfer);
  Transfer::Result r;
  transfer.WriteFrame(Header(kCmdClock, 0, kClockSize, kOpWrite), kClockSize, kQueryTimeout, 0, r);
  transfer.FinishWrite(r);
}

void CZaklad::QueryCredit() {
  const QString typed = Edit(kCreditCode) ? Edit(kCreditCode)->text() : QString();
  const QByteArray payload = basic::CreditPayload(typed);
  uint8_t* rx = Buffer();
  std::memcpy(rx, payload.constData(), payload.size());
  const QString code = DecodeText8(rx, kCreditSlot);

  Transfer transfer(Host(), 1);
  StatusText(code);
  const PanelAnswer a =
      transfer.Ask(Header(kCmdCredit, 0, uint32_t(payload.size()), kOpWrite), int(payload.size()), kCreditTimeout);
  if (!a.arrived) {
    Status(kStrReadError);
    return;
  }
  if (a.wrongPassword()) {
    Status(kStrWrongPassword);
    return;
  }
  // The operator's message, or the code again when the answer carries none.
  StatusText(a.length > 0 ? AnswerText(Buffer(), a) : code);
}

void CZaklad::LoadFromImage() {
  std::memcpy(Images().basic, Buffer(), basic::kSize);
  if (isCreated()) ShowFields(kMemBasic, kControls);
}

void CZaklad::StoreToImage() {
  if (isCreated()) StoreFields(kMemBasic, kControls);
}

void CZaklad::ReadBlock() {
  Transfer transfer(Host(), int(ChunkPlan(basic::kAddress, basic::kSize).size()));
  const Transfer::Result r = transfer.Read(basic::kAddress, basic::kSize, kBlockTimeouts.read);
  if (r.complete) {
    LoadFromImage();
  }
  transfer.FinishRead(r);
}

void CZaklad::WriteBlock() {
  StoreToImage();
  std::memcpy(Buffer(), Images().basic, basic::kSize);
  Transfer transfer(Host(), int(ChunkPlan(basic::kAddress, basic::kSize).size()));
  const Transfer::Result r = transfer.Write(basic::kAddress, basic::kSize, kBlockTimeouts.write);
  transfer.FinishWrite(r);
}
