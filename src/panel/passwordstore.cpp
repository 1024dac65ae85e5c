#include "panel/passwordstore.h"

#include <QRegularExpression>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include "panel/paneltext.h"

namespace {

const QString kIndexKey = QStringLiteral("index");

// What the keyring said, in words; QtKeychain's own text when it has one.
QString Reason(QKeychain::Error error, const QString& text) {
  if (!text.isEmpty()) return text;
  switch (error) {
    case QKeychain::NoError:
      return {};
    case QKeychain::EntryNotFound:
      return PanelStr(428);  // "položka v klíčence neexistuje"
    case QKeychain::CouldNotDeleteEntry:
      return PanelStr(429);  // "položku nelze z klíčenky smazat"
    case QKeychain::AccessDeniedByUser:
      return PanelStr(430);  // "uživatel přístup odmítl"
    case QKeychain::AccessDenied:
      return PanelStr(431);  // "přístup odepřen"
    case QKeychain::NoBackendAvailable:
      return PanelStr(432);  // "neběží žádná služba klíčenky"
    case QKeychain::NotImplemented:
      return PanelStr(433);  // "klíčenka to zde neumí"
    case QKeychain::OtherError:
      break;
  }
  return PanelStr(434);  // "chyba klíčenky"
}

QStringList IndexKeys(const QString& text) {
  QStringList keys;
  for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (PasswordStore::IsKey(line) && !keys.contains(line)) keys << line;
  return keys;
}

QString NotAKey(const QString& key) { return QStringLiteral("\"%1\" is not an IMEI").arg(key); }

}  // namespace

struct PasswordStore::KeyResult {
  QKeychain::Error error = QKeychain::NoError;
  QString text;    // what a read got
  QString reason;  // why it failed
  bool ok() const { return error == QKeychain::NoError; }
  bool missing() const { return error == QKeychain::EntryNotFound; }
};

bool PasswordStore::IsImei(const QString& text) {
  static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{8,20}")));
  return digits.match(text).hasMatch();
}

PasswordStore::PasswordStore(QObject* parent, QString service) : QObject(parent), service_(std::move(service)) {}

void PasswordStore::Later(std::function<void()> answer) { QTimer::singleShot(0, this, std::move(answer)); }

void PasswordStore::Enqueue(Operation operation) {
  queue_.push_back(std::move(operation));
  if (!running_) RunNext();
}

void PasswordStore::RunNext() {
  if (queue_.empty()) {
    running_ = false;
    return;
  }
  running_ = true;
  Operation operation = std::move(queue_.front());
  queue_.pop_front();
  operation([this] { RunNext(); });
}

namespace {

// A job set up the same way for every call: no plain-text fallback, deleted
// after it finished; `done` runs unless `context` went first.
template <typename JobType, typename Then>
void StartJob(JobType* job, const QString& key, QObject* context, Then then) {
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(key);
  QObject::connect(job, &QKeychain::Job::finished, context, [then](QKeychain::Job* finished) {
    then(static_cast<JobType*>(finished));
  });
  job->start();
}

}  // namespace

void PasswordStore::ReadKey(const QString& key, std::function<void(const KeyResult&)> done) {
  StartJob(new QKeychain::ReadPasswordJob(service_), key, this, [done](QKeychain::ReadPasswordJob* job) {
    done(KeyResult{job->error(), job->error() == QKeychain::NoError ? job->textData() : QString(),
                   Reason(job->error(), job->errorString())});
  });
}

void PasswordStore::WriteKey(const QString& key, const QString& text, std::function<void(const KeyResult&)> done) {
  auto* job = new QKeychain::WritePasswordJob(service_);
  job->setTextData(text);
  StartJob(job, key, this, [done](QKeychain::WritePasswordJob* finished) {
    done(KeyResult{finished->error(), {}, Reason(finished->error(), finished->errorString())});
  });
}

void PasswordStore::DeleteKey(const QString& key, std::function<void(const KeyResult&)> done) {
  StartJob(new QKeychain::DeletePasswordJob(service_), key, this, [done](QKeychain::DeletePasswordJob* job) {
    done(KeyResult{job->error(), {}, Reason(job->error(), job->errorString())});
  });
}

