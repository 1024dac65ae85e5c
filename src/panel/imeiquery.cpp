#include "panel/imeiquery.h"

#include <algorithm>
#include <vector>

#include "link/panellink.h"
#include "panel/text8.h"

ImeiReply AskImei(PanelLink& link, const QString& password, int timeoutValue) {
  RequestHeader h;
  h.command = kCmdImei;
  h.operation = kOpRead;
  PasswordBytes(h, password.toStdU16String());
  std::vector<uint8_t> buffer(PanelLink::kScratchSize + 1);
  const PanelAnswer a = link.Ask(h, {}, buffer, timeoutValue);
  if (!a.arrived || link.hasLostPort()) return {};
  if (a.wrongPassword()) return {ImeiReply::kRefused, {}};
  const uint32_t n = std::min<uint32_t>(a.length, PanelLink::kScratchSize);
  return {ImeiReply::kAccepted, DecodeText8(buffer.data(), int(n)).trimmed()};
}
