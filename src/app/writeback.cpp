#include "app/writeback.h"

#include <QFileInfo>
#include <QStringList>
#include <cstring>

#include "app/cbrentadlg.h"
#include "app/settingsfile.h"
#include "app/writerecord.h"
#include "link/panellink.h"
#include "pages/dialogtable.h"
#include "app/panelidentity.h"
#include "pages/prompts.h"
#include "pages/transfer.h"
#include "panel/knownpanel.h"
#include "panel/booklocal.h"
#include "panel/panelbook.h"
#include "panel/paneltext.h"
#include "panel/writejournal.h"

namespace {

constexpr int kStrUndone = 335;        // "poslední zápis vrácen: %1 z %2 částí"
constexpr int kStrChangedSince = 336;  // the panel changed since the write: the fields
constexpr int kStrNothingToUndo = 337; // "není co vrátit"
constexpr int kStrLeftAlone = 338;     // "; ponecháno, dřívější obsah neznámý: %1"
constexpr int kStrNothingToFinish = 339;  // "není co dokončit"
constexpr int kStrFinished = 340;      // "zápis dokončen: %1"
constexpr int kStrChunksOne = 341, kStrChunksFew = 342, kStrChunksMany = 343;  // "%1 část/části/částí"
constexpr int kStrAllUnknown = 943;     // "nic nevráceno, dřívější obsah neznámý: %1"
constexpr int kStrWhichWrite = 944;     // " (zápis „%1“ z %2)"
constexpr int kStrNothingWritten = 945; // "%1; nic nezapsáno"
constexpr int kStrUndoOf = 950;         // "vrácení zápisu %1"
constexpr int kStrNoImei = 947;         // "ústředna neodpověděla svým IMEI: její deník zápisů nelze najít"

// Ticks a memory chunk waits for its answer (the pages' longest).
constexpr int kChunkTimeout = 100;

// The panel's IMEI inside `transfer`; false when the status line already
// says why there is none.
bool Identify(CBrentaDlg& dlg, Transfer& transfer) {
  switch (IdentifyInWindow(dlg, transfer)) {
    case IdentifyResult::kKnown: return true;
    case IdentifyResult::kNoImei: dlg.SetStatusString(kStrNoImei); return false;
    case IdentifyResult::kWrongPassword: dlg.SetStatusString(kStrWrongPassword); return false;
    case IdentifyResult::kPortLost: dlg.ShowPortLost(); return false;
    case IdentifyResult::kStopped: dlg.SetStatusString(kStrInterrupted); return false;
  }
  return false;
}

// The panel's last write; none when the status line says why (`nothing`,
// or the newest entry that cannot be read: never an older one instead).
std::optional<JournalEntry> LastEntry(CBrentaDlg& dlg, int nothing) {
  const NewestEntry newest = NewestJournalEntry(PanelFolder(BookInUse(BookRoot(), dlg.knownPanel().imei()), dlg.knownPanel().imei()));
  if (!newest.problem.isEmpty())
    dlg.SetStatusText(Str(kStrNothingWritten).arg(newest.problem));
  else if (!newest.entry)
    dlg.SetStatusString(nothing);
  return newest.entry;
}

// " (zápis „ulož změny“ z 15. 12. 2026 14:32)".
QString WhichWrite(const JournalEntry& entry) {
  return Str(kStrWhichWrite).arg(entry.source, PanelDateTime(entry.started));
}

// Writes `chunks` one by one through `transfer`; stops at the first one not
// taken. How many were taken.
int WriteChunks(CBrentaDlg& dlg, Transfer& transfer, const std::vector<JournalChunk>& chunks, Transfer::Result* total) {
  int taken = 0;
  for (const JournalChunk& c : chunks) {
    std::memcpy(dlg.buffer().data(), c.sent.constData(), size_t(c.sent.size()));
    const Transfer::Result r = transfer.Write(c.address, int(c.sent.size()), kChunkTimeout, 0, int(c.sent.size()), false);
    total->Merge(r);
    if (!r.complete || r.wrongPassword || transfer.lastStatus() != kStatusAccepted) {
      total->complete = false;
      break;
    }
    ++taken;
  }
  return taken;
}

// The first `taken` of `chunks` went and the panel took them: the pages
// show those bytes where they show them; what the pages show elsewhere stays.
void ShowTakenInPages(CBrentaDlg& dlg, const std::vector<JournalChunk>& chunks, int taken) {
  if (taken <= 0) return;
  KnownPanel took;
  for (int i = 0; i < taken && size_t(i) < chunks.size(); ++i) {
    const QByteArray& sent = chunks[size_t(i)].sent;
    took.Record(chunks[size_t(i)].address,
                std::span(reinterpret_cast<const uint8_t*>(sent.constData()), size_t(sent.size())));
  }
  if (!took.knowsAny()) return;  // none of a settings file's blocks
  ShowCfgInPages(dlg, took.Over(CfgFromPages(dlg)));
}

QString Names(const std::vector<JournalChunk>& chunks) {
  QStringList names;
  for (const JournalChunk& c : chunks) names << ChunkName(c.address, int(c.sent.size()));
  return names.join(QStringLiteral(", "));
}

}  // namespace

