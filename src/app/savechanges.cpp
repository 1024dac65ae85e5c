#include "app/savechanges.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <cstring>

#include "app/cbrentadlg.h"
#include "app/preparedwindow.h"
#include "app/settingsfile.h"
#include "link/panellink.h"
#include "pages/dialogtable.h"
#include "pages/page.h"
#include "pages/transfer.h"
#include "panel/blockimages.h"
#include "panel/knownpanel.h"

namespace {

constexpr int kStrSavedChunks = 218;   // "uloženo %1 bloků"
constexpr int kStrSavedChunk = 344;    // "uložen %1 blok"
constexpr int kStrSavedChunksFew = 345;  // "uloženy %1 bloky"
constexpr int kStrNothingToDo = 219;   // "nic ke změně"
constexpr int kStrSkipped = 220;       // ", %1 bloků vynecháno (nenačteno)"
constexpr int kStrSkippedOne = 346;    // ", %1 blok vynechán (nenačten)"
constexpr int kStrSkippedFew = 347;    // ", %1 bloky vynechány (nenačteny)"
constexpr int kStrNothingKnown = 221;
constexpr int kStrSaveChangesSource = 292;  // "ulož změny"  // nothing read from the panel since the port was chosen

QString SkippedText(int skipped) {
  return skipped ? PanelCount(skipped, kStrSkippedOne, kStrSkippedFew, kStrSkipped) : QString();
}

}  // namespace

void SaveChanges(CBrentaDlg& dlg) {
  if (dlg.link().busy()) return;
  // What the pages show, into their images, with the steps of "ulož
  // nastavení"; the page on show stays on show.
  const int shown = dlg.pageHost()->currentIndex();
  for (int i = 0; i < kCfgSliceCount; ++i) {
    dlg.ActivatePage(i);
    if (CPage* p = dlg.page(i)) p->StoreForSettingsFile();
  }
  dlg.ActivatePage(shown);

  KnownPanel& known = dlg.knownPanel();
  if (!known.knowsAny()) {
    dlg.SetStatusString(kStrNothingKnown);
    return;
  }
  const ChangesPlan plan = PlanChanges(known, ComposeCfg(Images()));
  if (plan.write.empty()) {
    dlg.SetStatusText(Str(kStrNothingToDo) + SkippedText(plan.skipped));
    return;
  }

  // The chunks' bytes as a whole restore leaves them (see AsWritten()).
  const QByteArray image = AsWritten(ComposeCfg(Images()));
  Transfer transfer(dlg, int(plan.write.size()));
  // The whole plan goes into the write journal before the first chunk, so
  // that a write cut short can be finished.
  std::vector<std::pair<uint32_t, QByteArray>> record;
  for (const ChangeChunk& c : plan.write)
    record.emplace_back(c.chunk.address, image.mid(kCfgSlices[c.block].fileOffset + c.chunk.sliceOffset, c.chunk.length));
  dlg.writeRecord().SetSource(Str(kStrSaveChangesSource));
  if (!dlg.WillWrite(record)) return;
  Transfer::Result total;
  int saved = 0;
  for (const ChangeChunk& c : plan.write) {
    std::memcpy(dlg.buffer().data(), image.constData() + kCfgSlices[c.block].fileOffset + c.chunk.sliceOffset,
                c.chunk.length);
    const Transfer::Result r =
        transfer.Write(c.chunk.address, int(c.chunk.length), c.chunk.timeout, 0, int(c.chunk.length), false);
    total.Merge(r);
    // An answer that neither accepts nor refuses saved nothing.
    if (r.complete && !r.wrongPassword && transfer.lastStatus() != kStatusAccepted) total.complete = false;
    // A chunk that never got through, a refused password or the stop button
    // ends the write: the rest would fare no better.
    if (!total.complete || total.wrongPassword || total.stopped) break;
    ++saved;
    dlg.SetStatusText(QString::number(saved));
    QCoreApplication::processEvents();
  }
  if (total.complete && !total.wrongPassword && !total.stopped) {
    dlg.SetStatusText(PanelCount(saved, kStrSavedChunk, kStrSavedChunksFew, kStrSavedChunks) + SkippedText(plan.skipped) +
                      (plan.skipped == 0 ? MarkAppliedChangeWritten(dlg) : QString()));
    return;
  }
  transfer.FinishWrite(total);
}
