#include "app/panelpasswords.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include "link/settings.h"
#include "pages/dialogtable.h"

namespace {
constexpr int kStrStored = 372;          // "heslo ústředny %1 uloženo do klíčenky"
constexpr int kStrCannotRemember = 870;  // "hesla nelze zapamatovat"
constexpr int kStrFromKeyring = 374;     // "ústředna %1 přijala uložené heslo"

// The IMEI of an answer text: up to a zero byte, without blanks around it.
QString ImeiOf(const QString& answer) { return answer.section(QChar(0), 0, 0).trimmed(); }

}  // namespace

PanelPasswords::PanelPasswords(QLineEdit& field, QCheckBox* remember, std::function<void(const QString&)> note,
                               QObject* parent, const QString& service)
    : QObject(parent), field_(field), remember_(remember), note_(std::move(note)), store_(this, service) {
  if (remember_) {
    remember_->setChecked(RememberPasswords());
    connect(remember_, &QCheckBox::toggled, this, [](bool on) { SetRememberPasswords(on); });
  }
}

bool PanelPasswords::remembering() const { return remember_ ? remember_->isChecked() : RememberPasswords(); }

void PanelPasswords::Start() {
  field_.setText(DefaultPanelPassword());
  const std::optional<QString> earlier = EarlierPanelPassword();
  if (!earlier) return;
  // Without a keyring the value stays in the file and keeps serving as the
  // start password, as it did.
  store_.Store(PasswordStore::EarlierDefaultKey(), *earlier, [this](const QString& error) {
    if (error.isEmpty()) RemoveEarlierPanelPassword();
    emit settled();
  });
}

void PanelPasswords::RememberForRun(const QString& imei, const QString& password) { thisRun_.insert(imei, password); }

void PanelPasswords::CannotRemember() {
  if (saidCannotRemember_) return;
  saidCannotRemember_ = true;
  note_(Str(kStrCannotRemember));
}

void PanelPasswords::PanelKnown(const QString& answer) {
  const QString imei = ImeiOf(answer);
  const QString password = field_.text();
  if (!PasswordStore::IsImei(imei)) {
    QTimer::singleShot(0, this, &PanelPasswords::settled);
    return;
  }
  RememberForRun(imei, password);
  StoreFor(imei, password);
}

void PanelPasswords::StoreFor(const QString& imei, const QString& password) {
  if (!remembering()) {
    QTimer::singleShot(0, this, &PanelPasswords::settled);
    return;
  }
  store_.Read(imei, [this, imei, password](const std::optional<QString>& stored, const QString& error) {
    if (!error.isEmpty()) {
      CannotRemember();
      emit settled();
      return;
    }
    if (stored == password) {
      emit settled();
      return;
    }
    store_.Store(imei, password, [this, imei](const QString& storeError) {
      if (storeError.isEmpty())
        note_(Str(kStrStored).arg(imei));
      else
        CannotRemember();
      emit settled();
    });
  });
}

void PanelPasswords::PanelRefused(ImeiQuery ask, std::function<void(const PasswordRetry&)> done) {
  const QString refused = field_.text();
  store_.ReadAll([this, refused, ask, done](const QList<StoredPassword>& stored, const QString& error) {
    QStringList passwords;
    for (const StoredPassword& s : stored) passwords << s.password;
    passwords << thisRun_.values();
    if (!error.isEmpty()) CannotRemember();
    // The queries go out from the event loop, not from inside the keyring's answer.
    QTimer::singleShot(0, this, [this, refused, passwords, ask, done] {
      const PasswordRetry retry = RetryWithStoredPasswords(refused, passwords, ask);
      const QString imei = ImeiOf(retry.imei);
      if (retry.password && PasswordStore::IsImei(imei)) {
        field_.setText(*retry.password);
        note_(Str(kStrFromKeyring).arg(imei));
        RememberForRun(imei, *retry.password);
        if (done) done(retry);
        StoreFor(imei, *retry.password);
        return;
      }
      if (retry.password) field_.setText(*retry.password);
      if (done) done(retry);
      emit settled();
    });
  });
}