void UndoLastWrite(CBrentaDlg& dlg) {
  if (dlg.link().busy()) return;
  Transfer transfer(dlg, 0);
  if (!Identify(dlg, transfer)) return;
  const std::optional<JournalEntry> entry = LastEntry(dlg, kStrNothingToUndo);
  if (!entry) return;
  const UndoPlan plan = PlanUndo(*entry);
  if (plan.check.empty()) {
    dlg.SetStatusText(Str(kStrAllUnknown).arg(Names(plan.unknown)) + WhichWrite(*entry));
    return;
  }
  // What the panel holds now where the write went.
  std::vector<QByteArray> now;
  for (const JournalChunk& c : plan.check) {
    const Transfer::Result r = transfer.Read(c.address, int(c.sent.size()), kChunkTimeout, 0, int(c.sent.size()), false);
    if (!r.complete) {
      transfer.FinishRead(r);
      return;
    }
    now.emplace_back(reinterpret_cast<const char*>(dlg.buffer().data()), c.sent.size());
  }
  const UndoDecision decision = DecideUndo(plan, now);
  if (!decision.changed.empty()) {
    std::vector<ChunkBytes> sent, held;
    for (const JournalChunk& c : decision.changed) {
      sent.emplace_back(c.address, c.sent);
      held.emplace_back(c.address, c.before.value_or(QByteArray()));
    }
    dlg.SetStatusString(kStrNothingToUndo);
    Prompts().Error(&dlg, Str(kStrChangedSince).arg(DifferingFieldLabels(sent, held).join(QLatin1Char('\n'))));
    return;
  }
  const QString leftAlone = plan.unknown.empty() ? QString() : Str(kStrLeftAlone).arg(Names(plan.unknown));
  if (decision.writeBack.empty()) {
    dlg.SetStatusText(Str(kStrNothingToUndo) + WhichWrite(*entry) + leftAlone);
    return;
  }
  dlg.writeRecord().SetKind(JournalKind::kUndo);
  dlg.writeRecord().SetSource(Str(kStrUndoOf).arg(QFileInfo(entry->path).fileName()));
  Transfer::Result total;
  const int taken = WriteChunks(dlg, transfer, decision.writeBack, &total);
  ShowTakenInPages(dlg, decision.writeBack, taken);
  if (!total.complete || total.wrongPassword || total.stopped) {
    if (!total.unrecorded) transfer.FinishWrite(total);
    return;
  }
  dlg.SetStatusText(Str(kStrUndone).arg(taken).arg(decision.writeBack.size()) + WhichWrite(*entry) + leftAlone);
}

void FinishLastWrite(CBrentaDlg& dlg) {
  if (dlg.link().busy()) return;
  Transfer transfer(dlg, 0);
  if (!Identify(dlg, transfer)) return;
  const std::optional<JournalEntry> entry = LastEntry(dlg, kStrNothingToFinish);
  if (!entry) return;
  const std::vector<int> rest = ResumeChunks(*entry);
  if (rest.empty()) {
    dlg.SetStatusString(kStrNothingToFinish);
    return;
  }
  std::vector<JournalChunk> chunks;
  for (int i : rest) chunks.push_back(entry->chunks[size_t(i)]);
  dlg.writeRecord().ContinueWith(*entry);
  Transfer::Result total;
  const int taken = WriteChunks(dlg, transfer, chunks, &total);
  ShowTakenInPages(dlg, chunks, taken);
  if (!total.complete || total.wrongPassword || total.stopped) {
    if (!total.unrecorded) transfer.FinishWrite(total);
    return;
  }
  dlg.SetStatusText(Str(kStrFinished).arg(PanelCount(taken, kStrChunksOne, kStrChunksFew, kStrChunksMany)));
}
