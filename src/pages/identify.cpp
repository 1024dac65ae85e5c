#include "pages/identify.h"

#include <algorithm>

#include "link/panellink.h"
#include "pages/pagehost.h"
#include "panel/knownpanel.h"
#include "panel/panelbook.h"
#include "panel/text8.h"

namespace {

constexpr int kQueryTimeout = 20;

// One query; its answer's text, or nothing when it was not answered.
std::optional<QString> Query(PageHost& host, Transfer& transfer, uint8_t command, TransferResult* result) {
  RequestHeader h;
  h.command = command;
  h.operation = kOpRead;
  const PanelAnswer a = transfer.Ask(h, 0, kQueryTimeout);
  host.StepTransfer();
  if (host.link().hasLostPort()) result->portLost = true;
  if (a.wrongPassword()) result->wrongPassword = true;
  if (!a.arrived || a.wrongPassword()) return std::nullopt;
  const uint32_t n = std::min<uint32_t>(a.length, kRxBufferSize);
  return DecodeText8(host.buffer().data(), int(n)).trimmed();
}

}  // namespace

IdentifyResult IdentifyPanel(PageHost& host, Transfer& transfer, bool askAgain) {
  KnownPanel& known = host.knownPanel();
  if (!known.imei().isEmpty() && !askAgain) return IdentifyResult::kKnown;
  if (transfer.stopRequested()) return IdentifyResult::kStopped;
  TransferResult result;
  const std::optional<QString> imei = Query(host, transfer, kCmdImei, &result);
  if (result.portLost) return IdentifyResult::kPortLost;
  if (result.wrongPassword) return IdentifyResult::kWrongPassword;
  if (!imei || !IsImei(*imei)) return IdentifyResult::kNoImei;
  if (transfer.stopRequested()) return IdentifyResult::kStopped;
  const QString firmware = Query(host, transfer, kCmdFirmware, &result).value_or(QString());
  if (result.portLost) return IdentifyResult::kPortLost;
  if (!known.imei().isEmpty() && known.imei() != *imei) known.Forget();
  known.SetIdentity(*imei, firmware);
  return IdentifyResult::kKnown;
}
