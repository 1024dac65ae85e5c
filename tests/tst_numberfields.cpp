// Number edits: what a person can type into a field of 8, 16 or 32 bits,
// that the panel gets the number the screen showed (typed key by key, then a
// page's write or "ulož změny"), and each number edit's range and unit in
// its tooltip, in both languages, with the largest number a panel holds
// shown as it is.
#include <QtTest>

#include "app/uilanguage.h"
#include "pagefaults.h"
#include "pages/numberedit.h"
#include "panel/counterblock.h"
#include "panel/fieldvalue.h"
#include "panel/numbers.h"

using namespace pagetest;

namespace {

constexpr int kSaveChanges = 1772;  // "ulož změny" of the window

constexpr Field kU8Field{"n", 0, 0, 0, FieldKind::kU8, 1, 1, 1};
constexpr Field kU16Field{"n", 0, 0, 0, FieldKind::kU16, 2, 1, 2};

// The validator of an edit of `bits` bits: 8 and 16 as the fields of the
// tables, 32 as the counters' signed fields.
NumberRange RangeOf(int bits) {
  if (bits == 8) return *NumberRangeOf(kU8Field);
  if (bits == 16) return *NumberRangeOf(kU16Field);
  return counters::kFieldRange;
}

// What the byte rule stores for `text` in a field of `bits` bits, read back
// as the number it is.
qint64 Stored(int bits, const QString& text) {
  uint8_t bytes[counters::kSize] = {};
  if (bits == 8) {
    StoreFieldEditText(kU8Field, bytes, text);
    return bytes[0];
  }
  if (bits == 16) {
    StoreFieldEditText(kU16Field, bytes, text);
    return GetU16(bytes);
  }
  QString maxima[counters::kCount];
  maxima[0] = text;
  counters::StoreMaxima(bytes, maxima);
  return counters::FieldText(bytes, counters::kMaxima).toLongLong();
}

// The place of row `row` of field `field` in unit 0 of `block`, on the panel.
uint32_t PanelAddress(MemBlockId block, const char* field, int row) {
  const BlockFields& table = FieldsOf(block);
  return table.memory().address + uint32_t(table.OffsetOf(*FindField(block, field), 0, row));
}

// `bytes` little-endian bytes of `value`.
QByteArray LittleEndian(qint64 value, int bytes) {
  QByteArray b(bytes, '\0');
  for (int i = 0; i < bytes; ++i) b[i] = char(value >> (8 * i));
  return b;
}

}  // namespace

