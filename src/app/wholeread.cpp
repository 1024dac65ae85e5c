#include "app/wholeread.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/cbrentadlg.h"
#include "app/pagessource.h"
#include "app/settingsfile.h"
#include "link/panellink.h"
#include "pages/ccitace.h"
#include "pages/dialogtable.h"
#include "app/panelidentity.h"
#include "app/preparedwindow.h"
#include "pages/page.h"
#include "pages/transfer.h"
#include "panel/cfgdiff.h"
#include "panel/cfgplan.h"
#include "panel/counterblock.h"
#include "panel/knownpanel.h"
#include "panel/bookfirmware.h"
#include "panel/booklocal.h"
#include "panel/panelbook.h"
#include "panel/paneltext.h"

namespace {

constexpr int kStrPanelRead = 306;     // "ústředna načtena"
constexpr int kStrHowFar = 307;        // "načteno %1 z %2 částí"
constexpr int kStrChangedSince = 309;  // " – od %1 změněno %2"
constexpr int kStrFieldsOne = 310, kStrFieldsFew = 311, kStrFieldsMany = 312;
constexpr int kStrSameSince = 313;     // " – od %1 beze změny"
constexpr int kStrBookFailed = 871;    // " – do knihy nelze uložit"
constexpr int kStrInLocalBook = 2210;  // " – kniha je mimo dosah: uloženo do místní knihy"
constexpr int kStrNoImei = 315;        // " – IMEI neznámé, do knihy se neukládá"
constexpr int kStrNoCounters = 863;    // " – čítače nenačteny (%1)"

// The counters block goes after the settings, as the counters page reads it.
constexpr int kCounterRequests = 1;
constexpr int kCountersTimeout = memmap::kCounters.units().timeouts.read;

// The basic page's edits for the GSM module's answers.
constexpr int kFirmwareEdit = 1008;
constexpr int kImeiEdit = 1010;

// One unit of the read: its block and its transactions.
struct ReadUnit {
  CfgSliceIndex block;
  std::vector<CfgChunk> chunks;
};

std::vector<ReadUnit> ReadPlan() {
  std::vector<ReadUnit> units;
  for (int b = 0; b < kCfgSliceCount; ++b) {
    const auto block = static_cast<CfgSliceIndex>(b);
    for (std::vector<CfgChunk>& chunks : CfgUnitChunks(block, CfgDirection::kRead))
      units.push_back({block, std::move(chunks)});
  }
  return units;
}

char* At(QByteArray& image, const ReadUnit& unit, const CfgChunk& c) {
  return image.data() + kCfgSlices[unit.block].fileOffset + c.sliceOffset;
}

void ShowIdentity(CBrentaDlg& dlg) {
  CPage* basic = dlg.page(CBrentaDlg::kBasicPage);
  if (!basic) return;
  if (auto* e = basic->Edit(kImeiEdit)) e->setText(dlg.knownPanel().imei());
  if (auto* e = basic->Edit(kFirmwareEdit)) e->setText(dlg.knownPanel().firmware());
}

// Into the book, and the comparison with the panel's previous configuration
// there; the status line's addition.
QString KeepInBook(CBrentaDlg& dlg, const QByteArray& image) {
  const QString imei = dlg.knownPanel().imei();
  if (imei.isEmpty()) return Str(kStrNoImei);
  // The read is the base of a change prepared from the pages, and a change
  // prepared for the panel is told of.
  dlg.SetBookOpening({imei, image});
  dlg.appliedChange().reset();
  const QString waiting = WaitingChangeNote(imei);
  bool local = false;
  const QString root = BookInUse(BookRoot(), imei, &local);
  // The last visit: the newest configuration not dated in the future.
  QList<BookConfig> earlier = DatedConfigs(BookConfigs(BookRoot(), imei));
  if (local) earlier = DatedConfigs(BookConfigs(root, imei) + earlier);
  std::stable_sort(earlier.begin(), earlier.end(),
                   [](const BookConfig& a, const BookConfig& b) { return a.time < b.time; });
  QString path, error;
  QString said;
  // Why not (the system's words) is not shown.
  if (!SaveToBook(root, imei, image, QDateTime::currentDateTime(), &path, &error)) {
    said = Str(kStrBookFailed);
  } else {
    if (local) said = Str(kStrInLocalBook);
    // For the papers printed later; without it they say the firmware is not
    // known. Not into the local book: the next read keeps it.
    else KeepFirmware(root, imei, dlg.knownPanel().firmware(), &error);
  }
  if (earlier.isEmpty()) return said + waiting;
  QFile file(earlier.last().path);
  if (!file.open(QIODevice::ReadOnly)) return said + waiting;
  VisitChanges changes{file.read(kCfgFileSize), image, earlier.last().time, 0};
  if (changes.earlier.size() != kCfgFileSize) return said + waiting;
  changes.fields = int(Differences(changes.earlier, changes.now).size());
  const QString since = VisitText(changes.since);
  dlg.SetVisitChanges(changes);
  if (changes.fields == 0) return Str(kStrSameSince).arg(since) + said + waiting;
  return Str(kStrChangedSince).arg(since, PanelCount(changes.fields, kStrFieldsOne, kStrFieldsFew, kStrFieldsMany)) +
         said + waiting;
}

}  // namespace

