#include "pages/ccitace.h"

#include <cstring>

#include "panel/blockimages.h"
#include "panel/paneltext.h"
#include "panel/counterblock.h"
#include "pages/numberedit.h"
#include "pages/transfer.h"

namespace {
constexpr int kValueEdit = 1261;    // + i
constexpr int kResetFirst = 1250;   // row 0
constexpr int kResetButton = 1277;  // + i - 1, rows 1 to 15
constexpr int kMaxEdit = 1292;      // + i
constexpr int kSmsEdit = 1309;
constexpr int kResetSms = 1310;
constexpr int kResetAll = 1311;
constexpr int kRead = 1312;
constexpr int kWrite = 1313;
constexpr PageTimeouts kTimeouts = memmap::kCounters.units().timeouts;

constexpr int kStrValue = 230;     // "stav čítače"
constexpr int kStrMaximum = 231;   // "max hodnota"
constexpr int kStrSmsCount = 232;  // "odeslane sms"
constexpr int kStrResetOne = 805;  // "nuluj čítač %1"
constexpr int kStrResetSms = 806;  // "nuluj odeslané sms"

// The reset button of counter i.
int ResetId(int i) { return i == 0 ? kResetFirst : kResetButton + i - 1; }

// The rows have no caption of their own: each control is named with its
// column and the row's number, as the page numbers its rows.
void NameRows(const CPage& page) {
  const auto name = [](QWidget* w, const QString& text) {
    if (w) w->setAccessibleName(text);
  };
  for (int i = 0; i < counters::kCount; ++i) {
    name(page.Control(kValueEdit + i), PanelLabel(kStrValue) + QLatin1Char(' ') + QString::number(i));
    name(page.Control(kMaxEdit + i), PanelLabel(kStrMaximum) + QLatin1Char(' ') + QString::number(i));
    name(page.Control(ResetId(i)), PanelStr(kStrResetOne).arg(i));
  }
  name(page.Control(kResetSms), PanelLabel(kStrResetSms));
}

// Every field of the block takes the numbers of its 32 signed bits.
void FitEdits(const CPage& page) {
  for (int i = 0; i < counters::kCount; ++i) {
    FitNumberEdit(page.Edit(kValueEdit + i), counters::kFieldRange, kStrValue);
    FitNumberEdit(page.Edit(kMaxEdit + i), counters::kFieldRange, kStrMaximum);
  }
  FitNumberEdit(page.Edit(kSmsEdit), counters::kFieldRange, kStrSmsCount);
}
}  // namespace

void CCitace::OnCreate() {
  std::memset(Images().counters, 0, counters::kSize);
  Display();
  NameRows(*this);
  FitEdits(*this);
  for (int i = 0; i < counters::kCount; ++i) {
    const counters::Reset r = counters::ResetCounter(i);
    OnClick(ResetId(i), [this, r] { Reset(r.address, r.length); });
  }
  OnClick(kResetSms, [this] {
    const counters::Reset r = counters::ResetSmsCount();
    Reset(r.address, r.length);
  });
  OnClick(kResetAll, [this] {
    const counters::Reset r = counters::ResetAllCounters();
    Reset(r.address, r.length);
  });
  OnClick(kRead, [this] { ReadCounters(); });
  OnClick(kWrite, [this] { WriteMaxima(); });
}

void CCitace::Display() {
  const uint8_t* image = Images().counters;
  for (int i = 0; i < counters::kCount; ++i) {
    if (QLineEdit* e = Edit(kValueEdit + i)) e->setText(counters::FieldText(image, counters::kValues + 4 * i));
    if (QLineEdit* e = Edit(kMaxEdit + i)) e->setText(counters::FieldText(image, counters::kMaxima + 4 * i));
  }
  if (QLineEdit* e = Edit(kSmsEdit)) e->setText(counters::FieldText(image, counters::kSmsCount));
}

void CCitace::ReadCounters() {
  Transfer transfer(Host(), 1);
  const Transfer::Result r =
      transfer.Read(counters::kAddress, counters::kSize, kTimeouts.read, 0, counters::kSize, false);
  if (r.complete) {
    std::memcpy(Images().counters, Buffer(), counters::kSize);
    Display();
  }
  transfer.FinishRead(r);
}

void CCitace::WriteMaxima() {
  QString maxima[counters::kCount];
  for (int i = 0; i < counters::kCount; ++i)
    if (QLineEdit* e = Edit(kMaxEdit + i)) maxima[i] = e->text();
  counters::StoreMaxima(Images().counters, maxima);
  Display();
  std::memcpy(Buffer(), Images().counters + counters::kMaxima, counters::kMaximaSize);
  WriteThenRead(counters::kAddress + counters::kMaxima, counters::kMaximaSize);
}

void CCitace::Reset(uint32_t address, int length) {
  std::memset(Buffer(), 0, length);
  WriteThenRead(address, length);
}

void CCitace::WriteThenRead(uint32_t address, int length) {
  Transfer transfer(Host(), 2);
  const Transfer::Result w = transfer.Write(address, length, kTimeouts.write, 0, length, false);
  if (w.stopped) {
    transfer.FinishWrite(w);
    return;
  }
  // Show what the panel holds now, whatever the write's outcome.
  ReadCounters();
  // A failed write keeps its text as the last word.
  if (!w.complete || w.wrongPassword) transfer.FinishWrite(w);
}
