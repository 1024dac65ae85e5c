// brenta-cli and a real desktop keyring: a gnome-keyring-daemon on a D-Bus
// session bus of the test's own (tests/keyring.h), and brenta-sim as the
// panel, with its password changed from the factory one. Stores, uses and
// forgets passwords; tries the keyring's passwords on a panel that refuses
// the factory one; reads the password from standard input; moves a password
// an earlier brenta.ini held into the keyring; and, without a keyring,
// refuses and stores nothing anywhere. At the end no file below the test's
// home folders holds a panel password.
//
// No panel password of these tests is printed: comparisons of outputs say
// only whether a password showed.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "clitest.h"
#include "keyring.h"

using keyring::TestKeyring;

namespace {

constexpr int kRunLimitMs = 120000;

// The panels' passwords of these tests; the factory one is 7590.
const QString kChanged = QStringLiteral("Pk4w");
const QString kOther = QStringLiteral("Mz8r");
const QString kThird = QStringLiteral("Lq2x");
const QString kEarlier = QStringLiteral("Ej6t");
const QStringList kSecrets{kChanged, kOther, kThird, kEarlier};

struct Run {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
  bool ShowsSecret() const {
    for (const QString& s : kSecrets)
      if (out.contains(s.toLatin1()) || err.contains(s.toLatin1())) return true;
    return false;
  }
};

// brenta-sim as a program, with its password and a log of the requests it got.
class Sim {
 public:
  explicit Sim(const QString& password) {
    log_ = dir_.filePath(QStringLiteral("requests.log"));
    QStringList args{"--log", log_};
    if (!password.isEmpty()) args << "--password" << password;
    process_.start(QStringLiteral(BRENTA_SIM_PATH), args);
    if (!process_.waitForStarted(kRunLimitMs)) return;
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(kRunLimitMs)) return;
    port_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
  }
  ~Sim() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.write("quit\n");
    if (!process_.waitForFinished(kRunLimitMs)) process_.kill();
  }
  QString port() const { return port_; }
  // The IMEI queries the panel got: "ok" or "wrong" for each, in order.
  QStringList ImeiQueries() const {
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList got;
    for (const QString& line : QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts))
      if (line.startsWith(QLatin1String("cmd 6 "))) got << line.section(' ', -1);
    return got;
  }

 private:
  QTemporaryDir dir_;
  QString log_;
  QProcess process_;
  QString port_;
};

}  // namespace

class KeyringCliTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void setUseForget();
  void retry_data();
  void retry();
  void passwordFromStdin_data();
  void passwordFromStdin();
  void earlierSettingMoves();
  void noKeyring_data();
  void noKeyring();
  void badCommandLines_data();
  void badCommandLines();
  void cleanupTestCase();

 private:
  Run Cli(const QStringList& args, const QByteArray& input = {}) const { return CliIn(keyring_->Env(), args, input); }
  static Run CliIn(const QProcessEnvironment& env, const QStringList& args, const QByteArray& input = {});
  QString Imei(const Sim& sim, const QString& password) const;
  bool ForgetAll() const;
  QString IniPath() const { return home_.path() + QStringLiteral("/.config/brenta/brenta.ini"); }

  QTemporaryDir home_;
  std::unique_ptr<TestKeyring> keyring_;
};

Run KeyringCliTest::CliIn(const QProcessEnvironment& env, const QStringList& args, const QByteArray& input) {
  QProcess p;
  QProcessEnvironment english = env;
  clitest::SetCliLocale(english);
  p.setProcessEnvironment(english);
  p.start(QStringLiteral(BRENTA_CLI_PATH), args);
  Run run;
  if (!p.waitForStarted(kRunLimitMs)) return run;
  p.write(input);
  p.closeWriteChannel();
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

void KeyringCliTest::initTestCase() {
  QVERIFY(home_.isValid());
  keyring_ = std::make_unique<TestKeyring>(home_.path());
  QString why;
  QVERIFY2(keyring_->Start(&why), qPrintable(why));
}

// The panel's IMEI as `info` prints it, asked with the password on stdin.
QString KeyringCliTest::Imei(const Sim& sim, const QString& password) const {
  const Run run = Cli({"--port", sim.port(), "--password-stdin", "info"}, password.toLatin1() + '\n');
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("imei: (\\d+)")).match(QString::fromLatin1(run.out));
  return m.hasMatch() ? m.captured(1) : QString();
}

bool KeyringCliTest::ForgetAll() const {
  const Run list = Cli({"password", "list"});
  if (list.exitCode != 0) return false;
  for (const QString& key : QString::fromLatin1(list.out).split('\n', Qt::SkipEmptyParts))
    if (Cli({"password", "forget", key}).exitCode != 0) return false;
  return Cli({"password", "list"}).out.isEmpty();
}

