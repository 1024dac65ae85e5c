// Each panel's password in the window: the password field (edit 1004), the
// desktop keyring (panel/passwordstore.h) and the check box "pamatuj hesla".
//
// The window tells this class what the IMEI query found: the panel took the
// field's password (PanelKnown), or refused it (PanelRefused). A password
// the panel took and the keyring does not hold for that panel is stored
// (while "pamatuj hesla" is ticked) and the status line says so once; a
// refused one sends the keyring's passwords to the panel, one IMEI query
// each, and the first one taken goes into the field. Keyring calls never
// block the window: they answer later, from the event loop, so what they
// have to say goes after the final word of the command that asked
// (app/statusnotes.h). Without a keyring the passwords the panels took are
// kept for this run only, and the status line says once that they cannot be
// remembered; why the keyring failed is the system's business, not shown.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

#include "panel/passwordretry.h"
#include "panel/passwordstore.h"

class QCheckBox;
class QLineEdit;

class PanelPasswords : public QObject {
  Q_OBJECT
 public:
  // `field`: the password field; `remember`: the check box "pamatuj hesla"
  // (its state is the setting panel/rememberPasswords); `note` adds a
  // sentence after the status line's final word; `service`: the keyring's
  // service name.
  PanelPasswords(QLineEdit& field, QCheckBox* remember, std::function<void(const QString&)> note,
                 QObject* parent = nullptr, const QString& service = QStringLiteral("brenta"));

  // At start: the field gets the start password (a panel/password value an
  // earlier brenta left in brenta.ini, else the panel's factory password),
  // and such a value moves into the keyring and out of the file.
  void Start();

  // The panel answered the IMEI query asked with the field's password with
  // `imei` (its answer text; up to a zero byte, blanks around it left out):
  // the field holds that panel's password. The keyring gets it for the IMEI
  // unless it holds it already. An answer that is no IMEI is left alone.
  void PanelKnown(const QString& imei);

  // The panel refused the IMEI query asked with the field's password. The
  // stored passwords (the keyring's, then this run's) are read without
  // blocking; then `ask` asks the panel for its IMEI with each of them, one
  // query each (RetryWithStoredPasswords), from the event loop as any
  // request. The first password taken goes into the field, and the panel is
  // known with it (PanelKnown). `done` gets the outcome; when no password was
  // taken the field keeps its own and the caller's request gets the usual
  // "nesprávné heslo". A caller that must wait for it (a command running in
  // nested event loops, as requests do) can wait in a QEventLoop.
  void PanelRefused(ImeiQuery ask, std::function<void(const PasswordRetry&)> done);

  PasswordStore& store() { return store_; }

 signals:
  // The keyring calls of a Start, PanelKnown or PanelRefused have ended.
  void settled();

 private:
  bool remembering() const;
  void RememberForRun(const QString& imei, const QString& password);
  // The status line says once in this run that passwords cannot be remembered.
  void CannotRemember();
  void StoreFor(const QString& imei, const QString& password);

  QLineEdit& field_;
  QCheckBox* remember_;
  std::function<void(const QString&)> note_;
  PasswordStore store_;
  // The passwords the panels took in this run, by IMEI.
  QHash<QString, QString> thisRun_;
  bool saidCannotRemember_ = false;
};
