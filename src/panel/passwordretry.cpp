#include "panel/passwordretry.h"

#include <QByteArray>

#include "link/frame.h"

namespace {

// The four bytes the panel sees for `password`.
QByteArray WireBytes(const QString& password) {
  RequestHeader h;
  PasswordBytes(h, std::u16string_view(reinterpret_cast<const char16_t*>(password.utf16()), size_t(password.size())));
  return QByteArray(reinterpret_cast<const char*>(h.password), 4);
}

}  // namespace

QStringList PasswordsToTry(const QString& refused, const QStringList& stored) {
  QList<QByteArray> seen{WireBytes(refused)};
  QStringList toTry;
  for (const QString& password : stored) {
    const QByteArray bytes = WireBytes(password);
    if (seen.contains(bytes)) continue;
    seen << bytes;
    toTry << password;
  }
  return toTry;
}

PasswordRetry RetryWithStoredPasswords(const QString& refused, const QStringList& stored, const ImeiQuery& ask) {
  PasswordRetry retry;
  for (const QString& password : PasswordsToTry(refused, stored)) {
    const ImeiReply reply = ask(password);
    ++retry.queries;
    if (reply.outcome == ImeiReply::kAccepted) {
      retry.password = password;
      retry.imei = reply.imei;
      break;
    }
    if (reply.outcome == ImeiReply::kFailed) {
      retry.lineFailed = true;
      break;
    }
  }
  return retry;
}
