// A site visit to a panel whose password was changed on the panel itself,
// with the password in a real keyring (a gnome-keyring-daemon on a D-Bus
// session bus of the test's own): "načti celou ústřednu" is refused with the
// field's factory password, finds the stored one, reads the whole panel with
// it and leaves it in the field; the book, the journal and the settings hold
// no password. Comparisons of passwords say only whether they match.
#include <QDirIterator>
#include <QtTest>

#include "keyring.h"
#include "pagefaults.h"
#include "panel/passwordstore.h"

using namespace pagetest;

namespace {

constexpr int kReadWhole = 1780, kPasswordField = 1004;
constexpr int kOutputsRead = 1155, kOutputsWrite = 1156, kOutputName2 = 1148;
constexpr int kWaitMs = 30000;
const QString kImei = QStringLiteral("356938035643809");
const QString kChanged = QStringLiteral("Qx7w");

keyring::TestKeyring* g_keyring = nullptr;  // ends with the process

bool Store(const QString& key, const QString& password) {
  PasswordStore store;
  QString error = QStringLiteral("no answer");
  store.Store(key, password, [&](const QString& e) { error = e; });
  return QTest::qWaitFor([&] { return error.isEmpty(); }, kWaitMs);
}

// Files below `folder` that hold `secret` (as it would stand in a text file).
QStringList FilesHolding(const QString& folder, const QString& secret) {
  QStringList found;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (f.open(QIODevice::ReadOnly) && f.readAll().contains(secret.toUtf8())) found << f.fileName();
  }
  return found;
}

}  // namespace

class TestKeyringVisit : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    g_keyring = new keyring::TestKeyring(TestHome());
    QString why;
    QVERIFY2(g_keyring->Start(&why), qPrintable(why));
    g_keyring->UseHere();
  }

  void changedPasswordFromTheKeyring() {
    const QString book = TestHome() + QStringLiteral("/book");
    qputenv("BRENTA_BOOK", book.toLocal8Bit());
    QVERIFY(Store(kImei, kChanged));
    PageFixture f;
    f.knowPanel = false;
    QVERIFY(f.WaitFound());
    f.sim->SetPassword(kChanged);
    QVERIFY(PersonClick(f.WindowCtl(kReadWhole)));
    QCOMPARE(f.Status().left(16), QStringLiteral("ústředna načtena"));
    auto* field = qobject_cast<QLineEdit*>(f.WindowCtl(kPasswordField));
    QVERIFY2(field->text() == kChanged, "the field does not hold the stored password");
    // A write with it is journalled, and the journal holds no password.
    QVERIFY(f.Click(CBrentaDlg::kOutputsPage, kOutputsRead));
    QVERIFY(f.SetText(CBrentaDlg::kOutputsPage, kOutputName2, QStringLiteral("siréna")));
    QVERIFY(f.Click(CBrentaDlg::kOutputsPage, kOutputsWrite));
    QCOMPARE(f.Status(), kSaved);
    f.dlg.reset();
    QVERIFY2(FilesHolding(TestHome(), kChanged).isEmpty(), "a file holds the password");
  }
};

QTEST_MAIN(TestKeyringVisit)
#include "tst_keyring_visit.moc"
