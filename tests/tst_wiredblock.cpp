// One row of a wired input module between its 2410-byte block and the texts
// and indices the row's controls show; the defaults of the whole image.
#include <QTest>

#include "blockbytes.h"
#include "panel/wiredblock.h"

using namespace blocktest;
using wired::Row;
using wired::TextMode;

namespace {

Row SampleRow() {
  Row r;
  r.text = QString::fromUtf8("chodba přízemí");
  r.pco = "PCO-A";
  r.pulse = "15";
  r.delay = "30";
  r.mode = 6;
  r.subsystem = 64;
  r.flags = {true, false, true, false, true};
  return r;
}

}  // namespace

Q_DECLARE_METATYPE(TextMode)

class WiredBlockTest : public QObject {
  Q_OBJECT

 private slots:
  void storeText_data();
  void storeText();
  void storeNumber_data();
  void storeNumber();
  void comboIndex_data();
  void comboIndex();
  void maskBits_data();
  void maskBits();
  void textModeKeepsOtherText_data();
  void textModeKeepsOtherText();
  void roundTripEveryRow();
  void defaults_data();
  void defaults();
  void moduleAddress_data();
  void moduleAddress();
};

void WiredBlockTest::storeText_data() {
  QTest::addColumn<bool>("pco");  // PCO text slot (16) or message text slot (64)
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("after");
  QTest::addColumn<QString>("shown");

  const QString seventy(70, QLatin1Char('a'));
  QTest::newRow("name of 70 cut to 63") << false << Padded("", 64, 'x') << seventy
                                        << Padded(QByteArray(63, 'a'), 64) << QString(63, QLatin1Char('a'));
  QTest::newRow("name of exactly 63") << false << Padded("", 64, 'x') << QString(63, QLatin1Char('b'))
                                      << Padded(QByteArray(63, 'b'), 64) << QString(63, QLatin1Char('b'));
  QTest::newRow("PCO of 20 cut to 15") << true << Padded("", 16, 'x') << QString(20, QLatin1Char('p'))
                                       << Padded(QByteArray(15, 'p'), 16) << QString(15, QLatin1Char('p'));
  QTest::newRow("PCO of exactly 15") << true << Padded("", 16, 'x') << QString(15, QLatin1Char('q'))
                                     << Padded(QByteArray(15, 'q'), 16) << QString(15, QLatin1Char('q'));
  QTest::newRow("short name keeps the bytes after its zero")
      << false << Padded("zona 12", 64, 'y') << "ab" << QByteArray("ab\0a 12", 7) + QByteArray(57, 'y') << "ab";
  QTest::newRow("Czech letters through Windows-1250")
      << false << Padded("", 64) << QString::fromUtf8("čidlo Ž á") << Padded("\xE8" "idlo \x8E \xE1", 64)
      << QString::fromUtf8("čidlo Ž á");
  QTest::newRow("character outside the code page") << true << Padded("", 16) << QString::fromUtf8("a€b日")
                                                   << Padded("a\x80" "b?", 16) << QString::fromUtf8("a€b?");
}

void WiredBlockTest::storeText() {
  QFETCH(bool, pco);
  QFETCH(QByteArray, before);
  QFETCH(QString, typed);
  QFETCH(QByteArray, after);
  QFETCH(QString, shown);

  for (int i : {0, 7, 15}) {
    Block block(wired::kModuleSize, 0);
    const int at = pco ? wired::kPcoOffset + wired::kPcoSize * i : wired::kNameOffset + wired::kTextSize * i;
    std::copy(before.begin(), before.end(), block.begin() + at);
    Row row = wired::LoadRow(block.data(), i, TextMode::Alarm);
    (pco ? row.pco : row.text) = typed;
    wired::StoreRow(block.data(), i, TextMode::Alarm, row);
    QCOMPARE(Bytes(block, at, after.size()).toHex(' '), after.toHex(' '));
    const Row back = wired::LoadRow(block.data(), i, TextMode::Alarm);
    QCOMPARE(pco ? back.pco : back.text, shown);
  }
}

void WiredBlockTest::storeNumber_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("stored");

  QTest::newRow("plain") << "25" << 25;
  QTest::newRow("70000 keeps the low 16 bits") << "70000" << 4464;
  QTest::newRow("-1") << "-1" << 65535;
  QTest::newRow("empty") << "" << 0;
  QTest::newRow("not a number") << "abc" << 0;
  QTest::newRow("leading blanks, trailing junk") << "  12x" << 12;
  QTest::newRow("outside 32 bits") << "2147483648" << 0;
}

