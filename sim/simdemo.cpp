/*
 * Builds the memory image and the history of a simulated panel set up for a lived-in house.
 * Constant tables describe the house, and one filler for each memory block writes them through the
 * panel code's own store functions. DemoMemory starts from FactoryMemory and hands each filler a
 * pointer to its block inside the one byte array; FillDemo loads the result into a SimModel. The
 * tables refer to one another by position: a row's index is its zone or subsystem number, and the
 * bit masks count those rows.
 */
#include "simdemo.h"

#include <QString>
#include <QStringList>
#include <iterator>

#include "panel/basicblock.h"
#include "panel/cfglayout.h"
#include "panel/counterblock.h"
#include "panel/factorystate.h"
#include "panel/fieldvalue.h"
#include "panel/historyfile.h"
#include "panel/keypadblock.h"
#include "panel/numbers.h"
#include "panel/numbersblock.h"
#include "panel/outputsblock.h"
#include "panel/subsystemblock.h"
#include "panel/wiredblock.h"
#include "panel/wirelessblock.h"
#include "simmodel.h"

namespace {

// data() detaches the array from copies sharing its bytes, so writes through the pointer reach
// this array alone. The pointer is good only until the array is resized, and the address must lie
// inside it.
uint8_t* At(QByteArray& memory, uint32_t address) { return reinterpret_cast<uint8_t*>(memory.data()) + address; }

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The flag masks of a wired input, of a wireless input and of an output, by
// their bit in the house's tables.
const char* const kWiredFlags[] = {"alarm", "h24", "silent", "nullAd", "restSms"};
// The same order as the first three wired flags, so detectors can use kAlarm, k24h and kSilent
// too.
const char* const kWirelessFlags[] = {"alarm", "h24", "silent"};
const char* const kOutputFlags[] = {"alarm", "activationBeep", "subsystem0Active", "warning", "ringSwitch"};


// ---- The house ---------------------------------------------------------

// Subsystems: 0 ground floor, 1 first floor, 2 garage, 3 cellar; 64 is the
// "all subsystems" item of the input pages.
constexpr int kGround = 0, kFirst = 1, kGarage = 2, kCellar = 3, kAll = 64;

struct Subsystem {
  const char* name;
  int exitDelay;
  const char* start;
  const char* end;
};
// The index is the subsystem number, so the rows must stay in the order of kGround to kCellar,
// which the other tables store.
const Subsystem kSubsystems[] = {
    {"Přízemí", 30, "23:00", "06:00"},
    {"Patro", 20, "08:00", "15:30"},
    {"Garáž", 45, "22:00", "06:30"},
    {"Sklep", 30, "20:00", "07:00"},
};

// Wired input modes (items of the mode combo boxes).
enum WiredMode { kClosing = 0, kOpening = 1, kArmPulse = 6 };
// Each value is 1 shifted by the flag's position in kWiredFlags; 8, for nullAd, has no name here
// as no zone ticks it. kAlarm | k24h | kRestSms is 1 + 2 + 16 = 19 and ticks boxes 0, 1 and 4.
enum WiredFlag : unsigned { kAlarm = 1, k24h = 2, kSilent = 4, kRestSms = 16 };

// Pulse and delay are numbers in the units given and become text only when stored; pulse 5 means
// 0.5 s.
struct Zone {
  const char* name;
  const char* rest;
  const char* pco;  // at most 15 characters
  int mode;
  int pulse;  // 0.1 s
  int delay;  // s
  int subsystem;
  unsigned flags;
};
// The panel's own inputs (module 0).
const Zone kZones[wired::kRows] = {
    {"Vstupní dveře", "Vstupní dveře – zavřeny", "Vstupní dveře", kOpening, 5, 30, kGround, kAlarm | kRestSms},
    {"Zadní dveře – terasa", "Zadní dveře – zavřeny", "Zadní dveře", kOpening, 5, 30, kGround, kAlarm},
    {"Chodba – PIR", "Chodba – klid", "Chodba PIR", kOpening, 10, 30, kGround, kAlarm},
    {"Kuchyň – PIR", "Kuchyň – klid", "Kuchyň PIR", kOpening, 10, 0, kGround, kAlarm},
    {"Obývák – PIR", "Obývák – klid", "Obývák PIR", kOpening, 10, 0, kGround, kAlarm},
    {"Okno obývák", "Okno obývák – zavřeno", "Okno obývák", kOpening, 5, 0, kGround, kAlarm},
    {"Schodiště – PIR", "Schodiště – klid", "Schody PIR", kOpening, 10, 0, kFirst, kAlarm},
    {"Okno ložnice", "Okno ložnice – zavřeno", "Okno ložnice", kOpening, 5, 0, kFirst, kAlarm},
    {"Dětský pokoj – PIR", "Dětský pokoj – klid", "Děti PIR", kOpening, 10, 0, kFirst, kAlarm},
    {"Garáž – vrata", "Garáž – vrata zavřena", "Garáž vrata", kOpening, 5, 45, kGarage, kAlarm | kRestSms},
    {"Garáž – PIR", "Garáž – klid", "Garáž PIR", kOpening, 10, 45, kGarage, kAlarm},
    {"Klíčový spínač – garáž", "Klíčový spínač – klid", "Klíč garáž", kArmPulse, 5, 0, kGarage, 0},
    {"Sklep – okno", "Sklep – okno zavřeno", "Sklep okno", kOpening, 5, 0, kCellar, kAlarm},
    {"Požární hlásič chodba", "Požární hlásič – klid", "Požár chodba", kClosing, 20, 0, kAll,
     kAlarm | k24h | kRestSms},
    {"Tísňové tlačítko", "Tísňové tlačítko – klid", "Tíseň", kClosing, 5, 0, kAll, kAlarm | k24h | kSilent},
    {"Sabotáž sirény", "Sabotáž sirény – klid", "Sabotáž", kOpening, 5, 0, kAll, kAlarm | k24h | kRestSms},
};

// Wireless input modes.
enum WirelessMode { kWirelessAlarm = 0, kWirelessArmChange = 3 };

struct Detector {
  const char* name;
  const char* pco;
  const char* code;  // as the code edits show it
  int mode;
  int subsystem;
  unsigned flags;  // kAlarm, k24h, kSilent
};
// Wireless group 0.
const Detector kDetectors[] = {
    {"Zimní zahrada – PIR", "Zahrada PIR", "0x3a00f41c27", kWirelessAlarm, kGround, kAlarm},
    {"Okno koupelna", "Okno koupelna", "0x3a00f41d02", kWirelessAlarm, kFirst, kAlarm},
    {"Kouřový hlásič kuchyň", "Kouř kuchyň", "0x4c0012ab90", kWirelessAlarm, kAll, kAlarm | k24h},
    {"Dálkový ovladač – Petr", "Ovladač Petr", "0x7e00a55a01", kWirelessArmChange, kGround, 0},
    {"Dálkový ovladač – Jana", "Ovladač Jana", "0x7e00a55a02", kWirelessArmChange, kGround, 0},
};
// One bit for each row of kDetectors: five rows give (1 << 5) - 1 = 31, bits 0 to 4. It grows with
// the table, but kNumbers keeps it in 16-bit masks, which hold at most 16 detectors.
constexpr int kDetectorBits = (1 << std::size(kDetectors)) - 1;

struct Output {
  const char* name;
  const char* time;  // s
  unsigned flags;    // bit f = flag f of the outputs page
};
// FillOutputs walks the whole array, so a row not listed here would be zero-initialised and stored
// with empty texts and no ticks.
const Output kOutputs[outputs::kCount] = {
    {"Siréna venkovní", "180", 1u << 0 | 1u << 1},  // alarm, beep on activation
    {"Vjezdová brána", "3", 1u << 4},               // switched by ringing
};

// Phone numbers with the zones of module 0 and of wireless group 0 (module
// 17) that make the panel ring them or send them an SMS.
constexpr int kWirelessModule = 17;
constexpr int kActivationAll = phonenumbers::kActivationAll;
constexpr int kActivationNone = phonenumbers::kActivationNone;
constexpr uint16_t kAllZones = 0xFFFF;
// Bits 13 and 14 are the positions of the fire detector and the panic button in kZones, which
// makes 0x6000. Moving those rows means changing this mask and the shifts written out in kNumbers.
constexpr uint16_t kFireAndPanic = 1u << 13 | 1u << 14;

// Bit z of a module 0 mask is row z of kZones; bit z of a wireless mask is row z of kDetectors.
struct Number {
  const char* number;
  int ringLength;  // s
  int ringCount;   // 1-5
  int activation;  // subsystem, or kActivationAll / kActivationNone
  bool systemSms;
  uint16_t ringZones, smsZones;                  // module 0
  uint16_t wirelessRingZones, wirelessSmsZones;  // wireless group 0
};
// The index is the slot in the panel's number list. In the wireless columns 1u << 2 is the smoke
// detector; in the module 0 columns 1u << 0 | 1u << 9 | 1u << 13 is the front door, the garage
// gate and the fire detector.
const Number kNumbers[] = {
    {"+420603218457", 20, 3, kActivationAll, true, kAllZones, kAllZones, kDetectorBits, kDetectorBits},  // Petr
    {"+420731604592", 20, 3, kActivationAll, true, kAllZones, kAllZones, kDetectorBits, kDetectorBits},  // Jana
    {"+420736915304", 15, 2, kFirst, false, 0, kFireAndPanic, 0, 1u << 2},              // Tomáš
    {"+420605447120", 15, 1, kActivationNone, false, kFireAndPanic, kFireAndPanic, 1u << 2, 1u << 2},  // babička
    {"+420608772316", 20, 2, kActivationNone, false, 1u << 0 | 1u << 9 | 1u << 13, 0, 0, 0},  // soused
    {"+420724100200", 30, 5, kActivationNone, true, kAllZones, kAllZones, kDetectorBits, kDetectorBits},  // agentura
    {"+420777309861", 15, 1, kActivationAll, false, 0, kAllZones, 0, kDetectorBits},  // Petr, práce
    {"+420739248615", 15, 1, kActivationAll, false, 0, kAllZones, 0, kDetectorBits},  // Jana, práce
    {"+420602551873", 15, 1, kActivationNone, true, 0, 1u << 15, 0, 0},              // servis
    {"+420721833049", 15, 1, kActivationNone, false, 0, kFireAndPanic, 0, 1u << 2},  // teta Eva
    {"+420604962738", 10, 1, kActivationNone, false, 0, 0, 0, 0},                    // děda: brána
    {"+420732580164", 15, 2, kActivationNone, false, 1u << 13, 1u << 13, 1u << 2, 0},  // sousedka
};

struct User {
  const char* name;  // at most 31 characters
  int subsystem;
  const char* code;  // at most 7 characters
};
// The position decides the group and row a user gets in FillKeypad, so inserting one moves all
// later users.
const User kUsers[] = {
    {"Petr Novák", kGround, "4821"},
    {"Jana Nováková", kGround, "7350"},
    {"Tomáš Novák", kFirst, "2468"},
    {"Eliška Nováková", kFirst, "1593"},
    {"Marie Svobodová", kGround, "8642"},
    {"Úklid – paní Dvořáková", kGround, "3141"},
    {"Servisní technik", kCellar, "90901"},
};

// Counter values and maxima (the others stay 0) and the sent SMS count.
const int kCounterValues[] = {14, 3, 57, 1, 6};
// Must be as long as kCounterValues: FillCounters takes the length from the values and indexes
// both lists with it.
const int kCounterMaxima[] = {100, 20, 500, 10, 50};
constexpr int kSentSms = 186;

// Names and phone numbers are repeated here as plain text, so a change in the tables above has to
// be made here by hand.
const char* const kHistory[] = {
    "10.03.2025 06:42:15 deaktivace Patro – Petr Novák",
    "10.03.2025 06:43:02 deaktivace Přízemí – Petr Novák",
    "10.03.2025 07:35:48 aktivace Přízemí – Jana Nováková",
    "10.03.2025 07:36:20 aktivace Garáž – Dálkový ovladač – Jana",
    "10.03.2025 08:00:00 aktivace Patro – program",
    "10.03.2025 11:12:05 poplach: Kuchyň – PIR",
    "10.03.2025 11:12:06 SMS +420603218457",
    "10.03.2025 11:12:09 volání +420603218457",
    "10.03.2025 11:14:40 deaktivace Přízemí – +420603218457",
    "10.03.2025 11:15:10 Kuchyň – klid",
    "10.03.2025 15:30:00 deaktivace Patro – program",
    "10.03.2025 15:58:31 deaktivace Garáž – Dálkový ovladač – Jana",
    "10.03.2025 22:41:17 aktivace Přízemí – Petr Novák",
    "10.03.2025 22:41:18 aktivace Garáž – Petr Novák",
    "11.03.2025 05:12:09 výpadek napájení 230 V",
    "11.03.2025 05:47:51 obnovení napájení 230 V",
    "11.03.2025 06:30:02 deaktivace Přízemí – Jana Nováková",
    "11.03.2025 06:30:40 deaktivace Garáž – Jana Nováková",
    "11.03.2025 08:00:00 aktivace Patro – program",
    "11.03.2025 09:21:37 poplach: Sabotáž sirény",
    "11.03.2025 09:21:38 SMS +420724100200",
    "11.03.2025 09:24:10 Sabotáž sirény – klid",
    "11.03.2025 15:30:00 deaktivace Patro – program",
    "11.03.2025 19:44:12 poplach: Kouřový hlásič kuchyň",
    "11.03.2025 19:44:13 SMS +420603218457",
    "11.03.2025 19:44:14 SMS +420731604592",
    "11.03.2025 19:44:15 SMS +420605447120",
    "11.03.2025 19:46:50 klid: Kouřový hlásič kuchyň",
    "11.03.2025 22:37:05 aktivace Přízemí – Petr Novák",
    "11.03.2025 22:37:06 aktivace Garáž – Petr Novák",
    "12.03.2025 06:15:30 deaktivace Přízemí – Petr Novák",
    "12.03.2025 06:15:31 deaktivace Garáž – Petr Novák",
};

// Module 0 of the wired inputs image.
void FillWired(uint8_t* image) {
  for (int i = 0; i < wired::kRows; ++i) {
    const Zone& z = kZones[i];
    // A field is addressed by its memory block, its key, the module or group, and the row. image
    // points to the start of the block, not of the panel's memory.
    StoreFieldEditText({kMemWired, "name", 0, i}, image, U(z.name));
    StoreFieldEditText({kMemWired, "restText", 0, i}, image, U(z.rest));
    StoreFieldEditText({kMemWired, "pulse", 0, i}, image, QString::number(z.pulse));
    StoreFieldEditText({kMemWired, "entryDelay", 0, i}, image, QString::number(z.delay));
    // Combo boxes are stored by item index, so kAll goes in as item 64.
    StoreFieldItem({kMemWired, "mode", 0, i}, image, z.mode);
    StoreFieldItem({kMemWired, "subsystem", 0, i}, image, z.subsystem);
    // Stores the boxes that are off as well, so a tick from the factory state does not survive
    // where the house has none.
    for (int f = 0; f < int(std::size(kWiredFlags)); ++f)
      StoreFieldTicked({kMemWired, kWiredFlags[f], 0, i}, image, (z.flags >> f) & 1);
    StoreFieldEditText({kMemWired, "pcoText", 0, i}, image, U(z.pco));
  }
}

// Group 0 of the wireless inputs image. The null a/d mask keeps its value:
// the factory leaves it alone too.
void FillWireless(uint8_t* image) {
  // Stops after the listed detectors; the group's other rows keep their factory values.
  for (int i = 0; i < int(std::size(kDetectors)); ++i) {
    const Detector& d = kDetectors[i];
    StoreFieldEditText({kMemWireless, "name", 0, i}, image, U(d.name));
    StoreFieldEditText({kMemWireless, "entryDelay", 0, i}, image, QStringLiteral("0"));
    StoreFieldItem({kMemWireless, "mode", 0, i}, image, d.mode);
    StoreFieldItem({kMemWireless, "subsystem", 0, i}, image, d.subsystem);
    StoreFieldEditText({kMemWireless, "code", 0, i}, image, QString::fromLatin1(d.code));
    for (int f = 0; f < int(std::size(kWirelessFlags)); ++f)
      StoreFieldTicked({kMemWireless, kWirelessFlags[f], 0, i}, image, (d.flags >> f) & 1);
    StoreFieldEditText({kMemWireless, "pcoText", 0, i}, image, U(d.pco));
  }
}

// Output `i`: name and time as typed, bit f of `flags` ticks mask f.
void StoreOutput(uint8_t* image, int i, const QString& name, const QString& time, unsigned flags) {
  StoreFieldEditText({kMemOutputs, "name", 0, i}, image, name);
  StoreFieldEditText({kMemOutputs, "onTime", 0, i}, image, time);
  for (int f = 0; f < int(std::size(kOutputFlags)); ++f)
    StoreFieldTicked({kMemOutputs, kOutputFlags[f], 0, i}, image, (flags >> f) & 1);
}

void FillOutputs(uint8_t* image) {
  for (int i = 0; i < outputs::kCount; ++i)
    StoreOutput(image, i, U(kOutputs[i].name), QString::fromLatin1(kOutputs[i].time), kOutputs[i].flags);
}

// The boxes of zone list `field` for number n with module `module`: bit z of
// `zones` ticks zone z.
void StoreZones(uint8_t* image, const char* field, int module, int n, uint16_t zones) {
  // The shift binds tighter than &, so this is (zones >> z) & 1. With 0x6000 zones 13 and 14 are
  // ticked and the others are stored as off.
  for (int z = 0; z < phonenumbers::kZones; ++z)
    StoreFieldTicked({kMemNumbers, field, module, n}, image, zones >> z & 1, z);
}

void FillNumbers(uint8_t* image) {
  // Starts from the texts already in the image, so slots past the house's twelve numbers are
  // handed back as they were. The list must already have twelve entries, as texts[n] adds none.
  QStringList texts = phonenumbers::NumberTexts(image);
  for (int n = 0; n < int(std::size(kNumbers)); ++n) {
    const Number& p = kNumbers[n];
    texts[n] = QString::fromLatin1(p.number);
    StoreFieldEditText({kMemNumbers, "ringLength", 0, n}, image, QString::number(p.ringLength));
    // The table counts rings from 1 and the items count from 0: a count of 3 is item 2.
    phonenumbers::StoreRingCountItem(image, n, p.ringCount - 1);
    StoreFieldItem({kMemNumbers, "activation", 0, n}, image, p.activation);
    StoreFieldTicked({kMemNumbers, "systemSms", 0, n}, image, p.systemSms);
    StoreZones(image, "ringZones", 0, n, p.ringZones);
    StoreZones(image, "smsZones", 0, n, p.smsZones);
    StoreZones(image, "ringZones", kWirelessModule, n, p.wirelessRingZones);
    StoreZones(image, "smsZones", kWirelessModule, n, p.wirelessSmsZones);
  }
  // The loop only gathers the number texts; this call puts them into the image, all slots at once,
  // so it has to come after the loop.
  phonenumbers::BuildNumbersBlock(texts, image, image);
}

void FillSubsystems(uint8_t* image) {
  // Rows past the four listed keep the factory's name, delay and program.
  for (int n = 0; n < int(std::size(kSubsystems)); ++n) {
    const Subsystem& s = kSubsystems[n];
    StoreFieldEditText({kMemSubsystems, "name", 0, n}, image, U(s.name));
    StoreFieldEditText({kMemSubsystems, "exitDelay", 0, n}, image, QString::number(s.exitDelay));
    StoreFieldEditText({kMemSubsystems, "programFrom", 0, n}, image, QString::fromLatin1(s.start));
    StoreFieldEditText({kMemSubsystems, "programTo", 0, n}, image, QString::fromLatin1(s.end));
    StoreFieldTicked({kMemSubsystems, "programEnabled", 0, n}, image, true);
  }
}

void FillKeypad(uint8_t* image) {
  for (int u = 0; u < int(std::size(kUsers)); ++u) {
    // Users are numbered straight through and cut into groups of kRows, so user number kRows lands
    // in row 0 of group 1.
    const int group = u / keypad::kRows, row = u % keypad::kRows;
    StoreFieldEditText({kMemKeypad, "name", group, row}, image, U(kUsers[u].name));
    StoreFieldItem({kMemKeypad, "subsystem", group, row}, image, kUsers[u].subsystem);
    StoreFieldEditText({kMemKeypad, "code", group, row}, image, QString::fromLatin1(kUsers[u].code));
  }
}

void FillCounters(uint8_t* image) {
  QString maxima[counters::kCount];
  // Goes over all counters and not just the listed five, as StoreMaxima gets a full array. The
  // used test also keeps the index inside the two shorter tables.
  for (int i = 0; i < counters::kCount; ++i) {
    const bool used = i < int(std::size(kCounterValues));
    // Values are 32-bit little-endian, four bytes apart: counter 2 lies at kValues + 8, and its 57
    // is stored as 39 00 00 00.
    PutU32LE(image + counters::kValues + 4 * i, used ? uint32_t(kCounterValues[i]) : 0);
    maxima[i] = QString::number(used ? kCounterMaxima[i] : 0);
  }
  counters::StoreMaxima(image, maxima);
  PutU32LE(image + counters::kSmsCount, kSentSms);
}

}  // namespace

