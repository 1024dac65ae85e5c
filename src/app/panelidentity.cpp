#include "app/panelidentity.h"

#include <QEventLoop>
#include <algorithm>

#include "app/cbrentadlg.h"
#include "app/panelpasswords.h"
#include "link/panellink.h"
#include "panel/knownpanel.h"
#include "panel/panelbook.h"
#include "panel/passwordretry.h"
#include "panel/text8.h"

namespace {

constexpr int kQueryTimeout = 20;

// One IMEI query with `password` instead of the field's.
ImeiReply AskImei(CBrentaDlg& dlg, const QString& password) {
  RequestHeader h;
  h.command = kCmdImei;
  h.operation = kOpRead;
  PasswordBytes(h, std::u16string_view(reinterpret_cast<const char16_t*>(password.utf16()), size_t(password.size())));
  const PanelAnswer a = dlg.link().Ask(h, {}, dlg.buffer(), kQueryTimeout);
  ImeiReply reply;
  if (!a.arrived) return reply;
  if (a.wrongPassword()) {
    reply.outcome = ImeiReply::kRefused;
    return reply;
  }
  reply.outcome = ImeiReply::kAccepted;
  reply.imei = DecodeText8(dlg.buffer().data(), int(std::min<uint32_t>(a.length, kRxBufferSize))).trimmed();
  return reply;
}

}  // namespace

IdentifyResult IdentifyInWindow(CBrentaDlg& dlg, Transfer& transfer, bool askAgain) {
  const bool wasKnown = !dlg.knownPanel().imei().isEmpty();
  const IdentifyResult result = IdentifyPanel(dlg, transfer, askAgain);
  PanelPasswords* passwords = dlg.panelPasswords();
  if (!passwords) return result;
  if (result == IdentifyResult::kKnown && (askAgain || !wasKnown)) passwords->PanelKnown(dlg.knownPanel().imei());
  if (result != IdentifyResult::kWrongPassword) return result;

  // The keyring's passwords, one IMEI query each, from the event loop.
  QEventLoop wait;
  bool ended = false;
  PasswordRetry retry;
  passwords->PanelRefused([&dlg](const QString& password) { return AskImei(dlg, password); },
                          [&](const PasswordRetry& r) {
                            retry = r;
                            ended = true;
                            wait.quit();
                          });
  if (!ended) wait.exec();
  if (!retry.password || !IsImei(retry.imei)) return IdentifyResult::kWrongPassword;
  KnownPanel& known = dlg.knownPanel();
  if (!known.imei().isEmpty() && known.imei() != retry.imei) known.Forget();
  known.SetIdentity(retry.imei, known.firmware());
  return IdentifyResult::kKnown;
}
