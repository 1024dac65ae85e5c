// Helpers for the tests that run brenta-cli as a program: the passwords, how
// long a run may take, the language of a run, starting and finishing a run
// with its own settings folder, and a pseudo-terminal the test holds the
// master side of.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace clitest {

// The panel password in these tests, and a wrong one. Neither may ever show
// in brenta-cli's output.
inline const QString kPassword = QStringLiteral("Qz9k");
inline const QString kWrongPassword = QStringLiteral("Wx7v");

// Upper bound for one program run; runs normally take well under a second.
constexpr int kRunLimitMs = 120000;

// brenta-cli speaks Czech or English as the locale variables say. Every run
// is given its language here: English, in which the tests compare texts,
// unless a test names another locale.
inline const QString kEnglishLocale = QStringLiteral("en_US.UTF-8");
inline const QString kCzechLocale = QStringLiteral("cs_CZ.UTF-8");

// LC_ALL becomes `locale`, LC_MESSAGES and LANG go; an empty `locale` leaves
// none of the three set.
inline void SetCliLocale(QProcessEnvironment& env, const QString& locale = kEnglishLocale) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) env.remove(QLatin1String(name));
  if (!locale.isEmpty()) env.insert(QStringLiteral("LC_ALL"), locale);
}

struct CliRun {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// Starts brenta-cli with its settings below `home` and without a keyring;
// `ports` becomes BRENTA_PORTS (none when empty), `locale` as SetCliLocale
// takes it. False when it did not start.
inline bool StartCli(QProcess& p, const QTemporaryDir& home, const QStringList& args,
                     const QString& ports = {}, const QString& locale = kEnglishLocale) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  SetCliLocale(env, locale);
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
  // The panel book of the run, never the user's own.
  env.insert(QStringLiteral("BRENTA_BOOK"), home.filePath(QStringLiteral("book")));
  env.remove(QStringLiteral("BRENTA_PORTS"));
  // No keyring: a session bus address where nothing answers, so no run
  // reaches the keyring of the person running the tests.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
  if (!ports.isEmpty()) env.insert(QStringLiteral("BRENTA_PORTS"), ports);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(BRENTA_CLI_PATH), args);
  if (!p.waitForStarted(kRunLimitMs)) return false;
  p.closeWriteChannel();
  return true;
}

// Writes `bytes` as `name` in the run's home folder; the path, or empty when
// the file could not be written whole.
inline QString WriteHomeFile(const QTemporaryDir& home, const QString& name, const QByteArray& bytes) {
  const QString path = home.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
  return path;
}

// Waits for a started run to end and collects its exit code and output; a
// run over the limit is killed and counts as failed (exit code -1).
inline CliRun FinishCli(QProcess& p) {
  CliRun run;
  if (!p.waitForFinished(kRunLimitMs)) {
    p.kill();
    p.waitForFinished();
    return run;
  }
  run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = p.readAllStandardOutput();
  run.err = p.readAllStandardError();
  return run;
}

// A pseudo-terminal whose slave side brenta-cli opens by its path; the test
// reads what arrives on the master side. `raw`: the line passes the bytes
// as written.
class PseudoTerminal {
 public:
  explicit PseudoTerminal(bool raw = false) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    path_ = QString::fromLocal8Bit(::ptsname(master_));
    // Held open so the line does not hang up when brenta-cli closes it.
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (raw) {
      termios t;
      if (slave_ < 0 || ::tcgetattr(slave_, &t) != 0) return;
      ::cfmakeraw(&t);
      ::tcsetattr(slave_, TCSANOW, &t);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  QString path() const { return slave_ >= 0 ? path_ : QString(); }
  int master() const { return master_; }

  // Everything that arrived since the last call.
  QByteArray Read() {
    QByteArray all;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(master_, buf, sizeof buf)) > 0) all.append(buf, n);
    return all;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  QString path_;
};

}  // namespace clitest