class TestNumberFields : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ApplyLanguage(); }
  void cleanup() { SetCurrentLanguage(TextLanguage::kCzech); }

  // A text the validator takes whole is stored as the number it shows; one
  // on its way to a number is stored as the number it shows once left
  // (fixup), and the byte rule reads both alike; the rest is refused.
  void validator_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");  // QValidator::State
    QTest::addColumn<QString>("left");  // what the edit shows once left
    QTest::addColumn<qint64>("stored");

    const int ok = QValidator::Acceptable, on = QValidator::Intermediate, no = QValidator::Invalid;
    QTest::newRow("8: 0") << 8 << "0" << ok << "0" << 0LL;
    QTest::newRow("8: largest") << 8 << "255" << ok << "255" << 255LL;
    QTest::newRow("8: one past") << 8 << "256" << no << "" << 0LL;
    QTest::newRow("16: 0") << 16 << "0" << ok << "0" << 0LL;
    QTest::newRow("16: largest") << 16 << "65535" << ok << "65535" << 65535LL;
    QTest::newRow("16: one past") << 16 << "65536" << no << "" << 0LL;
    QTest::newRow("16: 99999") << 16 << "99999" << no << "" << 0LL;
    QTest::newRow("16: leading zeros") << 16 << "0065535" << ok << "0065535" << 65535LL;
    QTest::newRow("16: empty") << 16 << "" << on << "0" << 0LL;
    QTest::newRow("16: blanks only") << 16 << "  " << on << "0" << 0LL;
    QTest::newRow("16: leading blanks") << 16 << "  12" << on << "12" << 12LL;
    QTest::newRow("16: leading tab") << 16 << "\t12" << on << "12" << 12LL;
    QTest::newRow("16: trailing blank") << 16 << "12 " << on << "12" << 12LL;
    QTest::newRow("16: blank inside") << 16 << "1 2" << no << "" << 0LL;
    QTest::newRow("16: minus") << 16 << "-1" << no << "" << 0LL;
    QTest::newRow("16: lone minus") << 16 << "-" << no << "" << 0LL;
    QTest::newRow("16: minus zero") << 16 << "-0" << no << "" << 0LL;
    QTest::newRow("16: plus") << 16 << "+5" << no << "" << 0LL;
    QTest::newRow("16: letters") << 16 << "abc" << no << "" << 0LL;
    QTest::newRow("16: letter after digits") << 16 << "12a" << no << "" << 0LL;
    QTest::newRow("16: hexadecimal") << 16 << "0x10" << no << "" << 0LL;
    QTest::newRow("16: other digits") << 16 << QString::fromUtf8("١٢") << no << "" << 0LL;
    QTest::newRow("32: 0") << 32 << "0" << ok << "0" << 0LL;
    QTest::newRow("32: largest") << 32 << "2147483647" << ok << "2147483647" << 2147483647LL;
    QTest::newRow("32: one past") << 32 << "2147483648" << no << "" << 0LL;
    QTest::newRow("32: smallest") << 32 << "-2147483648" << ok << "-2147483648" << -2147483648LL;
    QTest::newRow("32: one below") << 32 << "-2147483649" << no << "" << 0LL;
    QTest::newRow("32: many digits") << 32 << "99999999999" << no << "" << 0LL;
    QTest::newRow("32: leading zeros") << 32 << "000000000002147483647" << ok << "000000000002147483647"
                                       << 2147483647LL;
    QTest::newRow("32: minus one") << 32 << "-1" << ok << "-1" << -1LL;
    QTest::newRow("32: minus zero") << 32 << "-0" << ok << "-0" << 0LL;
    QTest::newRow("32: lone minus") << 32 << "-" << on << "0" << 0LL;
    QTest::newRow("32: blank and minus") << 32 << " -5" << on << "-5" << -5LL;
    QTest::newRow("32: two minus") << 32 << "--1" << no << "" << 0LL;
    QTest::newRow("32: minus blank digit") << 32 << "- 5" << no << "" << 0LL;
    QTest::newRow("32: empty") << 32 << "" << on << "0" << 0LL;
  }

  void validator() {
    QFETCH(int, bits);
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(QString, left);
    QFETCH(qint64, stored);

    const NumberValidator v(RangeOf(bits), nullptr);
    QString input = text;
    int pos = int(text.size());
    QCOMPARE(int(v.validate(input, pos)), state);
    QCOMPARE(input, text);
    if (state == QValidator::Invalid) return;
    QString fixed = text;
    if (state == QValidator::Intermediate) v.fixup(fixed);
    QCOMPARE(fixed, left);
    QCOMPARE(int(v.validate(fixed, pos)), int(QValidator::Acceptable));
    QCOMPARE(Stored(bits, text), stored);
    QCOMPARE(Stored(bits, fixed), stored);
  }

  // Whatever a panel or a file holds in a number field, its edit takes as
  // it is shown: the smallest and largest of every number field of every
  // block, and of the counters.
  void heldNumbersAccepted() {
    int fields = 0;
    for (int b = 0; b < kFieldBlockCount; ++b) {
      for (const Field& f : FieldsOf(MemBlockId(b)).fields) {
        const std::optional<NumberRange> range = NumberRangeOf(f);
        if (!range) continue;
        ++fields;
        for (uint8_t fill : {uint8_t(0x00), uint8_t(0xFF)}) {
          uint8_t bytes[8];
          std::fill(std::begin(bytes), std::end(bytes), fill);
          const QString shown = FieldEditText(f, bytes);
          QVERIFY2(CheckNumberText(*range, shown) == NumberTextState::kNumber,
                   qPrintable(QStringLiteral("%1 shows %2").arg(f.name, shown)));
          QCOMPARE(qint64(ReadDialogNumber(shown)), fill ? range->max : range->min);
        }
      }
    }
    QVERIFY(fields > 0);
    for (uint32_t value : {0x80000000u, 0xFFFFFFFFu, 0u, 0x7FFFFFFFu}) {
      uint8_t bytes[counters::kSize] = {};
      PutU32LE(bytes, value);
      QCOMPARE(CheckNumberText(counters::kFieldRange, counters::FieldText(bytes, 0)), NumberTextState::kNumber);
    }
  }

  // A person types into a number edit key by key and moves on; then the
  // page's write or "ulož změny" sends it. The panel holds 1234 there
  // before; the page has read it.
  void typedNumberReachesPanel_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("write");  // the page's write, or kSaveChanges
    QTest::addColumn<uint>("address");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // once the edit is left

    const int wired = CBrentaDlg::kWiredPage, wireless = CBrentaDlg::kWirelessPage;
    const uint wiredDelay3 = PanelAddress(kMemWired, "entryDelay", 3);
    const uint wiredPulse0 = PanelAddress(kMemWired, "pulse", 0);
    QTest::newRow("wired entry delay, 99999, page write")
        << wired << 1130 << 1049 + 3 << 1129 << wiredDelay3 << 2 << "99999" << "9999";
    QTest::newRow("wired entry delay, abc, ulož změny")
        << wired << 1130 << 1049 + 3 << kSaveChanges << wiredDelay3 << 2 << "abc" << "1234";
    QTest::newRow("wired entry delay, 65536, ulož změny")
        << wired << 1130 << 1049 + 3 << kSaveChanges << wiredDelay3 << 2 << "65536" << "6553";
    QTest::newRow("wired pulse, emptied, page write")
        << wired << 1130 << 1033 << 1129 << wiredPulse0 << 2 << "" << "0";
    QTest::newRow("wired pulse, -5, page write") << wired << 1130 << 1033 << 1129 << wiredPulse0 << 2 << "-5" << "5";
    QTest::newRow("wireless entry delay, 65535, page write")
        << wireless << 1458 << 1336 + 7 << 1457 << PanelAddress(kMemWireless, "entryDelay", 7) << 2 << "65535"
        << "65535";
    QTest::newRow("output on time, 7x, ulož změny")
        << int(CBrentaDlg::kOutputsPage) << 1155 << 1150 << kSaveChanges << PanelAddress(kMemOutputs, "onTime", 1)
        << 2 << "7x" << "7";
    QTest::newRow("ring length, leading blanks, page write")
        << int(CBrentaDlg::kNumbersPage) << 1533 << 1193 << 1532 << PanelAddress(kMemNumbers, "ringLength", 0) << 2
        << "  42" << "42";
    QTest::newRow("exit delay, 99999, ulož změny")
        << int(CBrentaDlg::kSubsystemsPage) << 1248 << 1216 + 2 << kSaveChanges
        << PanelAddress(kMemSubsystems, "exitDelay", 2) << 2 << "99999" << "9999";
    const int counters = CBrentaDlg::kCountersPage;
    const uint max4 = counters::kAddress + counters::kMaxima + 4 * 4;
    QTest::newRow("counter maximum, 11 digits")
        << counters << 1312 << 1292 + 4 << 1313 << max4 << 4 << "99999999999" << "999999999";
    QTest::newRow("counter maximum, below the smallest")
        << counters << 1312 << 1292 + 4 << 1313 << max4 << 4 << "-2147483649" << "-214748364";
    QTest::newRow("counter maximum, -1") << counters << 1312 << 1292 + 4 << 1313 << max4 << 4 << "-1" << "-1";
    QTest::newRow("counter maximum, lone minus") << counters << 1312 << 1292 + 4 << 1313 << max4 << 4 << "-" << "0";
    QTest::newRow("counter maximum, abc") << counters << 1312 << 1292 + 4 << 1313 << max4 << 4 << "abc" << "1234";
  }

  void typedNumberReachesPanel() {
    QFETCH(int, page);
    QFETCH(int, read);
    QFETCH(int, edit);
    QFETCH(int, write);
    QFETCH(uint, address);
    QFETCH(int, size);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    PageFixture f;
    QVERIFY(f.WaitFound());
    f.sim->SetMemory(address, LittleEndian(1234, size));
    QVERIFY(f.Click(page, read));
    QCOMPARE(f.Status(), kRead);
    QCOMPARE(f.Text(page, edit), QStringLiteral("1234"));

    const QString screen = f.TypeAndLeave(page, edit, typed);
    QCOMPARE(screen, shown);
    if (write == kSaveChanges)
      QVERIFY(PersonClick(f.WindowCtl(kSaveChanges)));
    else
      QVERIFY(f.Click(page, write));
    QCOMPARE(f.sim->memory(address, uint32_t(size)), LittleEndian(screen.toLongLong(), size));
  }

  // "ulož změny" by its key while an emptied edit keeps the focus: the edit
  // shows a grey 0 then, 0 goes, and the edit shows it.
  void emptiedEditSavedByKeys() {
    PageFixture f;
    QVERIFY(f.WaitFound());
    QVERIFY(QTest::qWaitForWindowActive(f.dlg.get()));
    const uint32_t address = PanelAddress(kMemWired, "pulse", 0);
    f.sim->SetMemory(address, LittleEndian(1234, 2));
    QVERIFY(f.Click(CBrentaDlg::kWiredPage, 1130));
    auto* pulse = f.Ctl<QLineEdit>(CBrentaDlg::kWiredPage, 1033);
    QVERIFY(PersonType(pulse, QString()));
    QCOMPARE(pulse->placeholderText(), QStringLiteral("0"));
    auto* save = qobject_cast<QAbstractButton*>(f.WindowCtl(kSaveChanges));
    QSignalSpy clicked(save, &QAbstractButton::clicked);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::mnemonic(save->text()));
    QTRY_COMPARE(clicked.count(), 1);
    QCOMPARE(f.sim->memory(address, 2), LittleEndian(0, 2));
    QVERIFY(pulse->hasFocus());
    QCOMPARE(pulse->text(), QStringLiteral("0"));
  }

  // Each number edit of the pages says its range and the unit of its label;
  // after a read of a panel whose every byte is 0xFF it shows the largest
  // number of its field (or -1 of a counter), which it takes as it is, and
  // refuses a letter typed after it.
  void numberEditsOfEveryPage_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("tip");

    struct Edit {
      const char* name;
      int page, read, edit;
      const char* held;
      const char* czech;
      const char* english;
    };
    const Edit edits[] = {
        {"wired pulse", CBrentaDlg::kWiredPage, 1130, 1033, "65535", "0 až 65535, jednotka 0.1 sec",
         "0 to 65535, unit 0.1 s"},
        {"wired entry delay", CBrentaDlg::kWiredPage, 1130, 1049 + 15, "65535", "0 až 65535, jednotka sec",
         "0 to 65535, unit sec"},
        {"wireless entry delay", CBrentaDlg::kWirelessPage, 1458, 1336 + 9, "65535", "0 až 65535, jednotka sec",
         "0 to 65535, unit sec"},
        {"output on time", CBrentaDlg::kOutputsPage, 1155, 1149, "65535", "0 až 65535", "0 to 65535"},
        {"ring length", CBrentaDlg::kNumbersPage, 1533, 1193, "65535", "0 až 65535, jednotka sec",
         "0 to 65535, unit sec"},
        {"exit delay", CBrentaDlg::kSubsystemsPage, 1248, 1216 + 1, "65535", "0 až 65535, jednotka sec",
         "0 to 65535, unit sec"},
        {"counter", CBrentaDlg::kCountersPage, 1312, 1261 + 15, "-1", "-2147483648 až 2147483647",
         "-2147483648 to 2147483647"},
        {"counter maximum", CBrentaDlg::kCountersPage, 1312, 1292, "-1", "-2147483648 až 2147483647",
         "-2147483648 to 2147483647"},
        {"sent sms", CBrentaDlg::kCountersPage, 1312, 1309, "-1", "-2147483648 až 2147483647",
         "-2147483648 to 2147483647"},
    };
    for (const Edit& e : edits) {
      QTest::addRow("%s, czech", e.name) << false << e.page << e.read << e.edit << e.held << e.czech;
      QTest::addRow("%s, english", e.name) << true << e.page << e.read << e.edit << e.held << e.english;
    }
  }

  void numberEditsOfEveryPage() {
    QFETCH(bool, english);
    QFETCH(int, page);
    QFETCH(int, read);
    QFETCH(int, edit);
    QFETCH(QString, held);
    QFETCH(QString, tip);

    SetCurrentLanguage(english ? TextLanguage::kEnglish : TextLanguage::kCzech);
    PageFixture f;
    QVERIFY(f.WaitFound());
    auto* e = f.Ctl<QLineEdit>(page, edit);
    QVERIFY(e);
    QCOMPARE(e->toolTip(), tip);
    f.sim->SetMemory(0, QByteArray(0x1D000 + counters::kSize, '\xFF'));
    QVERIFY(f.Click(page, read));
    QCOMPARE(e->text(), held);
    QVERIFY(e->hasAcceptableInput());
    QCOMPARE(e->toolTip(), tip);
    // The panel's counts are shown, never typed over.
    if (page == CBrentaDlg::kCountersPage && edit != 1292) {
      QVERIFY(e->isReadOnly());
      return;
    }
    // A letter after the number is refused.
    QVERIFY(PersonFocus(e));
    QTest::keyClick(e, Qt::Key_End);
    person::detail::TypeKeys(e, QStringLiteral("x"));
    QCOMPARE(e->text(), held);
  }
};

QTEST_MAIN(TestNumberFields)
#include "tst_numberfields.moc"