void KeyringCliTest::setUseForget() {
  Sim sim(kChanged);
  QVERIFY(!sim.port().isEmpty());
  const QString imei = Imei(sim, kChanged);
  QVERIFY(!imei.isEmpty());

  Run run = Cli({"password", "list"});
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.out, QByteArray());

  run = Cli({"password", "set", imei}, kChanged.toLatin1() + '\n');
  QVERIFY2(run.exitCode == 0, run.err.constData());
  QVERIFY(!run.ShowsSecret());
  run = Cli({"password", "list"});
  QCOMPARE(run.out, imei.toLatin1() + '\n');

  // The panel refuses the factory password; the keyring's is taken.
  const QStringList before = sim.ImeiQueries();
  run = Cli({"--port", sim.port(), "read", "0xB000", "8"});
  QVERIFY2(run.exitCode == 0, run.err.constData());
  QVERIFY(!run.ShowsSecret());
  QCOMPARE(sim.ImeiQueries().mid(before.size()), (QStringList{"wrong", "ok"}));

  run = Cli({"password", "forget", imei});
  QVERIFY2(run.exitCode == 0, run.err.constData());
  run = Cli({"password", "list"});
  QCOMPARE(run.out, QByteArray());
  run = Cli({"password", "forget", imei});
  QCOMPARE(run.exitCode, 1);
  QVERIFY(run.err.contains("holds no password"));

  // Forgotten: the factory password is refused, and so is the read.
  run = Cli({"--port", sim.port(), "read", "0xB000", "8"});
  QCOMPARE(run.exitCode, 4);
  QVERIFY(run.err.contains("refused the password"));
}

void KeyringCliTest::retry_data() {
  QTest::addColumn<QString>("panelPassword");  // empty: the factory one
  QTest::addColumn<QStringList>("stored");     // one panel each, IMEIs made up
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QStringList>("imeiQueries");

  QTest::newRow("the right one among three") << kChanged << QStringList{kOther, kChanged, kThird} << 0
                                             << QStringList{"wrong", "wrong", "ok"};
  QTest::newRow("none right: one query each, then refused")
      << kChanged << QStringList{kOther, kThird} << 4 << QStringList{"wrong", "wrong", "wrong"};
  QTest::newRow("two panels with the same password: asked once")
      << kChanged << QStringList{kOther, kOther} << 4 << QStringList{"wrong", "wrong"};
  QTest::newRow("factory password taken: the keyring is not tried")
      << QString() << QStringList{kOther, kChanged} << 0 << QStringList{"ok"};
}

void KeyringCliTest::retry() {
  QFETCH(QString, panelPassword);
  QFETCH(QStringList, stored);
  QFETCH(int, exitCode);
  QFETCH(QStringList, imeiQueries);

  QVERIFY(ForgetAll());
  for (int i = 0; i < stored.size(); ++i) {
    const Run set = Cli({"password", "set", QStringLiteral("3500000000000%1").arg(i, 2, 10, QChar('0'))},
                        stored[i].toLatin1() + '\n');
    QVERIFY2(set.exitCode == 0, set.err.constData());
  }
  Sim sim(panelPassword);
  QVERIFY(!sim.port().isEmpty());
  const Run run = Cli({"--port", sim.port(), "read", "0x0", "26"});
  QVERIFY2(run.exitCode == exitCode, run.err.constData());
  QVERIFY(!run.ShowsSecret());
  QCOMPARE(sim.ImeiQueries(), imeiQueries);
  QVERIFY(ForgetAll());
}

void KeyringCliTest::passwordFromStdin_data() {
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<int>("exitCode");

  QTest::newRow("the panel's password") << QStringList{"--password-stdin"} << kChanged.toLatin1() + "\n" << 0;
  QTest::newRow("with CRLF and no more lines") << QStringList{"--password-stdin"} << kChanged.toLatin1() + "\r\n" << 0;
  QTest::newRow("without a line end") << QStringList{"--password-stdin"} << kChanged.toLatin1() << 0;
  QTest::newRow("only the first line counts") << QStringList{"--password-stdin"}
                                              << kOther.toLatin1() + "\n" + kChanged.toLatin1() + "\n" << 4;
  QTest::newRow("a wrong one") << QStringList{"--password-stdin"} << kOther.toLatin1() + "\n" << 4;
  QTest::newRow("no line at all") << QStringList{"--password-stdin"} << QByteArray() << 1;
  QTest::newRow("a line too long") << QStringList{"--password-stdin"} << QByteArray(5000, 'x') + "\n" << 1;
  QTest::newRow("--password wins over the keyring") << QStringList{"--password", kOther} << QByteArray() << 4;
}

