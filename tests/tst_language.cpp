// The language brenta speaks: which one a system gets, the counts in each,
// Qt's own texts, and the window's "jazyk" choice.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "app/uilanguage.h"
#include "link/settings.h"
#include "pagefixture.h"
#include "panel/language.h"
#include "panel/paneltext.h"

Q_DECLARE_METATYPE(TextLanguage)

namespace {
constexpr int kLanguageBox = 1792;

// The variables the language is read from, put back as they were.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (const char* v : kVariables) saved_.append(qgetenv(v));
  }
  ~LocaleEnvironment() {
    for (int i = 0; i < 3; ++i)
      if (saved_[i].isNull()) qunsetenv(kVariables[i]); else qputenv(kVariables[i], saved_[i]);
  }
  void Set(const QStringList& values) {
    for (int i = 0; i < 3; ++i)
      if (values[i].isNull()) qunsetenv(kVariables[i]); else qputenv(kVariables[i], values[i].toUtf8());
  }
  static constexpr const char* kVariables[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

 private:
  QList<QByteArray> saved_;
};
}  // namespace

class TestLanguage : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    SetCurrentLanguage(TextLanguage::kCzech);
    InstallQtTranslation(TextLanguage::kCzech);
  }

  void systemLanguage_data() {
    QTest::addColumn<QStringList>("environment");  // LC_ALL, LC_MESSAGES, LANG; null: unset
    QTest::addColumn<TextLanguage>("language");
    const QString unset;
    const auto cs = TextLanguage::kCzech, en = TextLanguage::kEnglish;
    QTest::newRow("nothing set") << QStringList{unset, unset, unset} << cs;
    QTest::newRow("Czech") << QStringList{unset, unset, "cs_CZ.UTF-8"} << cs;
    QTest::newRow("Czech, short") << QStringList{unset, unset, "cs"} << cs;
    QTest::newRow("C") << QStringList{unset, unset, "C"} << cs;
    QTest::newRow("C.UTF-8") << QStringList{unset, unset, "C.UTF-8"} << cs;
    QTest::newRow("POSIX") << QStringList{"POSIX", unset, unset} << cs;
    QTest::newRow("English") << QStringList{unset, unset, "en_US.UTF-8"} << en;
    QTest::newRow("British") << QStringList{unset, unset, "en_GB"} << en;
    QTest::newRow("German falls back to English") << QStringList{unset, unset, "de_DE.UTF-8"} << en;
    QTest::newRow("Slovak falls back to English") << QStringList{unset, unset, "sk_SK.UTF-8"} << en;
    QTest::newRow("Czech with a modifier") << QStringList{unset, unset, "cs_CZ.UTF-8@euro"} << cs;
    QTest::newRow("LC_ALL before LANG") << QStringList{"en_US.UTF-8", unset, "cs_CZ.UTF-8"} << en;
    QTest::newRow("LC_MESSAGES before LANG") << QStringList{unset, "cs_CZ.UTF-8", "en_US.UTF-8"} << cs;
    QTest::newRow("empty LC_ALL is not set") << QStringList{"", unset, "en_US.UTF-8"} << en;
  }

  void systemLanguage() {
    QFETCH(QStringList, environment);
    QFETCH(TextLanguage, language);
    LocaleEnvironment env;
    env.Set(environment);
    QCOMPARE(SystemLanguage(), language);
  }

  // 1 pole, 2–4 pole, 0 and 5 on polí (22 too); blocks and differences
  // have three forms, English two.
  void counts_data() {
    QTest::addColumn<TextLanguage>("language");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("differences");
    const auto cs = TextLanguage::kCzech, en = TextLanguage::kEnglish;
    QTest::newRow("cs 0") << cs << 0 << "0 polí" << "0 rozdílů";
    QTest::newRow("cs 1") << cs << 1 << "1 pole" << "1 rozdíl";
    QTest::newRow("cs 2") << cs << 2 << "2 pole" << "2 rozdíly";
    QTest::newRow("cs 4") << cs << 4 << "4 pole" << "4 rozdíly";
    QTest::newRow("cs 5") << cs << 5 << "5 polí" << "5 rozdílů";
    QTest::newRow("cs 22") << cs << 22 << "22 polí" << "22 rozdílů";
    QTest::newRow("en 0") << en << 0 << "0 fields" << "0 differences";
    QTest::newRow("en 1") << en << 1 << "1 field" << "1 difference";
    QTest::newRow("en 3") << en << 3 << "3 fields" << "3 differences";
  }

  void counts() {
    QFETCH(TextLanguage, language);
    QFETCH(int, n);
    QFETCH(QString, fields);
    QFETCH(QString, differences);
    SetCurrentLanguage(language);
    QCOMPARE(PanelCount(n, 310, 311, 312), fields);
    QCOMPARE(PanelCount(n, 348, 349, 294), differences);
  }

  // The buttons of a question box and a file dialog's labels come in the
  // program's language.
  void qtTexts_data() {
    QTest::addColumn<TextLanguage>("language");
    QTest::addColumn<QStringList>("buttons");  // Yes, No, Cancel
    QTest::newRow("Czech") << TextLanguage::kCzech << QStringList{"&Ano", "&Ne", "Zrušit"};
    QTest::newRow("English") << TextLanguage::kEnglish << QStringList{"&Yes", "&No", "Cancel"};
  }

  void qtTexts() {
    QFETCH(TextLanguage, language);
    QFETCH(QStringList, buttons);
    InstallQtTranslation(language);
    QMessageBox box(QMessageBox::Question, QStringLiteral("brenta"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(QStringList({box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                          box.button(QMessageBox::Cancel)->text()}),
             buttons);
  }

  // "jazyk": the choice is kept and the next start speaks it; "podle
  // systému" forgets it.
  void languageChoice() {
    PageFixture f({}, /*withPanel=*/false);
    auto* box = qobject_cast<QComboBox*>(f.WindowCtl(kLanguageBox));
    QVERIFY(box);
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(1), QStringLiteral("čeština"));
    QCOMPARE(box->itemText(2), QStringLiteral("English"));
    LocaleEnvironment env;
    env.Set({QString(), QString(), QStringLiteral("cs_CZ.UTF-8")});

    QVERIFY(PersonChoose(box, 2));
    QCOMPARE(LanguageChoice(), QStringLiteral("en"));
    QCOMPARE(StartLanguage(), TextLanguage::kEnglish);
    QCOMPARE(f.Status(), QStringLiteral("jazyk se změní při příštím spuštění"));

    QVERIFY(PersonChoose(box, 0));
    QCOMPARE(LanguageChoice(), QString());
    QCOMPARE(StartLanguage(), TextLanguage::kCzech);
    env.Set({QString(), QString(), QStringLiteral("en_US.UTF-8")});
    QCOMPARE(StartLanguage(), TextLanguage::kEnglish);
  }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
