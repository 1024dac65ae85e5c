// A desktop keyring of the test's own: a D-Bus session bus (dbus-daemon with
// a configuration that starts no services by itself) and a real
// gnome-keyring-daemon on it, unlocked with a password given on its
// standard input, both with HOME and the XDG folders below `home`. Nothing
// of the person's own session is touched.
//
// Env() is the environment for programs that use it (brenta-cli). A test
// that uses the keyring from its own process calls UseHere(): the D-Bus
// library of the keyring client ends the process when its session bus goes
// away, so then the two daemons are left running and end with the test
// process (they get SIGTERM when it exits).
//
// NoBus() is an address where no bus answers: a process given it has no
// keyring at all.
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>

namespace keyring {

constexpr int kStartMs = 30000;

class TestKeyring {
 public:
  // `home`: the HOME of the daemons and of the programs using them.
  explicit TestKeyring(const QString& home) : home_(home) {
    QDir(home_).mkpath(QStringLiteral(".local/share"));
    QDir(home_).mkpath(QStringLiteral(".config"));
    QDir(home_).mkpath(QStringLiteral(".cache"));
    QDir(home_).mkpath(QStringLiteral("run"));
    QFile::setPermissions(RuntimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  ~TestKeyring() {
    if (usedHere_) return;  // they end with this process
    for (QProcess* p : {keyring_, bus_}) {
      if (!p) continue;
      p->terminate();
      if (!p->waitForFinished(kStartMs)) p->kill();
      p->waitForFinished();
      delete p;
    }
  }

  TestKeyring(const TestKeyring&) = delete;
  TestKeyring& operator=(const TestKeyring&) = delete;

  // Starts the bus and (`withKeyring`) the keyring daemon on it; false (with
  // *why) when either does not come up.
  bool Start(QString* why, bool withKeyring = true) {
    const QString config = home_ + QStringLiteral("/bus.conf");
    QFile conf(config);
    if (!conf.open(QIODevice::WriteOnly)) return Fail(why, QStringLiteral("cannot write ") + config);
    conf.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type>\n"
        "<listen>unix:dir=" + RuntimeDir().toLocal8Bit() + "</listen>\n"
        "<auth>EXTERNAL</auth>\n"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n"
        "</busconfig>\n");
    conf.close();

    bus_ = NewDaemon();
    bus_->start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!bus_->waitForStarted(kStartMs)) return Fail(why, QStringLiteral("dbus-daemon does not start"));
    while (!bus_->canReadLine())
      if (!bus_->waitForReadyRead(kStartMs)) return Fail(why, QStringLiteral("dbus-daemon prints no address"));
    address_ = QString::fromLocal8Bit(bus_->readLine()).trimmed();
    if (!withKeyring) return true;

    keyring_ = NewDaemon();
    keyring_->setProcessEnvironment(Env());
    keyring_->start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!keyring_->waitForStarted(kStartMs)) return Fail(why, QStringLiteral("gnome-keyring-daemon does not start"));
    keyring_->write("keyring of the test");
    keyring_->closeWriteChannel();

    // Ready once the Secret Service has its name on the bus.
    {
      QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("keyring-test-probe"));
      const bool up = QTest::qWaitFor(
          [&] { return bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")); },
          kStartMs);
      bus = QDBusConnection(QString());
      QDBusConnection::disconnectFromBus(QStringLiteral("keyring-test-probe"));
      if (!up) return Fail(why, QStringLiteral("the Secret Service does not come up: ") +
                                    QString::fromLocal8Bit(keyring_->readAllStandardError()));
    }
    return true;
  }

  QString address() const { return address_; }

  // The Secret Service goes away; the bus stays.
  void StopKeyring() {
    if (!keyring_) return;
    keyring_->terminate();
    keyring_->waitForFinished(kStartMs);
  }

  // The environment of a program that uses this keyring.
  QProcessEnvironment Env() const { return EnvFor(home_, address_); }

  // This process uses the keyring from now on.
  void UseHere() {
    usedHere_ = true;
    const QProcessEnvironment env = Env();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                                "DBUS_SESSION_BUS_ADDRESS"})
      qputenv(name, env.value(QLatin1String(name)).toLocal8Bit());
    qunsetenv("DISPLAY");
    qunsetenv("XDG_CURRENT_DESKTOP");
  }

  // The environment of a program with its home in `home` and its session
  // bus at `address`; the display is left out (no bus is started for it).
  static QProcessEnvironment EnvFor(const QString& home, const QString& address) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    env.remove(QStringLiteral("BRENTA_PORTS"));
    return env;
  }

  // A session bus address where nothing answers.
  static QString NoBus(const QString& home) { return QStringLiteral("unix:path=") + home + QStringLiteral("/no-bus"); }

 private:
  QString RuntimeDir() const { return home_ + QStringLiteral("/run"); }

  static QProcess* NewDaemon() {
    auto* p = new QProcess;
    // A daemon ends with the test process, whatever way it ends.
    p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    p->setProcessChannelMode(QProcess::SeparateChannels);
    return p;
  }

  static bool Fail(QString* why, const QString& text) {
    if (why) *why = text;
    return false;
  }

  QString home_;
  QString address_;
  QProcess* bus_ = nullptr;
  QProcess* keyring_ = nullptr;
  bool usedHere_ = false;
};

// Every file below `folder` that holds `secret` (as its UTF-8 bytes).
inline QStringList FilesHolding(const QString& folder, const QByteArray& secret) {
  QStringList found;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && f.readAll().contains(secret)) found << path;
  }
  return found;
}

}  // namespace keyring
