// The window's panel passwords against a real keyring (a gnome-keyring-daemon
// on a D-Bus session bus of the test's own, used from this process) and the
// simulated panel: a panel that took the field's password gets it stored
// once; a panel that refuses the field's password is asked with the stored
// ones and the one it takes goes into the field; "pamatuj hesla" unticked
// stores nothing; a password an earlier brenta.ini held moves into the
// keyring; without a Secret Service the window says once that passwords
// cannot be remembered and keeps them for the run. At the end no file below
// the test's home holds a panel password.
//
// Comparisons of passwords say only whether they match; no password is printed.
#include <QSignalSpy>
#include <QtTest>

#include "app/panelpasswords.h"
#include "keyring.h"
#include "link/panellink.h"
#include "link/settings.h"
#include "pagefixture.h"
#include "pages/dialogtable.h"

namespace {

constexpr int kPasswordField = 1004;
constexpr int kRemember = 1791;  // basic settings page
constexpr int kImeiButton = 1006, kImeiEdit = 1010;
constexpr int kOutputsRead = 1155;
constexpr int kWaitMs = 30000;

const QString kChanged = QStringLiteral("Hv3n");
const QString kEarlier = QStringLiteral("Tg5d");
const QStringList kSecrets{kChanged, kEarlier};

keyring::TestKeyring* g_keyring = nullptr;  // ends with the process

// The IMEI query on the window's link, as the window asks it.
ImeiReply AskOn(PanelLink& link, const QString& password) {
  RequestHeader h;
  h.command = kCmdImei;
  h.operation = kOpRead;
  PasswordBytes(h, password.toStdU16String());
  std::vector<uint8_t> buffer(PanelLink::kScratchSize + 1);
  const PanelAnswer a = link.Ask(h, {}, buffer, 20);
  if (!a.arrived) return {};
  if (a.wrongPassword()) return {ImeiReply::kRefused, {}};
  // The answer text up to its zero.
  return {ImeiReply::kAccepted, QString::fromLatin1(reinterpret_cast<const char*>(buffer.data())).trimmed()};
}

// The keyring's password for `key`, read by a store of the test's own.
std::optional<QString> Stored(const QString& key) {
  PasswordStore store;
  std::optional<QString> found;
  bool done = false;
  store.Read(key, [&](const std::optional<QString>& p, const QString&) {
    found = p;
    done = true;
  });
  if (!QTest::qWaitFor([&] { return done; }, kWaitMs)) return std::nullopt;
  return found;
}

bool Store(const QString& key, const QString& password) {
  PasswordStore store;
  QString error = QStringLiteral("no answer");
  store.Store(key, password, [&](const QString& e) { error = e; });
  return QTest::qWaitFor([&] { return error.isEmpty(); }, kWaitMs);
}

bool ForgetAll() {
  PasswordStore store;
  QStringList keys;
  bool listed = false;
  store.List([&](const QStringList& k, const QString& e) {
    keys = k;
    listed = e.isEmpty();
  });
  if (!QTest::qWaitFor([&] { return listed; }, kWaitMs)) return false;
  int forgotten = 0;
  for (const QString& key : keys) store.Forget(key, [&](bool, const QString&) { ++forgotten; });
  return QTest::qWaitFor([&] { return forgotten == keys.size(); }, kWaitMs);
}

// The status line once `note` went after what it showed before.
QString After(QString before, const QString& note) {
  while (before.endsWith(' ')) before.chop(1);
  return before + QStringLiteral(" – ") + note;
}

int ImeiQueries(PageFixture& f) {
  int n = 0;
  for (const SimLogEntry& e : f.Requests()) n += e.header.command == kCmdImei;
  return n;
}

}  // namespace

class TestPanelPasswords : public QObject {
  Q_OBJECT

  QLineEdit* Field(PageFixture& f) { return qobject_cast<QLineEdit*>(f.WindowCtl(kPasswordField)); }

  // The panel's IMEI, as a person asks for it on the basic page.
  QString AskImei(PageFixture& f) {
    f.Click(CBrentaDlg::kBasicPage, kImeiButton);
    return f.Text(CBrentaDlg::kBasicPage, kImeiEdit);
  }

 private slots:
  void initTestCase() {
    g_keyring = new keyring::TestKeyring(TestHome());
    QString why;
    QVERIFY2(g_keyring->Start(&why), qPrintable(why));
    g_keyring->UseHere();
  }
  void init() { QVERIFY(ForgetAll()); }

  void knownPanelIsStoredOnce() {
    PageFixture f;
    QVERIFY(f.WaitFound());
    const QString imei = AskImei(f);
    QVERIFY(PasswordStore::IsImei(imei));
    PanelPasswords& passwords = f.dlg->passwords();
    QSignalSpy settled(&passwords, &PanelPasswords::settled);
    const QString before = f.Status();
    passwords.PanelKnown(imei);
    QVERIFY(settled.wait(kWaitMs));
    QCOMPARE(f.Status(), After(before, Str(372).arg(imei)));
    QVERIFY(Stored(imei) == FactoryPanelPassword());

    // Known again with the same password: nothing more to say.
    f.dlg->SetStatusText(QStringLiteral("-"));
    passwords.PanelKnown(imei);
    QVERIFY(settled.wait(kWaitMs));
    QCOMPARE(f.Status(), QStringLiteral("-"));
  }

