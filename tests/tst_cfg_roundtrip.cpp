// Whole configurations end to end: *.cfg files saved and loaded through the
// main window's buttons, a loaded file written to a blank simulated panel by
// every page's own write and taken back with brenta-cli backup, and the
// selections and short files of a load.
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/settingsfile.h"
#include "panel/cfglayout.h"
#include "pagefixture.h"
#include "panel/keypadblock.h"
#include "panel/numbers.h"
#include "panel/numbersblock.h"
#include "panel/outputsblock.h"
#include "pages/rowpage.h"
#include "panel/subsystemblock.h"
#include "panel/text8.h"
#include "panel/wiredblock.h"
#include "panel/wirelessblock.h"

namespace {

// Panel password of these tests; never printed.
const QString kPassword = QStringLiteral("Rt4q");

const QString kLoaded = QStringLiteral("nastavení načteno");
const QString kDataSaved = QStringLiteral("data uložena");

constexpr int kPasswordEdit = 1004;
constexpr int kLoadButton = 1250;
constexpr int kSaveButton = 1254;
constexpr int kRunLimitMs = 120000;

constexpr int kWiredSelector = 1401;
constexpr int kWiredRestTexts = 1257;
constexpr int kWirelessSelector = 1438;
constexpr int kNumbersList = 1197;
constexpr int kNumberEntry = 1157;
constexpr int kNumberPut = 1190;
constexpr int kNumbersModule = 1003;
constexpr int kRingLength = 1193;
constexpr int kSubsystemSelector = 1401;
constexpr int kKeypadSelector = 1653;

constexpr uint32_t kMemorySize = 0x30000;

// The panel's activation states: the last 64 bytes of the subsystems block.
// A read returns them, a write never sends them.
constexpr int kActivationStatesAt = kCfgSlices[kCfgSubsystems].fileOffset + subsystems::kWriteSize;
constexpr int kActivationStates = subsystems::kBlockSize - subsystems::kWriteSize;

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The *.cfg file of a panel whose memory from address 0 is `memory`.
QByteArray FileOfMemory(const QByteArray& memory) {
  QByteArray file;
  for (const CfgSlice& s : kCfgSlices) file += memory.mid(int(s.panelAddress), s.size);
  return file;
}

// "" when `actual` equals `expected` outside [skipAt, skipAt + skipSize);
// otherwise where they first differ, by slice.
QString Difference(const QByteArray& actual, const QByteArray& expected, int skipAt = 0, int skipSize = 0) {
  if (actual.size() != expected.size())
    return QStringLiteral("size %1, expected %2").arg(actual.size()).arg(expected.size());
  for (int i = 0; i < actual.size(); ++i) {
    if (i >= skipAt && i < skipAt + skipSize) continue;
    if (actual[i] == expected[i]) continue;
    QString where = QStringLiteral("offset %1").arg(i);
    for (const CfgSlice& s : kCfgSlices)
      if (i >= s.fileOffset && i < s.fileOffset + s.size)
        where += QStringLiteral(" (%1 + %2)").arg(QLatin1String(s.name)).arg(i - s.fileOffset);
    return QStringLiteral("%1: 0x%2, expected 0x%3")
        .arg(where)
        .arg(uint8_t(actual[i]), 2, 16, QLatin1Char('0'))
        .arg(uint8_t(expected[i]), 2, 16, QLatin1Char('0'));
  }
  return {};
}

QByteArray ImagesNow() { return ComposeCfg(Images()); }

// Windows-1250 bytes from the blank on that stand for one character and
// come back as the same byte.
const QByteArray& TextBytes() {
  static const QByteArray bytes = [] {
    QByteArray out;
    for (int b = 0x20; b < 0x100; ++b) {
      const char c = char(b);
      QStringDecoder decoder("windows-1250");
      QStringEncoder encoder("windows-1250");
      const QString s = decoder.decode(QByteArrayView(&c, 1));
      if (s.size() == 1 && s[0] != QChar::ReplacementCharacter && QByteArray(encoder.encode(s)) == QByteArray(1, c))
        out += c;
    }
    return out;
  }();
  return bytes;
}

// Turns seeded random panel memory into a configuration whose every field
// that the pages take through their controls holds a value the controls show
// and store back unchanged: texts end with a zero inside their slot, combo
// box bytes have an item, flag bytes are 0 or 1, program times are HH:MM.
// Everything else (bytes behind a text's zero, reserved areas, parts the
// pages never move through their controls) stays random, so those bytes
// show that the pages carry them through untouched.
class PanelShaper {
 public:
  PanelShaper(QByteArray& memory, quint32 seed) : m_(memory), gen_(seed) {}

