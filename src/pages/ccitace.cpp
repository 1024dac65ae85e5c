#include "pages/ccitace.h"

#include <QLabel>
#include <cstring>

#include "panel/blockimages.h"
#include "panel/paneltext.h"
#include "panel/counterblock.h"
#include "pages/binding.h"
#include "pages/dialogtable.h"
#include "pages/numberedit.h"
#include "pages/prompts.h"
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
constexpr int kNotReadMark = 1850;
constexpr PageTimeouts kTimeouts = memmap::kCounters.units().timeouts;

constexpr int kStrValue = 230;         // "stav čítače"
constexpr int kStrMaximum = 231;       // "max hodnota"
constexpr int kStrSmsCount = 232;      // "odeslane sms"
constexpr int kStrResetOne = 805;      // "nuluj čítač %1"
constexpr int kStrResetSms = 806;      // "nuluj odeslané sms"
constexpr int kStrNotRead = 850;       // "nenačteno"
constexpr int kStrMarkName = 851;      // "čítače nenačteny z ústředny"
constexpr int kStrAskOne = 854;        // "Čítač %1 (stav %2) bude v ústředně vynulován. ..."
constexpr int kStrAskSms = 855;        // "Počet odeslaných sms (%1) bude ..."
constexpr int kStrAskAll = 856;        // "Stav všech 16 čítačů bude ..."
constexpr int kStrValueNotRead = 857;  // "nenačten"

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

// The maxima take the numbers of their 32 signed bits. The counts are the
// panel's and never sent: they cannot be typed over, so what they show is
// what the panel counted (or "nenačteno").
void FitEdits(const CPage& page) {
  const auto showOnly = [](QLineEdit* e, int labelId) {
    if (!e) return;
    e->setReadOnly(true);
    e->setToolTip(NumberRangeTip(counters::kFieldRange, labelId));
  };
  for (int i = 0; i < counters::kCount; ++i) {
    showOnly(page.Edit(kValueEdit + i), kStrValue);
    FitNumberEdit(page.Edit(kMaxEdit + i), counters::kFieldRange, kStrMaximum);
  }
  showOnly(page.Edit(kSmsEdit), kStrSmsCount);
}
}  // namespace

void CCitace::OnCreate() {
  // A page opened after a whole read shows what that read got.
  if (!read_) std::memset(Images().counters, 0, counters::kSize);
  for (int i = 0; i < counters::kCount; ++i)
    if (QLineEdit* e = Edit(kValueEdit + i)) e->setPlaceholderText(PanelLabel(kStrNotRead));
  if (QLineEdit* e = Edit(kSmsEdit)) e->setPlaceholderText(PanelLabel(kStrNotRead));
  if (auto* mark = Ctl<QLabel>(kNotReadMark)) {
    mark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mark->setAccessibleName(PanelLabel(kStrMarkName));
  }
  Display();
  NameRows(*this);
  FitEdits(*this);
  for (int i = 0; i < counters::kCount; ++i) {
    OnClick(ResetId(i), [this, i] {
      Reset(counters::ResetCounter(i), Str(kStrAskOne).arg(i).arg(ShownValue(counters::kValues + 4 * i)));
    });
  }
  OnClick(kResetSms, [this] { Reset(counters::ResetSmsCount(), Str(kStrAskSms).arg(ShownValue(counters::kSmsCount))); });
  OnClick(kResetAll, [this] { Reset(counters::ResetAllCounters(), Str(kStrAskAll)); });
  OnClick(kRead, [this] { ReadCounters(); });
  OnClick(kWrite, [this] { WriteMaxima(); });
}

void CCitace::TakePanelCounters(const uint8_t* block) {
  std::memcpy(Images().counters, block, counters::kSize);
  read_ = true;
  if (isCreated()) Display();
}

QString CCitace::ShownValue(int offset) const {
  return read_ ? counters::FieldText(Images().counters, offset) : Str(kStrValueNotRead);
}

void CCitace::Display() {
  // The counts show once they came from the panel; the maxima always, as
  // they are what "ulož data" writes.
  const uint8_t* image = Images().counters;
  const auto count = [this, image](int offset) { return read_ ? counters::FieldText(image, offset) : QString(); };
  for (int i = 0; i < counters::kCount; ++i) {
    if (QLineEdit* e = Edit(kValueEdit + i)) ShowEditText(e, count(counters::kValues + 4 * i));
    if (QLineEdit* e = Edit(kMaxEdit + i)) ShowEditText(e, counters::FieldText(image, counters::kMaxima + 4 * i));
  }
  if (QLineEdit* e = Edit(kSmsEdit)) ShowEditText(e, count(counters::kSmsCount));
  if (QWidget* mark = Control(kNotReadMark)) mark->setVisible(!read_);
}

void CCitace::ReadCounters() {
  Transfer transfer(Host(), 1);
  const Transfer::Result r =
      transfer.Read(counters::kAddress, counters::kSize, kTimeouts.read, 0, counters::kSize, false);
  if (r.complete) TakePanelCounters(Buffer());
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

void CCitace::Reset(const counters::Reset& reset, const QString& question) {
  if (!Prompts().Question(this, question, /*defaultYes=*/false)) return;
  std::memset(Buffer(), 0, reset.length);
  WriteThenRead(reset.address, reset.length);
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