  void refusedPanelTakesStoredPassword() {
    PageFixture f;
    QVERIFY(f.WaitFound());
    const QString imei = AskImei(f);
    QVERIFY(Store(imei, kChanged));
    f.sim->SetPassword(kChanged);  // changed on the panel
    f.ClearRequests();
    AskImei(f);  // refused: the field holds the factory password

    PanelPasswords& passwords = f.dlg->passwords();
    QSignalSpy settled(&passwords, &PanelPasswords::settled);
    std::optional<PasswordRetry> outcome;
    const QString before = f.Status();
    passwords.PanelRefused([&f](const QString& p) { return AskOn(f.dlg->link(), p); },
                           [&](const PasswordRetry& r) { outcome = r; });
    QVERIFY(settled.wait(kWaitMs));
    QVERIFY(outcome && outcome->password == kChanged);
    QCOMPARE(outcome->imei, imei);
    QCOMPARE(outcome->queries, 1);
    QVERIFY(Field(f)->text() == kChanged);
    QCOMPARE(f.Status(), After(before, Str(374).arg(imei)));
    QCOMPARE(ImeiQueries(f), 2);  // the page's, refused, and the one with the stored password

    // The pages read with it.
    f.Click(CBrentaDlg::kOutputsPage, kOutputsRead);
    QCOMPARE(f.Status(), Str(5));  // "data načtena "
  }

  void rememberOffStoresNothing() {
    PageFixture f;
    QVERIFY(f.WaitFound());
    const QString imei = AskImei(f);
    QVERIFY(f.Tick(CBrentaDlg::kBasicPage, kRemember, false));
    QVERIFY(!RememberPasswords());
    PanelPasswords& passwords = f.dlg->passwords();
    QSignalSpy settled(&passwords, &PanelPasswords::settled);
    passwords.PanelKnown(imei);
    QVERIFY(settled.wait(kWaitMs));
    QVERIFY(!Stored(imei));
    QVERIFY(f.Status() != Str(372).arg(imei));
    QVERIFY(f.Tick(CBrentaDlg::kBasicPage, kRemember, true));
    QVERIFY(RememberPasswords());
  }

  void earlierSettingMovesIntoKeyring() {
    QSettings(QSettings::IniFormat, QSettings::UserScope, "brenta", "brenta").setValue("panel/password", kEarlier);
    {
      PageFixture f;
      QVERIFY(Field(f)->text() == kEarlier);
      QVERIFY(QTest::qWaitFor([] { return !EarlierPanelPassword(); }, kWaitMs));
      QVERIFY(Stored(PasswordStore::EarlierDefaultKey()) == kEarlier);
    }
    PageFixture f;
    QVERIFY(Field(f)->text() == FactoryPanelPassword());
  }

  // Last: the Secret Service goes away for the rest of the run.
  void noSecretService() {
    PageFixture f;
    QVERIFY(f.WaitFound());
    const QString imei = AskImei(f);
    g_keyring->StopKeyring();

    f.sim->SetPassword(kChanged);
    QVERIFY(PersonType(Field(f), kChanged));
    PanelPasswords& passwords = f.dlg->passwords();
    QSignalSpy settled(&passwords, &PanelPasswords::settled);
    const QString before = f.Status();
    passwords.PanelKnown(imei);
    QVERIFY(settled.wait(kWaitMs));
    // "hesla nelze zapamatovat" after what the line said, without the keyring's reason.
    QCOMPARE(f.Status(), After(before, Str(870)));
    // Said once.
    f.dlg->SetStatusText(QStringLiteral("-"));
    passwords.PanelKnown(imei);
    QVERIFY(settled.wait(kWaitMs));
    QCOMPARE(f.Status(), QStringLiteral("-"));

    // Kept for this run: a refused factory password finds it again.
    QVERIFY(PersonType(Field(f), FactoryPanelPassword()));
    std::optional<PasswordRetry> outcome;
    passwords.PanelRefused([&f](const QString& p) { return AskOn(f.dlg->link(), p); },
                           [&](const PasswordRetry& r) { outcome = r; });
    QVERIFY(QTest::qWaitFor([&] { return outcome.has_value(); }, kWaitMs));
    QVERIFY(outcome->password == kChanged);
    QVERIFY(Field(f)->text() == kChanged);
  }

  void cleanupTestCase() {
    for (const QString& secret : kSecrets) {
      const QStringList holding = keyring::FilesHolding(TestHome(), secret.toLatin1());
      QVERIFY2(holding.isEmpty(), qPrintable(QStringLiteral("a password stands in ") + holding.join(' ')));
    }
  }
};

QTEST_MAIN(TestPanelPasswords)
#include "tst_panelpasswords.moc"