void WiredBlockTest::storeNumber() {
  QFETCH(QString, typed);
  QFETCH(int, stored);

  Block block(wired::kModuleSize, 0xEE);
  Row row = SampleRow();
  row.pulse = typed;
  row.delay = typed;
  wired::StoreRow(block.data(), 9, TextMode::Alarm, row);
  QCOMPARE(U16At(block, wired::kPulseOffset + 18), stored);
  QCOMPARE(U16At(block, wired::kDelayOffset + 18), stored);
  QCOMPARE(U16At(block, wired::kPulseOffset + 16), 0xEEEE);  // the neighbours stay
  QCOMPARE(U16At(block, wired::kDelayOffset + 20), 0xEEEE);
  const Row back = wired::LoadRow(block.data(), 9, TextMode::Alarm);
  QCOMPARE(back.pulse, QString::number(stored));
  QCOMPARE(back.delay, QString::number(stored));
}

void WiredBlockTest::comboIndex_data() {
  QTest::addColumn<int>("byte");       // mode and subsystem bytes in the block
  QTest::addColumn<int>("mode");       // item the mode combo box shows
  QTest::addColumn<int>("subsystem");  // item the subsystem combo box shows
  QTest::addColumn<int>("modeBack");   // bytes after storing what is shown
  QTest::addColumn<int>("subsystemBack");

  QTest::newRow("0") << 0 << 0 << 0 << 0 << 0;
  QTest::newRow("6: last mode") << 6 << 6 << 6 << 6 << 6;
  QTest::newRow("7: no mode item, stored back as 255") << 7 << -1 << 7 << 255 << 7;
  QTest::newRow("9 from the panel") << 9 << -1 << 9 << 255 << 9;
  QTest::newRow("64: all subsystems") << 64 << -1 << 64 << 255 << 64;
  QTest::newRow("65: no subsystem item") << 65 << -1 << -1 << 255 << 255;
  QTest::newRow("255") << 255 << -1 << -1 << 255 << 255;
}

void WiredBlockTest::comboIndex() {
  QFETCH(int, byte);
  QFETCH(int, mode);
  QFETCH(int, subsystem);
  QFETCH(int, modeBack);
  QFETCH(int, subsystemBack);

  Block block(wired::kModuleSize, 0);
  block[wired::kModeOffset + 4] = uint8_t(byte);
  block[wired::kSubsystemOffset + 4] = uint8_t(byte);
  const Row row = wired::LoadRow(block.data(), 4, TextMode::Alarm);
  QCOMPARE(row.mode, mode);
  QCOMPARE(row.subsystem, subsystem);
  wired::StoreRow(block.data(), 4, TextMode::Alarm, row);
  QCOMPARE(int(block[wired::kModeOffset + 4]), modeBack);
  QCOMPARE(int(block[wired::kSubsystemOffset + 4]), subsystemBack);
  QCOMPARE(int(block[wired::kModeOffset + 3]), 0);
  QCOMPARE(int(block[wired::kSubsystemOffset + 5]), 0);
}

void WiredBlockTest::maskBits_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("before");
  QTest::addColumn<bool>("checked");
  QTest::addColumn<int>("after");

  QTest::newRow("set row 0") << 0 << 0x0000 << true << 0x0001;
  QTest::newRow("clear row 3, others stay") << 3 << 0xFFFF << false << 0xFFF7;
  QTest::newRow("set row 15") << 15 << 0x0100 << true << 0x8100;
  QTest::newRow("clear row 15") << 15 << 0x8001 << false << 0x0001;
}

void WiredBlockTest::maskBits() {
  QFETCH(int, row);
  QFETCH(int, before);
  QFETCH(bool, checked);
  QFETCH(int, after);

  for (int f = 0; f < wired::kMaskCount; ++f) {
    Block block(wired::kModuleSize, 0);
    for (int g = 0; g < wired::kMaskCount; ++g) {
      block[wired::kMaskOffset + 2 * g] = uint8_t(before);
      block[wired::kMaskOffset + 2 * g + 1] = uint8_t(before >> 8);
    }
    Row r = wired::LoadRow(block.data(), row, TextMode::Alarm);
    QCOMPARE(r.flags[f], bool((before >> row) & 1));
    r.flags[f] = checked;
    wired::StoreRow(block.data(), row, TextMode::Alarm, r);
    for (int g = 0; g < wired::kMaskCount; ++g)
      QCOMPARE(U16At(block, wired::kMaskOffset + 2 * g), g == f ? after : before);
  }
}

void WiredBlockTest::textModeKeepsOtherText_data() {
  QTest::addColumn<TextMode>("mode");
  QTest::newRow("alarm texts") << TextMode::Alarm;
  QTest::newRow("return-to-rest texts") << TextMode::Rest;
}