  void Text(uint32_t at, int slot) {
    const int length = int(gen_.bounded(slot));  // 0 .. slot - 1 characters
    const QByteArray& chars = TextBytes();
    for (int i = 0; i < length; ++i) m_[at + i] = chars[int(gen_.bounded(chars.size()))];
    m_[at + length] = '\0';
  }
  void Byte(uint32_t at, int below) { m_[at] = char(gen_.bounded(below)); }

  // The basic block (all of it goes through the page's controls).
  void Basic() {
    for (int at : {0, 1, 3, 4, 5}) Byte(at, 2);
    Byte(2, 4);  // LED mode, one of four buttons
    Text(6, 16);
    m_[6 + 15] = '\0';  // the page keeps the PCO slot's last byte zero
  }

  // Module 0 of the wired inputs, the module the page shows after a load
  // (input names in the text edits).
  void WiredModule0() {
    const uint32_t base = wired::ModuleAddress(0);
    for (int i = 0; i < wired::kRows; ++i) {
      Text(base + wired::kNameOffset + wired::kTextSize * i, wired::kTextSize);
      Text(base + wired::kPcoOffset + wired::kPcoSize * i, wired::kPcoSize);
      Byte(base + wired::kModeOffset + i, wired::kModeItems);
      Byte(base + wired::kSubsystemOffset + i, wired::kSubsystemItems);
    }
  }

  void WirelessGroup(int g) {
    const uint32_t base = wireless::GroupAddress(g);
    for (int i = 0; i < wireless::kRows; ++i) {
      Text(base + wireless::kNameOffset + wireless::kNameSize * i, wireless::kNameSize);
      Text(base + wireless::kPcoOffset + wireless::kPcoSize * i, wireless::kPcoSize);
      Byte(base + wireless::kModeOffset + i, wireless::kModeItems);
      Byte(base + wireless::kSubsystemOffset + i, wireless::kSubsystemItems);
    }
  }

  void Outputs() {
    for (int i = 0; i < outputs::kCount; ++i) {
      const uint32_t slot = outputs::kAddress + uint32_t(outputs::kNameSlot * i);
      Text(slot, outputs::kNameSlot);
      m_[slot + outputs::kNameSlot - 1] = '\0';
    }
    // The page rewrites the flag words whole; it knows bits 0 and 1 only.
    for (int f = 0; f < outputs::kFlagCount; ++f) {
      const uint32_t at = outputs::kAddress + uint32_t(outputs::kFlagsOffset + 2 * f);
      Byte(at, 4);
      m_[at + 1] = '\0';
    }
  }

  // Every number slot (the page builds all of them from its list) and
  // number 0's settings, the number shown after a load. The bytes behind a
  // number's zero stay random: the page writes zeros there (NumbersAsWritten).
  void Numbers() {
    using namespace phonenumbers;
    for (int n = 0; n < kNumbers; ++n) Text(kBlockAddress + uint32_t(kSlotSize * n), kSlotSize);
    m_[kBlockAddress + kRingCountOffset] = char(1 + gen_.bounded(kRingCountItems));
    Byte(kBlockAddress + kActivationOffset, kActivationItems);
    Byte(kBlockAddress + kSystemSmsOffset, 2);
  }

