// Finding the password of a panel that refused the one in the password
// field: the IMEI query (command 6) is asked again with each password the
// keyring holds for brenta, one query each, and the first one the panel
// accepts is its password; the panel's IMEI comes with it. brenta-cli and the
// window both use this rule; each brings its own way of asking, so the rule
// itself sends nothing and waits for nothing.
//
// Passwords that reach the panel as the same four bytes (the password rule:
// the low byte of the first four characters) are one password here, and the
// refused one is not asked again, so the panel never gets more queries than
// there are stored passwords.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What one IMEI query with a given password got.
struct ImeiReply {
  enum Outcome {
    kAccepted,  // status 'a': the password is right; `imei` holds the answer
    kRefused,   // status 'h': wrong password
    kFailed,    // no answer, or the port went away
  };
  Outcome outcome = kFailed;
  QString imei;
};

// Asks the panel for its IMEI with `password`.
using ImeiQuery = std::function<ImeiReply(const QString& password)>;

struct PasswordRetry {
  std::optional<QString> password;  // the stored password the panel accepted; none: keep the field's
  QString imei;                     // the panel's IMEI, with `password`
  int queries = 0;                  // IMEI queries sent
  bool lineFailed = false;          // a query got no answer: the trial ended there
};

// The stored passwords to try after `refused` was refused: each once, in
// the order given, leaving out those the panel would see as `refused` or as
// one tried before.
QStringList PasswordsToTry(const QString& refused, const QStringList& stored);

// The IMEI query was refused with `refused`: asks with each of
// PasswordsToTry(refused, stored) until the panel accepts one. A query
// without an answer ends the trial (a silent line answers no other password
// either).
PasswordRetry RetryWithStoredPasswords(const QString& refused, const QStringList& stored, const ImeiQuery& ask);