void KeyringCliTest::passwordFromStdin() {
  QFETCH(QStringList, options);
  QFETCH(QByteArray, input);
  QFETCH(int, exitCode);

  Sim sim(kChanged);
  QVERIFY(!sim.port().isEmpty());
  // The keyring holds the panel's password: neither way of giving one asks it.
  const QString imei = Imei(sim, kChanged);
  QVERIFY(Cli({"password", "set", imei}, kChanged.toLatin1() + '\n').exitCode == 0);
  const int queriesBefore = int(sim.ImeiQueries().size());
  const Run run = Cli(QStringList{"--port", sim.port()} + options + QStringList{"clock"}, input);
  QVERIFY2(run.exitCode == exitCode, run.err.constData());
  QVERIFY(!run.ShowsSecret());
  QCOMPARE(sim.ImeiQueries().size(), queriesBefore);
  QVERIFY(ForgetAll());
}

void KeyringCliTest::earlierSettingMoves() {
  QVERIFY(ForgetAll());
  QVERIFY(QDir().mkpath(QFileInfo(IniPath()).path()));
  {
    QFile ini(IniPath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[panel]\npassword=" + kEarlier.toLatin1() + "\n");
  }
  Sim sim(kEarlier);
  QVERIFY(!sim.port().isEmpty());
  Run run = Cli({"--port", sim.port(), "read", "0xB000", "8"});
  QVERIFY2(run.exitCode == 0, run.err.constData());
  QVERIFY(!run.ShowsSecret());
  QVERIFY(keyring::FilesHolding(home_.path(), kEarlier.toLatin1()).isEmpty());
  run = Cli({"password", "list"});
  QCOMPARE(run.out, QByteArray("default\n"));
  // Next time it comes from the keyring.
  run = Cli({"--port", sim.port(), "read", "0xB000", "8"});
  QVERIFY2(run.exitCode == 0, run.err.constData());
  QCOMPARE(sim.ImeiQueries(), (QStringList{"ok", "wrong", "ok"}));
  QVERIFY(ForgetAll());
}

void KeyringCliTest::noKeyring_data() {
  QTest::addColumn<bool>("withBus");  // a session bus without a Secret Service; else no bus at all
  QTest::newRow("no session bus") << false;
  QTest::newRow("a session bus without a Secret Service") << true;
}

void KeyringCliTest::noKeyring() {
  QFETCH(bool, withBus);
  QTemporaryDir home;
  QVERIFY(home.isValid());
  // A bus of its own that starts no service, with nothing on it.
  TestKeyring bus(home.path());
  QString address = TestKeyring::NoBus(home.path());
  if (withBus) {
    QString why;
    QVERIFY2(bus.Start(&why, false), qPrintable(why));
    address = bus.address();
  }
  const QProcessEnvironment env = TestKeyring::EnvFor(home.path(), address);

  Run run = CliIn(env, {"password", "set", "356938035643809"}, kThird.toLatin1() + '\n');
  QCOMPARE(run.exitCode, 1);
  QVERIFY2(run.err.contains("the keyring cannot store the password: "), run.err.constData());
  QVERIFY(!run.ShowsSecret());
  run = CliIn(env, {"password", "list"});
  QCOMPARE(run.exitCode, 1);
  QVERIFY(run.err.contains("the keyring cannot be read: "));

  // A panel that refuses the factory password: the keyring cannot help,
  // and the command is refused as usual.
  Sim sim(kThird);
  QVERIFY(!sim.port().isEmpty());
  run = CliIn(env, {"--port", sim.port(), "read", "0xB000", "8"});
  QCOMPARE(run.exitCode, 4);
  QVERIFY(run.err.contains("the keyring cannot be read"));
  QVERIFY(!run.ShowsSecret());

  const QStringList holding = keyring::FilesHolding(home.path(), kThird.toLatin1());
  QVERIFY2(holding.isEmpty(), qPrintable(holding.join(' ')));
}

void KeyringCliTest::badCommandLines_data() {
  QTest::addColumn<QStringList>("args");
  QTest::newRow("set without an IMEI") << QStringList{"password", "set"};
  QTest::newRow("set with a name that is no IMEI") << QStringList{"password", "set", "../x"};
  QTest::newRow("set with a password option") << QStringList{"--password", "1234", "password", "set", "356938035643809"};
  QTest::newRow("unknown action") << QStringList{"password", "show", "356938035643809"};
  QTest::newRow("both ways of giving a password") << QStringList{"--password", "1", "--password-stdin", "clock"};
}

void KeyringCliTest::badCommandLines() {
  QFETCH(QStringList, args);
  const Run run = Cli(args, "1234\n");
  QCOMPARE(run.exitCode, 1);
  QCOMPARE(run.out, QByteArray());
}

void KeyringCliTest::cleanupTestCase() {
  for (const QString& secret : kSecrets) {
    const QStringList holding = keyring::FilesHolding(home_.path(), secret.toLatin1());
    QVERIFY2(holding.isEmpty(), qPrintable(QStringLiteral("a password stands in ") + holding.join(' ')));
  }
}

QTEST_GUILESS_MAIN(KeyringCliTest)
#include "tst_keyring_cli.moc"