  // Group 0 of the subsystems, the group shown after a load.
  void SubsystemGroup0() {
    using namespace subsystems;
    for (int n = 0; n < kRows; ++n) {
      Text(kAddress + uint32_t(kNameOffset + kNameSize * n), kNameSize);
      for (int at : {kStartOffset + 2 * n, kEndOffset + 2 * n}) {
        Byte(kAddress + uint32_t(at), 100);      // minute
        Byte(kAddress + uint32_t(at) + 1, 100);  // hour
      }
    }
  }

  // Every keypad user: "ulož vše" takes each group through the rows.
  void KeypadUsers() {
    using namespace keypad;
    for (int u = 0; u < kUsers; ++u) {
      Text(kBaseAddress + uint32_t(kNameOffset + kNameSize * u), kNameSize);
      Byte(kBaseAddress + uint32_t(kSubsystemOffset + u), kSubsystemItems);
      Text(kBaseAddress + uint32_t(kCodeOffset + kCodeSize * u), kCodeSize);
    }
  }

 private:
  QByteArray& m_;
  QRandomGenerator gen_;
};

// Seeded panel memory shaped for the pages, with wireless group
// `wirelessGroup` as the one shown.
QByteArray ShapedMemory(quint32 seed, int wirelessGroup) {
  QByteArray memory(kMemorySize, '\0');
  QRandomGenerator gen(seed);
  for (char& c : memory) c = char(gen.bounded(256));
  PanelShaper shaper(memory, seed + 1);
  shaper.Basic();
  shaper.WiredModule0();
  shaper.WirelessGroup(wirelessGroup);
  shaper.Outputs();
  shaper.Numbers();
  shaper.SubsystemGroup0();
  shaper.KeypadUsers();
  return memory;
}

// `file` as the pages store it back: each number slot holds its number
// followed by zeros up to the slot's end, whatever the file had behind the
// number's zero. Every other byte is unchanged.
QByteArray NumbersAsWritten(QByteArray file) {
  using namespace phonenumbers;
  for (int n = 0; n < kNumbers; ++n) {
    const int slot = kCfgSlices[kCfgNumbers].fileOffset + kSlotSize * n;
    int end = slot;
    while (end < slot + kSlotSize && file[end] != '\0') ++end;
    for (int i = end; i < slot + kSlotSize; ++i) file[i] = '\0';
  }
  return file;
}

// A control's visible value.
QString Visible(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return QStringLiteral("edit '%1'").arg(e->text());
  if (auto* c = qobject_cast<QComboBox*>(w))
    return QStringLiteral("item %1 '%2'").arg(c->currentIndex()).arg(c->currentText());
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
  if (auto* l = qobject_cast<QListWidget*>(w))
    return QStringLiteral("row %1 '%2'").arg(l->currentRow()).arg(l->currentItem() ? l->currentItem()->text() : QString());
  return QStringLiteral("<no control>");
}

// Changes a control as the user would: types `value` into an edit, chooses
// item `value` of a combo box, clicks a check or radio box; the shown entry of
// the phone number list is typed into the number field and put back with
// "vlož".
void Change(PageFixture& f, QWidget* w, const QString& value) {
  if (qobject_cast<QLineEdit*>(w)) {
    PersonType(w, value);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    PersonChoose(c, value.toInt());
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    PersonClick(b);
  } else if (qobject_cast<QListWidget*>(w)) {
    f.SetText(CBrentaDlg::kNumbersPage, kNumberEntry, value);
    f.Click(CBrentaDlg::kNumbersPage, kNumberPut);
  }
}

}  // namespace

class TestCfgRoundTrip : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();

  void fileSavedAtStartLoadsBack_data();
  void fileSavedAtStartLoadsBack();
  void loadedFileSavesBackUnchanged_data();
  void loadedFileSavesBackUnchanged();
  void pagesWriteLoadedFileToPanel_data();
  void pagesWriteLoadedFileToPanel();
  void shownWiredModuleEditsReachFile_data();
  void shownWiredModuleEditsReachFile();
  void loadResetsSelections();
  void shortFileChangesOnlyWhatItReaches_data();
  void shortFileChangesOnlyWhatItReaches();

 private:
  // The main window's buttons, with the file dialog answered by `path`.
  static void Save(PageFixture& f, const QString& path);
  static void Load(PageFixture& f, const QString& path);
  // brenta-cli backup of `sim` into `path`; "" on success, else the reason.
  QString Backup(SimPanelThread& sim, const QString& path);

  QTemporaryDir dir_;
};

