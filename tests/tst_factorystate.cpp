// The factory state (panel/factorystate.h) is what a new window's pages
// hold: the pages store exactly it, in either language, before and after
// every page has been shown.
#include <QtTest>

#include "app/settingsfile.h"
#include "pagefixture.h"
#include "panel/cfglayout.h"
#include "panel/factorystate.h"

class FactoryStateTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { SetCurrentLanguage(TextLanguage::kCzech); }

  void newWindowStoresIt_data() {
    QTest::addColumn<bool>("english");
    QTest::newRow("cs") << false;
    QTest::newRow("en") << true;
  }
  void newWindowStoresIt() {
    QFETCH(bool, english);
    const TextLanguage language = english ? TextLanguage::kEnglish : TextLanguage::kCzech;
    SetCurrentLanguage(language);
    PageFixture f({}, /*withPanel=*/false);
    const QByteArray factory = FactoryState(language);
    QCOMPARE(factory.size(), kCfgFileSize);
    const QByteArray stored = CfgOfShownPages(*f.dlg);
    for (const CfgSlice& s : kCfgSlices)
      QVERIFY2(stored.mid(s.fileOffset, s.size) == factory.mid(s.fileOffset, s.size), s.name);
    // Showing every page in turn, as a save does, stores the same.
    QVERIFY(CfgFromPages(*f.dlg) == factory);
    // The two languages' states differ only in the default names.
    QVERIFY(FactoryState(OtherLanguage(language)) != factory);
  }
};

QTEST_MAIN(FactoryStateTest)
#include "tst_factorystate.moc"
