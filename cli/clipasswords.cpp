#include "clipasswords.h"

#include <QEventLoop>

#include "clistrings.h"
#include "link/console.h"
#include "panel/imeiquery.h"
#include "link/settings.h"
#include "panel/passwordretry.h"
#include "panel/passwordstore.h"

namespace {

// Runs `call` and waits in an event loop until it calls the `finished` it
// was given: brenta-cli has nothing else to do while the keyring answers.
void Wait(const std::function<void(std::function<void()> finished)>& call) {
  QEventLoop loop;
  bool done = false;
  call([&] {
    done = true;
    loop.quit();
  });
  if (!done) loop.exec();
}

QString StoreNow(PasswordStore& store, const QString& key, const QString& password) {
  QString error;
  Wait([&](std::function<void()> finished) {
    store.Store(key, password, [&error, finished](const QString& e) {
      error = e;
      finished();
    });
  });
  return error;
}

// A panel/password value of an earlier brenta.ini goes into the keyring as
// "default", and out of the file once the keyring holds it. Without a
// keyring it stays where it is and keeps serving as the start password.
void MoveEarlierPassword(PasswordStore& store) {
  const std::optional<QString> earlier = EarlierPanelPassword();
  if (!earlier) return;
  if (StoreNow(store, PasswordStore::EarlierDefaultKey(), *earlier).isEmpty()) RemoveEarlierPanelPassword();
}

int SetPassword(PasswordStore& store, const QString& imei, const std::function<void(const QString&)>& say) {
  QString error;
  const std::optional<QString> password =
      ReadPasswordLine(kStandardInput, CliStr(clistr::kPasswordPromptOf).arg(imei), &error);
  if (!password) {
    say(error);
    return kExitUsage;
  }
  if (password->isEmpty()) {
    say(CliStr(clistr::kNoPasswordGiven));
    return kExitUsage;
  }
  error = StoreNow(store, imei, *password);
  if (!error.isEmpty()) {
    say(CliStr(clistr::kKeyringCannotStore).arg(error));
    return kExitUsage;
  }
  return kExitDone;
}

int ForgetPassword(PasswordStore& store, const QString& imei, const std::function<void(const QString&)>& say) {
  bool existed = false;
  QString error;
  Wait([&](std::function<void()> finished) {
    store.Forget(imei, [&, finished](bool e, const QString& reason) {
      existed = e;
      error = reason;
      finished();
    });
  });
  if (!error.isEmpty()) {
    say(CliStr(clistr::kKeyringCannotForget).arg(error));
    return kExitUsage;
  }
  if (!existed) {
    say(CliStr(clistr::kKeyringHoldsNone).arg(imei));
    return kExitUsage;
  }
  return kExitDone;
}

int ListPasswords(PasswordStore& store, const std::function<void(const QString&)>& say,
                  const std::function<void(const QString&)>& print) {
  QStringList keys;
  QString error;
  Wait([&](std::function<void()> finished) {
    store.List([&, finished](const QStringList& k, const QString& reason) {
      keys = k;
      error = reason;
      finished();
    });
  });
  if (!error.isEmpty()) {
    say(CliStr(clistr::kKeyringUnreadable).arg(error));
    return kExitUsage;
  }
  for (const QString& key : keys) print(key + QLatin1Char('\n'));
  return kExitDone;
}

}  // namespace

std::optional<QString> ReadPasswordLine(int fd, const QString& prompt, QString* error) {
  if (IsTerminal(fd)) WriteText(stderr, prompt);
  EchoOff quiet(fd);
  // Byte by byte, so nothing after the line is taken from the input.
  QByteArray line;
  bool ended = false;
  char c;
  while (ReadByte(fd, &c) == 1) {
    if (c == '\n') {
      ended = true;
      break;
    }
    if (line.size() < kMaxPasswordLine + 1) line.append(c);
  }
  if (line.endsWith('\r')) line.chop(1);
  if (!ended && line.isEmpty()) {
    *error = CliStr(clistr::kNoPasswordLine);
    return std::nullopt;
  }
  if (line.size() > kMaxPasswordLine) {
    *error = CliStr(clistr::kPasswordLineLong).arg(BytesText(kMaxPasswordLine));
    return std::nullopt;
  }
  return QString::fromLocal8Bit(line);
}

int RunPasswordCommand(const CliArgs& args, const std::function<void(const QString&)>& say,
                       const std::function<void(const QString&)>& print) {
  PasswordStore store;
  MoveEarlierPassword(store);
  switch (args.passwordAction) {
    case PasswordAction::kSet:
      return SetPassword(store, args.imei, say);
    case PasswordAction::kForget:
      return ForgetPassword(store, args.imei, say);
    case PasswordAction::kList:
      return ListPasswords(store, say, print);
  }
  return kExitUsage;
}

QString PanelPassword(PanelLink& link, int timeoutValue, const std::function<void(const QString&)>& say) {
  const QString start = DefaultPanelPassword();
  PasswordStore store;
  MoveEarlierPassword(store);
  if (AskImei(link, start, timeoutValue).outcome != ImeiReply::kRefused) return start;

  QList<StoredPassword> stored;
  QString error;
  Wait([&](std::function<void()> finished) {
    store.ReadAll([&, finished](const QList<StoredPassword>& all, const QString& reason) {
      stored = all;
      error = reason;
      finished();
    });
  });
  if (!error.isEmpty()) {
    say(CliStr(clistr::kRefusedKeyringUnreadable).arg(error));
    return start;
  }
  QStringList passwords;
  for (const StoredPassword& s : stored) passwords << s.password;
  const PasswordRetry retry = RetryWithStoredPasswords(
      start, passwords, [&link, timeoutValue](const QString& password) { return AskImei(link, password, timeoutValue); });
  return retry.password.value_or(start);
}