void TestCfgRoundTrip::initTestCase() {
  QVERIFY(dir_.isValid());
  QVERIFY(QFile::exists(QStringLiteral(BRENTA_CLI_PATH)));
}

void TestCfgRoundTrip::Save(PageFixture& f, const QString& path) {
  f.prompts.nextFileNames << path;
  QVERIFY(PersonClick(f.dlg->Control(kSaveButton)));
}

void TestCfgRoundTrip::Load(PageFixture& f, const QString& path) {
  f.prompts.nextFileNames << path;
  QVERIFY(PersonClick(f.dlg->Control(kLoadButton)));
}

QString TestCfgRoundTrip::Backup(SimPanelThread& sim, const QString& path) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), dir_.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("xdg")));
  env.remove(QStringLiteral("BRENTA_PORTS"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(BRENTA_CLI_PATH),
          {"--port", sim.slavePath(), "--password", kPassword, "--timeout", "5", "backup", path});
  if (!p.waitForFinished(kRunLimitMs)) {
    p.kill();
    p.waitForFinished();
    return QStringLiteral("brenta-cli did not finish");
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return QStringLiteral("brenta-cli exit %1: %2").arg(p.exitCode()).arg(QString::fromLocal8Bit(p.readAllStandardError()));
  return {};
}

// ---------------------------------------------------------------------------

void TestCfgRoundTrip::fileSavedAtStartLoadsBack_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("value");  // typed text or item index; boxes are clicked

  QTest::newRow("basic: PCO number") << 0 << 1593 << "+420602111222";
  QTest::newRow("basic: system SMS box") << 0 << 1196 << "";
  QTest::newRow("basic: LED mode button") << 0 << 1317 << "";
  QTest::newRow("basic: module 4 box") << 0 << 1688 << "";
  QTest::newRow("basic: keypad 1 box") << 0 << 1677 << "";
  QTest::newRow("wired: name row 2") << 1 << 1019 << "chodba";
  QTest::newRow("wired: pulse row 0") << 1 << 1033 << "4321";
  QTest::newRow("wired: mode row 4") << 1 << 1069 << "5";
  QTest::newRow("wired: subsystem row 0") << 1 << 1131 << "64";
  QTest::newRow("wired: silent box row 5") << 1 << 1118 << "";
  QTest::newRow("wired: PCO row 15") << 1 << 1509 << "pco";
  QTest::newRow("wireless: name row 0") << 2 << 1320 << "okno";
  QTest::newRow("wireless: code row 1") << 2 << 1385 << "0x1a2b3c4d5e";
  QTest::newRow("wireless: mode row 0") << 2 << 1352 << "3";
  QTest::newRow("wireless: alarm box row 0") << 2 << 1406 << "";
  QTest::newRow("outputs: name 1") << 3 << 1147 << "siréna";
  QTest::newRow("outputs: time 2") << 3 << 1150 << "90";
  QTest::newRow("outputs: flag box") << 3 << 1151 << "";
  QTest::newRow("numbers: number 1 text") << 4 << kNumbersList << "+420777000111";
  QTest::newRow("numbers: ring length") << 4 << kRingLength << "40";
  QTest::newRow("numbers: ring count") << 4 << 1194 << "3";
  QTest::newRow("numbers: activation") << 4 << 1195 << "65";
  QTest::newRow("numbers: system SMS box") << 4 << 1196 << "";
  QTest::newRow("numbers: ring zone 3 box") << 4 << 1161 << "";
  QTest::newRow("numbers: SMS zone 0 box") << 4 << 1174 << "";
  QTest::newRow("subsystems: name row 0") << 5 << 1200 << "garáž";
  QTest::newRow("subsystems: delay row 1") << 5 << 1217 << "45";
  QTest::newRow("subsystems: start row 2") << 5 << 1722 << "07:30";
  QTest::newRow("subsystems: program box row 0") << 5 << 1752 << "";
  QTest::newRow("keypad: name row 0") << 6 << 1605 << "Novák";
  QTest::newRow("keypad: subsystem row 3") << 6 << 1624 << "64";
  QTest::newRow("keypad: code row 15") << 6 << 1652 << "1234";
}