void PasswordStore::ChangeIndex(std::function<void(QStringList&)> change, Done done) {
  ReadKey(kIndexKey, [this, change, done](const KeyResult& read) {
    if (!read.ok() && !read.missing()) return done(read.reason);
    const QStringList before = IndexKeys(read.text);
    QStringList keys = before;
    change(keys);
    if (keys == before) return done({});
    if (keys.isEmpty()) {
      DeleteKey(kIndexKey, [done](const KeyResult& r) { done(r.ok() || r.missing() ? QString() : r.reason); });
      return;
    }
    WriteKey(kIndexKey, keys.join(QLatin1Char('\n')), [done](const KeyResult& r) { done(r.ok() ? QString() : r.reason); });
  });
}

void PasswordStore::Read(const QString& key, Found done) {
  if (!IsKey(key)) return Later([done, key] { done(std::nullopt, NotAKey(key)); });
  Enqueue([this, key, done](std::function<void()> finished) {
    ReadKey(key, [done, finished](const KeyResult& r) {
      if (r.ok())
        done(r.text, {});
      else
        done(std::nullopt, r.missing() ? QString() : r.reason);
      finished();
    });
  });
}

void PasswordStore::Store(const QString& key, const QString& password, Done done) {
  if (!IsKey(key)) return Later([done, key] { done(NotAKey(key)); });
  Enqueue([this, key, password, done](std::function<void()> finished) {
    WriteKey(key, password, [this, key, done, finished](const KeyResult& written) {
      if (!written.ok()) {
        done(written.reason);
        return finished();
      }
      ChangeIndex([key](QStringList& keys) { if (!keys.contains(key)) keys << key; },
                  [this, key, done, finished](const QString& error) {
                    if (error.isEmpty()) {
                      done({});
                      return finished();
                    }
                    // An entry the index does not list could never be found
                    // or forgotten: it goes again.
                    DeleteKey(key, [error, done, finished](const KeyResult&) {
                      done(error);
                      finished();
                    });
                  });
    });
  });
}

void PasswordStore::Forget(const QString& key, Forgotten done) {
  if (!IsKey(key)) return Later([done, key] { done(false, NotAKey(key)); });
  Enqueue([this, key, done](std::function<void()> finished) {
    // Deleting an entry that is not there succeeds: a read tells whether it was.
    ReadKey(key, [this, key, done, finished](const KeyResult& read) {
      if (!read.ok() && !read.missing()) {
        done(false, read.reason);
        return finished();
      }
      const bool existed = read.ok();
      const auto tidyIndex = [this, key, existed, done, finished] {
        ChangeIndex([key](QStringList& keys) { keys.removeAll(key); },
                    [existed, done, finished](const QString& error) {
                      done(existed, error);
                      finished();
                    });
      };
      if (!existed) return tidyIndex();
      DeleteKey(key, [done, finished, tidyIndex](const KeyResult& deleted) {
        if (!deleted.ok() && !deleted.missing()) {
          done(false, deleted.reason);
          return finished();
        }
        tidyIndex();
      });
    });
  });
}

void PasswordStore::List(Listed done) {
  Enqueue([this, done](std::function<void()> finished) {
    ReadKey(kIndexKey, [done, finished](const KeyResult& r) {
      if (r.ok() || r.missing())
        done(IndexKeys(r.text), {});
      else
        done({}, r.reason);
      finished();
    });
  });
}

void PasswordStore::ReadAll(AllRead done) {
  Enqueue([this, done](std::function<void()> finished) {
    ReadKey(kIndexKey, [this, done, finished](const KeyResult& r) {
      if (!r.ok() && !r.missing()) {
        done({}, r.reason);
        return finished();
      }
      ReadEntries(IndexKeys(r.text), {}, [done, finished](const QList<StoredPassword>& all, const QString& error) {
        done(all, error);
        finished();
      });
    });
  });
}

void PasswordStore::ReadEntries(QStringList keys, QList<StoredPassword> read, AllRead done) {
  if (keys.isEmpty()) return done(read, {});
  const QString key = keys.takeFirst();
  ReadKey(key, [this, key, keys, read, done](const KeyResult& r) mutable {
    if (!r.ok() && !r.missing()) return done({}, r.reason);
    if (r.ok()) read << StoredPassword{key, r.text};
    ReadEntries(keys, read, done);
  });
}