void ReadWholePanel(CBrentaDlg& dlg) {
  if (dlg.link().busy()) return;
  const std::vector<ReadUnit> plan = ReadPlan();
  int all = kCounterRequests;
  for (const ReadUnit& u : plan) all += int(u.chunks.size());

  QByteArray image(kCfgFileSize, '\0');
  std::vector<bool> whole(plan.size(), false);
  Transfer::Result result;
  IdentifyResult identity;
  QString countersFailure;
  int done = 0;
  {
    Transfer transfer(dlg, all + kIdentifyRequests);
    dlg.SetStatusString(kStrTransfer);
    transfer.SetQuiet(true);  // the progress bar shows how far the read is
    identity = IdentifyInWindow(dlg, transfer, /*askAgain=*/true);
    if (identity == IdentifyResult::kWrongPassword) result.wrongPassword = true;
    if (identity == IdentifyResult::kPortLost) result.portLost = true;
    if (identity == IdentifyResult::kStopped) result.stopped = true;
    if (identity != IdentifyResult::kKnown && identity != IdentifyResult::kNoImei) result.complete = false;
    for (size_t i = 0; i < plan.size() && result.complete; ++i) {
      for (const CfgChunk& c : plan[i].chunks) {
        const Transfer::Result r = transfer.Read(c.address, int(c.length), c.timeout, 0, int(c.length), false);
        result.Merge(r);
        if (!r.complete) break;
        std::memcpy(At(image, plan[i], c), dlg.buffer().data(), c.length);
        ++done;
      }
      whole[i] = result.complete;
    }
    if (!result.complete) {
      transfer.FinishRead(result);
    } else {
      const Transfer::Result r =
          transfer.Read(counters::kAddress, counters::kSize, kCountersTimeout, 0, counters::kSize, false);
      if (r.complete) {
        if (auto* page = qobject_cast<CCitace*>(dlg.page(CBrentaDlg::kCountersPage)))
          page->TakePanelCounters(dlg.buffer().data());
      } else {
        transfer.FinishRead(r);
        countersFailure = Str(kStrNoCounters).arg(dlg.statusText());
      }
    }
  }
  ShowIdentity(dlg);

  // The settings whole and the counters not: the settings are shown and
  // kept in the book all the same, and the status line says what is missing.
  if (result.complete) {
    ShowCfgInPages(dlg, image);
    dlg.PagesMatchSource();
    PagesFromPanel(dlg, QDateTime::currentDateTime());
    dlg.SetStatusText(Str(kStrPanelRead) + countersFailure + KeepInBook(dlg, image));
    return;
  }
  // What arrived whole goes over what the pages show; the rest stays.
  const QString failure = dlg.statusText();
  if (done > 0) {
    QByteArray shown = CfgFromPages(dlg);
    for (size_t i = 0; i < plan.size(); ++i)
      if (whole[i])
        for (const CfgChunk& c : plan[i].chunks) std::memcpy(At(shown, plan[i], c), At(image, plan[i], c), c.length);
    ShowCfgInPages(dlg, shown);
  }
  dlg.SetStatusText(failure + QStringLiteral(" – ") + Str(kStrHowFar).arg(done).arg(all));
}

QString VisitText(const QDateTime& time) {
  return time.isValid() ? PanelDateTime(time) : QString();
}