// A file saved right after start holds the start-up values; after the
// control is changed, loading the file shows the start-up value again and
// leaves the images exactly as the file has them.
void TestCfgRoundTrip::fileSavedAtStartLoadsBack() {
  QFETCH(int, page);
  QFETCH(int, id);
  QFETCH(QString, value);

  PageFixture f({}, /*withPanel=*/false);
  const QString path = dir_.filePath(QStringLiteral("start.cfg"));
  QFile::remove(path);
  Save(f, path);
  const QByteArray saved = ReadBytes(path);
  QCOMPARE(saved.size(), 91872);

  QWidget* control = f.Page(page)->Control(id);
  QVERIFY(control);
  const QString before = Visible(control);
  Change(f, control, value);
  QVERIFY2(Visible(control) != before, qPrintable(before));

  Load(f, path);
  QCOMPARE(f.Status(), kLoaded);
  QCOMPARE(f.dlg->pageHost()->currentIndex(), 0);
  QCOMPARE(Visible(f.Page(page)->Control(id)), before);
  const QString diff = Difference(ImagesNow(), saved);
  QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// ---------------------------------------------------------------------------

void TestCfgRoundTrip::loadedFileSavesBackUnchanged_data() {
  QTest::addColumn<quint32>("seed");
  QTest::addColumn<int>("wirelessGroup");
  QTest::newRow("seed 1, wireless group 0") << 1u << 0;
  QTest::newRow("seed 2, wireless group 3") << 2u << 3;
}

// A file whose fields all hold values the controls can show is saved back
// byte for byte (number slots zero-filled behind the number), and a second
// save holds the same bytes.
void TestCfgRoundTrip::loadedFileSavesBackUnchanged() {
  QFETCH(quint32, seed);
  QFETCH(int, wirelessGroup);

  const QByteArray file = FileOfMemory(ShapedMemory(seed, wirelessGroup));
  const QString path = dir_.filePath(QStringLiteral("varied.cfg"));
  QVERIFY(WriteBytes(path, file));

  PageFixture f({}, /*withPanel=*/false);
  QVERIFY(f.Choose(CBrentaDlg::kWirelessPage, kWirelessSelector, wirelessGroup));
  Load(f, path);
  QCOMPARE(f.Status(), kLoaded);

  const QString first = dir_.filePath(QStringLiteral("first.cfg"));
  const QString second = dir_.filePath(QStringLiteral("second.cfg"));
  QFile::remove(first);
  QFile::remove(second);
  Save(f, first);
  Save(f, second);
  const QString diff = Difference(ReadBytes(first), NumbersAsWritten(file));
  QVERIFY2(diff.isEmpty(), qPrintable(diff));
  QCOMPARE(ReadBytes(second), ReadBytes(first));
}

// ---------------------------------------------------------------------------

void TestCfgRoundTrip::pagesWriteLoadedFileToPanel_data() {
  loadedFileSavesBackUnchanged_data();
}

// A file taken with brenta-cli backup from one panel, loaded and written to a
// blank panel by every page's own write, comes back from that panel with
// brenta-cli backup byte for byte, reserved and unshown parts included.
// Two rules of the pages shape what comes back: the numbers page writes each
// number slot as the number followed by zeros (the file's bytes behind the
// number's zero do not come back), and the 64 activation states at the end
// of the subsystems block are left out of the comparison: the panel reports
// them, a write never sends them, so the blank panel keeps its zeros there.
void TestCfgRoundTrip::pagesWriteLoadedFileToPanel() {
  QFETCH(quint32, seed);
  QFETCH(int, wirelessGroup);

  SimPanelThread source;
  QVERIFY(source.isOpen());
  source.SetPassword(kPassword);
  const QByteArray memory = ShapedMemory(seed, wirelessGroup);
  source.SetMemory(0, memory);
  const QString path = dir_.filePath(QStringLiteral("source.cfg"));
  QFile::remove(path);
  QString failure = Backup(source, path);
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  const QByteArray file = ReadBytes(path);
  QCOMPARE(file, FileOfMemory(memory));

  PageFixture f;
  f.sim->SetPassword(kPassword);
  QVERIFY(PersonType(f.dlg->Control(kPasswordEdit), kPassword));
  QVERIFY(f.WaitFound());
  QVERIFY(f.Choose(CBrentaDlg::kWirelessPage, kWirelessSelector, wirelessGroup));
  Load(f, path);
  QCOMPARE(f.Status(), kLoaded);

  const struct {
    int page;
    int button;
    const char* name;
  } writes[] = {
      {CBrentaDlg::kBasicPage, 1260, "basic: ulož data"},
      {CBrentaDlg::kWiredPage, 1459, "wired: ulož vše"},
      {CBrentaDlg::kWirelessPage, 1459, "wireless: ulož vše"},
      {CBrentaDlg::kOutputsPage, 1156, "outputs: ulož data"},
      {CBrentaDlg::kNumbersPage, 1198, "numbers: ulož vše"},
      {CBrentaDlg::kSubsystemsPage, 1249, "subsystems: ulož data"},
      {CBrentaDlg::kKeypadPage, 1660, "keypad: ulož vše"},
  };
  for (const auto& w : writes) {
    f.Click(w.page, w.button);
    QVERIFY2(f.Status() == kDataSaved, w.name);
  }
  QVERIFY(f.sim->memory(0, kMemorySize) != QByteArray(kMemorySize, '\0'));
  f.dlg.reset();  // the window's port closes; brenta-cli has the line alone

  const QString back = dir_.filePath(QStringLiteral("back.cfg"));
  QFile::remove(back);
  failure = Backup(*f.sim, back);
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  const QByteArray got = ReadBytes(back);
  const QString diff = Difference(got, NumbersAsWritten(file), kActivationStatesAt, kActivationStates);
  QVERIFY2(diff.isEmpty(), qPrintable(diff));
  QCOMPARE(got.mid(kActivationStatesAt, kActivationStates), QByteArray(kActivationStates, '\0'));
}

// ---------------------------------------------------------------------------

void TestCfgRoundTrip::shownWiredModuleEditsReachFile_data() {
  QTest::addColumn<bool>("restTexts");  // the text edits hold return-to-rest texts
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("value");     // typed text, item index, or "1" to check
  QTest::addColumn<int>("offset");        // in module 5's block
  QTest::addColumn<QByteArray>("bytes");  // expected there; the rest as at start

  const auto z = [](const char* s) { return QByteArray(s) + '\0'; };
  QTest::newRow("name row 3") << false << 1020 << "Garáž č.3" << 64 * 3 << z("Gar\xe1\x9e \xe8.3");
  QTest::newRow("return-to-rest text row 15") << true << 1032 << "klid" << 1024 + 64 * 15 << z("klid");
  QTest::newRow("pulse row 2") << false << 1035 << "1234" << 2048 + 2 * 2 << QByteArray("\xd2\x04", 2);
  QTest::newRow("delay row 0, largest") << false << 1049 << "65535" << 2080 << QByteArray("\xff\xff", 2);
  QTest::newRow("mode row 7") << false << 1072 << "4" << 2112 + 7 << QByteArray("\x04", 1);
  QTest::newRow("subsystem row 15: all") << false << 1146 << "64" << 2128 + 15 << QByteArray("\x40", 1);
  QTest::newRow("24h box row 9") << false << 1106 << "1" << 2144 + 2 << QByteArray("\x00\x02", 2);
  QTest::newRow("PCO text row 0") << false << 1494 << "ab" << 2154 << z("ab");
}

// Unsaved edits of the shown module 5 land in module 5's part of the file
// (26 + 5·2410 = 12076) and nowhere else; module 5 stays shown.
void TestCfgRoundTrip::shownWiredModuleEditsReachFile() {
  QFETCH(bool, restTexts);
  QFETCH(int, id);
  QFETCH(QString, value);
  QFETCH(int, offset);
  QFETCH(QByteArray, bytes);

  PageFixture f({}, /*withPanel=*/false);
  const QString startPath = dir_.filePath(QStringLiteral("start.cfg"));
  const QString editedPath = dir_.filePath(QStringLiteral("edited.cfg"));
  QFile::remove(startPath);
  QFile::remove(editedPath);
  Save(f, startPath);
  const QByteArray start = ReadBytes(startPath);
  QCOMPARE(start.size(), kCfgFileSize);

  const int page = CBrentaDlg::kWiredPage;
  auto* selector = f.Ctl<QComboBox>(page, kWiredSelector);
  QVERIFY(selector);
  QVERIFY(PersonChoose(selector, 5));
  if (restTexts) QVERIFY(f.Click(page, kWiredRestTexts));
  QWidget* control = f.Page(page)->Control(id);
  QVERIFY(control);
  if (auto* box = qobject_cast<QCheckBox*>(control))
    QVERIFY(PersonTick(box, value == QLatin1String("1")));
  else
    Change(f, control, value);

  Save(f, editedPath);
  QByteArray expected = start;
  expected.replace(26 + 5 * 2410 + offset, bytes.size(), bytes);
  const QString diff = Difference(ReadBytes(editedPath), expected);
  QVERIFY2(diff.isEmpty(), qPrintable(diff));
  QCOMPARE(selector->currentIndex(), 5);
  QCOMPARE(static_cast<CRowPage*>(f.Page(page))->shownPart(), 5);
}

// ---------------------------------------------------------------------------

// After a load the wired inputs page shows module 0 (in its text mode), the
// subsystems page group 0, the numbers page the first number and module 0;
// the wireless inputs and keypad users pages keep their selected group.
void TestCfgRoundTrip::loadResetsSelections() {
  const QByteArray file = FileOfMemory(ShapedMemory(5, 2));
  const QString path = dir_.filePath(QStringLiteral("selections.cfg"));
  QVERIFY(WriteBytes(path, file));
  const auto text = [&](int fileOffset, int slot) {
    return DecodeText8(reinterpret_cast<const uint8_t*>(file.constData()) + fileOffset, slot);
  };

  PageFixture f({}, /*withPanel=*/false);
  QVERIFY(f.Choose(CBrentaDlg::kWiredPage, kWiredSelector, 5));
  QVERIFY(f.Click(CBrentaDlg::kWiredPage, kWiredRestTexts));
  QVERIFY(f.Choose(CBrentaDlg::kWirelessPage, kWirelessSelector, 2));
  auto* list = f.Ctl<QListWidget>(CBrentaDlg::kNumbersPage, kNumbersList);
  QVERIFY(list);
  QVERIFY(PersonChooseRow(list, 7));
  QVERIFY(f.Choose(CBrentaDlg::kNumbersPage, kNumbersModule, 3));
  QVERIFY(f.Choose(CBrentaDlg::kSubsystemsPage, kSubsystemSelector, 3));
  QVERIFY(f.Choose(CBrentaDlg::kKeypadPage, kKeypadSelector, 9));

  Load(f, path);
  QCOMPARE(f.Status(), kLoaded);
  QCOMPARE(f.dlg->pageHost()->currentIndex(), 0);

  const int wired = kCfgSlices[kCfgWired].fileOffset;
  QCOMPARE(f.Ctl<QComboBox>(CBrentaDlg::kWiredPage, kWiredSelector)->currentIndex(), 0);
  QCOMPARE(f.Text(CBrentaDlg::kWiredPage, 1017), text(wired + wired::kRestOffset, 64));

  const int wireless = kCfgSlices[kCfgWireless].fileOffset + 2 * wireless::kGroupSize;
  QCOMPARE(f.Ctl<QComboBox>(CBrentaDlg::kWirelessPage, kWirelessSelector)->currentIndex(), 2);
  QCOMPARE(f.Text(CBrentaDlg::kWirelessPage, 1320), text(wireless, 64));

  const int numbers = kCfgSlices[kCfgNumbers].fileOffset;
  QCOMPARE(list->currentRow(), 0);
  QCOMPARE(list->selectedItems().size(), 1);
  QCOMPARE(list->row(list->selectedItems().first()), 0);
  QCOMPARE(list->item(0)->text(), text(numbers, 23));
  QCOMPARE(f.Ctl<QComboBox>(CBrentaDlg::kNumbersPage, kNumbersModule)->currentIndex(), 0);
  const auto* ring = reinterpret_cast<const uint8_t*>(file.constData()) + numbers + phonenumbers::kRingLengthOffset;
  QCOMPARE(f.Text(CBrentaDlg::kNumbersPage, kRingLength), QString::number(GetU16(ring)));

  const int subsystemsAt = kCfgSlices[kCfgSubsystems].fileOffset;
  QCOMPARE(f.Ctl<QComboBox>(CBrentaDlg::kSubsystemsPage, kSubsystemSelector)->currentIndex(), 0);
  QCOMPARE(f.Text(CBrentaDlg::kSubsystemsPage, 1200), text(subsystemsAt, 64));

  const int keypadAt = kCfgSlices[kCfgKeypad].fileOffset + keypad::kNameSize * 16 * 9;
  QCOMPARE(f.Ctl<QComboBox>(CBrentaDlg::kKeypadPage, kKeypadSelector)->currentIndex(), 9);
  QCOMPARE(f.Text(CBrentaDlg::kKeypadPage, 1605), text(keypadAt, 32));
}

// ---------------------------------------------------------------------------

void TestCfgRoundTrip::shortFileChangesOnlyWhatItReaches_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<QString>("status");
  QTest::newRow("empty file") << 0 << QStringLiteral("prázdný soubor: nic nenačteno");
  QTest::newRow("1000 bytes: basic and 974 of wired") << 1000 << QStringLiteral("načteno jen 1000 z 91872 bajtů");
  QTest::newRow("into the outputs block") << 47000 << QStringLiteral("načteno jen 47000 z 91872 bajtů");
  QTest::newRow("one byte short") << kCfgFileSize - 1 << QStringLiteral("načteno jen 91871 z 91872 bajtů");
  QTest::newRow("longer than a whole file")
      << kCfgFileSize + 500 << QStringLiteral("nastavení načteno, přebytečné bajty na konci souboru vynechány: 500");
}

