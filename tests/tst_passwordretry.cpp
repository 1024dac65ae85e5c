// The rule that finds a panel's password among the stored ones after the
// panel refused the field's: which passwords are asked, in which order, how
// many queries at most, and where the trial stops.
#include <QtTest>

#include "panel/passwordretry.h"

namespace {

// A panel that takes one password (by the bytes it sees) and counts what it
// is asked; "silent" makes it stop answering.
struct Panel {
  QString password;
  bool silent = false;
  QStringList asked;

  ImeiReply Ask(const QString& p) {
    asked << p;
    if (silent) return {};
    if (p.left(4) == password.left(4)) return {ImeiReply::kAccepted, QStringLiteral("356938035643809")};
    return {ImeiReply::kRefused, {}};
  }
};

}  // namespace

class PasswordRetryTest : public QObject {
  Q_OBJECT
 private slots:
  void retry_data();
  void retry();
};

void PasswordRetryTest::retry_data() {
  QTest::addColumn<QString>("panelPassword");
  QTest::addColumn<bool>("silent");
  QTest::addColumn<QStringList>("stored");
  QTest::addColumn<QStringList>("asked");     // in order
  QTest::addColumn<QString>("taken");         // empty: none
  QTest::addColumn<bool>("lineFailed");

  // The field held "7590" and the panel refused it.
  QTest::newRow("nothing stored: no query") << "4821" << false << QStringList{} << QStringList{} << "" << false;
  QTest::newRow("the one stored is taken") << "4821" << false << QStringList{"4821"} << QStringList{"4821"} << "4821"
                                          << false;
  QTest::newRow("first taken wins, later ones are not asked")
      << "4821" << false << QStringList{"1111", "4821", "2222"} << QStringList{"1111", "4821"} << "4821" << false;
  QTest::newRow("none taken: one query per stored password")
      << "4821" << false << QStringList{"1111", "2222", "3333"} << QStringList{"1111", "2222", "3333"} << "" << false;
  QTest::newRow("the refused password is not asked again")
      << "4821" << false << QStringList{"7590", "4821"} << QStringList{"4821"} << "4821" << false;
  QTest::newRow("the same password stored twice is asked once")
      << "9999" << false << QStringList{"1111", "1111", "2222"} << QStringList{"1111", "2222"} << "" << false;
  // The panel sees the low byte of the first four characters only.
  QTest::newRow("passwords the panel sees alike are asked once")
      << "9999" << false << QStringList{"12345", "1234", "123456"} << QStringList{"12345"} << "" << false;
  QTest::newRow("the refused one with more characters is not asked")
      << "9999" << false << QStringList{"75901"} << QStringList{} << "" << false;
  QTest::newRow("a silent line ends the trial")
      << "4821" << true << QStringList{"1111", "4821"} << QStringList{"1111"} << "" << true;
}

void PasswordRetryTest::retry() {
  QFETCH(QString, panelPassword);
  QFETCH(bool, silent);
  QFETCH(QStringList, stored);
  QFETCH(QStringList, asked);
  QFETCH(QString, taken);
  QFETCH(bool, lineFailed);

  Panel panel{panelPassword, silent, {}};
  const PasswordRetry r =
      RetryWithStoredPasswords(QStringLiteral("7590"), stored, [&panel](const QString& p) { return panel.Ask(p); });
  QCOMPARE(panel.asked, asked);
  QCOMPARE(r.queries, int(asked.size()));
  QVERIFY(r.queries <= stored.size());
  QCOMPARE(r.password.value_or(QString()), taken);
  QCOMPARE(r.imei, taken.isEmpty() ? QString() : QStringLiteral("356938035643809"));
  QCOMPARE(r.lineFailed, lineFailed);
}

QTEST_GUILESS_MAIN(PasswordRetryTest)
#include "tst_passwordretry.moc"