QByteArray FactoryMemory() {
  QByteArray memory(SimModel::kMemorySize, '\0');
  // The panel leaves the factory as the pages start (in Czech, the
  // panel's language); the counters start at zero.
  const QByteArray factory = FactoryState(TextLanguage::kCzech);
  // Copies each slice from its offset in the factory file image to its panel address. The piece
  // put in must be as long as the one taken out: a shorter one would shrink the array and shift
  // every byte behind it.
  for (const CfgSlice& s : kCfgSlices) memory.replace(int(s.panelAddress), s.size, factory.mid(s.fileOffset, s.size));
  return memory;
}

QByteArray DemoMemory() {
  QByteArray memory = FactoryMemory();
  // The fillers overwrite bytes in place and never resize memory, so each pointer from At stays
  // good while its filler runs.
  FillWired(At(memory, wired::kBaseAddress));
  FillWireless(At(memory, wireless::kBaseAddress));
  FillOutputs(At(memory, outputs::kAddress));
  FillNumbers(At(memory, phonenumbers::kBlockAddress));
  FillSubsystems(At(memory, subsystems::kAddress));
  FillKeypad(At(memory, keypad::kBaseAddress));
  FillCounters(At(memory, counters::kAddress));
  return memory;
}

QList<QByteArray> DemoHistory() {
  QList<QByteArray> records;
  // Goes through QString because the literals are UTF-8 and the panel's records are not.
  for (const char* record : kHistory) records << HistoryFileBytes(U(record));
  return records;
}

void FillDemo(SimModel& model) {
  // Starts at address 0 with the full length, so the whole of the model's earlier memory is
  // replaced.
  model.SetMemory(0, DemoMemory());
  model.SetHistory(DemoHistory());
}