void WiredBlockTest::textModeKeepsOtherText() {
  QFETCH(TextMode, mode);

  Block block(wired::kModuleSize * wired::kModules, 0);  // defaults cover every module
  wired::WriteDefaults(block.data(), "zona ", " - navrat ke klidu ");
  Row row = wired::LoadRow(block.data(), 2, mode);
  QCOMPARE(row.text, mode == TextMode::Alarm ? QString("zona 2") : QString("zona 2 - navrat ke klidu "));
  row.text = "nove";
  wired::StoreRow(block.data(), 2, mode, row);
  const TextMode other = mode == TextMode::Alarm ? TextMode::Rest : TextMode::Alarm;
  QCOMPARE(wired::LoadRow(block.data(), 2, mode).text, QString("nove"));
  QCOMPARE(wired::LoadRow(block.data(), 2, other).text,
           other == TextMode::Alarm ? QString("zona 2") : QString("zona 2 - navrat ke klidu "));
}

void WiredBlockTest::roundTripEveryRow() {
  Block block(wired::kModuleSize, 0);
  for (int i = 0; i < wired::kRows; ++i) {
    Row r = SampleRow();
    r.text += QString::number(i);
    r.pulse = QString::number(1000 * i + 7);
    r.mode = i % wired::kModeItems;
    r.subsystem = 4 * i;
    r.flags = {i % 2 == 0, i % 3 == 0, i % 5 == 0, i > 7, i == 15};
    wired::StoreRow(block.data(), i, TextMode::Rest, r);
  }
  for (int i = 0; i < wired::kRows; ++i) {
    const Row r = wired::LoadRow(block.data(), i, TextMode::Rest);
    QCOMPARE(r.text, SampleRow().text + QString::number(i));
    QCOMPARE(r.pco, SampleRow().pco);
    QCOMPARE(r.pulse, QString::number(1000 * i + 7));
    QCOMPARE(r.delay, QString("30"));
    QCOMPARE(r.mode, i % wired::kModeItems);
    QCOMPARE(r.subsystem, 4 * i);
    QCOMPARE(r.flags, (std::array<bool, 5>{i % 2 == 0, i % 3 == 0, i % 5 == 0, i > 7, i == 15}));
    QCOMPARE(wired::LoadRow(block.data(), i, TextMode::Alarm).text, QString());
  }
}

void WiredBlockTest::defaults_data() {
  QTest::addColumn<int>("module");
  QTest::addColumn<int>("input");
  QTest::addColumn<QString>("name");

  QTest::newRow("module 0 input 0") << 0 << 0 << "zona 0";
  QTest::newRow("module 0 input 3") << 0 << 3 << "zona 3";
  QTest::newRow("module 2 input 15") << 2 << 15 << "zona 215";
  QTest::newRow("module 3 input 0") << 3 << 0 << "zona 300";
  QTest::newRow("module 16 input 15") << 16 << 15 << "zona 1615";
}

void WiredBlockTest::defaults() {
  QFETCH(int, module);
  QFETCH(int, input);
  QFETCH(QString, name);

  Block image(wired::kModuleSize * wired::kModules, 0);
  wired::WriteDefaults(image.data(), "zona ", " - navrat ke klidu ");
  const uint8_t* m = image.data() + wired::kModuleSize * module;
  const Row alarm = wired::LoadRow(m, input, TextMode::Alarm);
  QCOMPARE(alarm.text, name);
  QCOMPARE(alarm.pco, QString("x"));
  QCOMPARE(alarm.pulse, QString("0"));
  QCOMPARE(alarm.delay, QString("0"));
  QCOMPARE(alarm.mode, 0);
  QCOMPARE(alarm.subsystem, 0);
  QCOMPARE(alarm.flags, (std::array<bool, 5>{}));
  QCOMPARE(wired::LoadRow(m, input, TextMode::Rest).text, name + " - navrat ke klidu ");
  // The rest of the slots is zero.
  const int at = wired::kNameOffset + wired::kTextSize * input;
  QCOMPARE(Bytes(image, wired::kModuleSize * module + at, 64), Padded(name.toLatin1(), 64));
  for (int i = wired::kPulseOffset; i < wired::kPcoOffset; ++i) QCOMPARE(int(m[i]), 0);
}

void WiredBlockTest::moduleAddress_data() {
  QTest::addColumn<int>("module");
  QTest::addColumn<uint>("address");
  QTest::newRow("0") << 0 << 0x1000u;
  QTest::newRow("1") << 1 << 0x196Au;
  QTest::newRow("16") << 16 << 0xA6A0u;
}

void WiredBlockTest::moduleAddress() {
  QFETCH(int, module);
  QFETCH(uint, address);
  QCOMPARE(wired::ModuleAddress(module), address);
  QCOMPARE(wired::ModuleAddress(module) + wired::kModuleSize - 1, address + 2409);
}

QTEST_GUILESS_MAIN(WiredBlockTest)
#include "tst_wiredblock.moc"