// A short file fills the images as far as it reaches and leaves the rest of
// them as they were; the status line says how much was taken.
void TestCfgRoundTrip::shortFileChangesOnlyWhatItReaches() {
  QFETCH(int, size);
  QFETCH(QString, status);
  QByteArray file = FileOfMemory(ShapedMemory(9, 0));
  if (size < file.size())
    file.truncate(size);
  else
    file.append(QByteArray(size - file.size(), '\x5a'));
  const QString path = dir_.filePath(QStringLiteral("short.cfg"));
  QVERIFY(WriteBytes(path, file));

  PageFixture f({}, /*withPanel=*/false);
  const QByteArray before = ImagesNow();
  Load(f, path);
  QCOMPARE(f.Status(), status);
  QCOMPARE(f.dlg->pageHost()->currentIndex(), 0);

  QByteArray expected = before;
  const int reached = std::min(size, kCfgFileSize);
  expected.replace(0, reached, file.left(reached));
  const QString diff = Difference(ImagesNow(), expected);
  QVERIFY2(diff.isEmpty(), qPrintable(diff));
  if (size >= 22) {  // the basic page shows the file's PCO number
    const auto* basic = reinterpret_cast<const uint8_t*>(file.constData());
    QCOMPARE(f.Text(CBrentaDlg::kBasicPage, 1593), DecodeText8(basic + 6, 16));
  }
}

QTEST_MAIN(TestCfgRoundTrip)
#include "tst_cfg_roundtrip.moc"
