#include "app/panelidentity.h"

#include <QEventLoop>

#include "app/cbrentadlg.h"
#include "app/panelpasswords.h"
#include "link/panellink.h"
#include "panel/knownpanel.h"
#include "panel/panelbook.h"
#include "panel/imeiquery.h"
#include "panel/passwordretry.h"

namespace {
constexpr int kQueryTimeout = 20;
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
  passwords->PanelRefused([&dlg](const QString& password) { return AskImei(dlg.link(), password, kQueryTimeout); },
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
