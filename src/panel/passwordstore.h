// Each panel's password in the desktop keyring (the Secret Service, e.g.
// GNOME Keyring or KWallet, through QtKeychain), under the service "brenta"
// with the panel's IMEI as the key.
//
// QtKeychain cannot list what a service holds, so the keyring also keeps the
// list of the keys that have a password, in an entry of its own ("index",
// the keys one a line). The list holds no secret, but it stays with the
// secrets: it goes when they go, and nothing about the panels lands in a
// file. Besides IMEIs a key may be "default": the panel password an earlier
// brenta kept in brenta.ini, which moved here.
//
// Every call is asynchronous and answers through its callback, on the
// thread of the store, after the keyring answered; calls run one after
// another in the order made. Without a keyring (no D-Bus session, no Secret
// Service, a locked keyring the person does not open, or any other refusal)
// nothing is stored anywhere and the callback gets the reason. Plain-text
// fallbacks of QtKeychain stay off.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

struct StoredPassword {
  QString key;  // an IMEI, or "default"
  QString password;
};

class PasswordStore : public QObject {
  Q_OBJECT
 public:
  // The key of the password an earlier brenta kept in brenta.ini.
  static QString EarlierDefaultKey() { return QStringLiteral("default"); }
  // An IMEI as a key: 8 to 20 digits (a panel's IMEI answer, trimmed).
  static bool IsImei(const QString& text);
  // A key a password may be stored under: an IMEI or "default".
  static bool IsKey(const QString& text) { return IsImei(text) || text == EarlierDefaultKey(); }

  // `service`: the keyring's service name (tests use one of their own).
  explicit PasswordStore(QObject* parent = nullptr, QString service = QStringLiteral("brenta"));

  // `error` is empty when the keyring did what was asked; otherwise it says why not.
  using Done = std::function<void(const QString& error)>;
  // `password`: nullopt when the keyring holds none for the key.
  using Found = std::function<void(const std::optional<QString>& password, const QString& error)>;
  using Forgotten = std::function<void(bool existed, const QString& error)>;
  using Listed = std::function<void(const QStringList& keys, const QString& error)>;
  using AllRead = std::function<void(const QList<StoredPassword>& passwords, const QString& error)>;

  void Read(const QString& key, Found done);
  // Stores `password` for `key` (replacing one stored before) and lists the key.
  void Store(const QString& key, const QString& password, Done done);
  void Forget(const QString& key, Forgotten done);
  // The keys that have a password, in the order they were first stored.
  void List(Listed done);
  // Every stored password with its key, in the order of List(). A listed key
  // whose entry went (deleted by another program) is left out.
  void ReadAll(AllRead done);

 private:
  struct KeyResult;
  using Operation = std::function<void(std::function<void()> finished)>;
  void Enqueue(Operation operation);
  // Answers a call that never reached the keyring, as if it had.
  void Later(std::function<void()> answer);
  void RunNext();

  void ReadKey(const QString& key, std::function<void(const KeyResult&)> done);
  void WriteKey(const QString& key, const QString& text, std::function<void(const KeyResult&)> done);
  void DeleteKey(const QString& key, std::function<void(const KeyResult&)> done);
  // The index, changed by `change`, written back when it changed.
  void ChangeIndex(std::function<void(QStringList&)> change, Done done);
  void ReadEntries(QStringList keys, QList<StoredPassword> read, AllRead done);

  QString service_;
  std::deque<Operation> queue_;
  bool running_ = false;
};
