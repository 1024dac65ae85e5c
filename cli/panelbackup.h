// The whole configuration between the panel and a *.cfg image: backup reads
// the seven blocks, restore writes them back, each block with the pieces and
// chunks its page uses (panel/cfgplan.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "panel/cfglayout.h"
#include "panel/chunkdiff.h"

class PanelClient;

// Where a whole-panel transfer stands: `done` of the `all` chunks of
// `block` are through.
struct TransferProgress {
  CfgSliceIndex block = kCfgBasic;
  int done = 0;
  int all = 0;
};

// "wired inputs: 37/85 chunks".
QString ProgressText(const TransferProgress& progress);

// "basic, wired inputs" or "none".
QString BlockList(const QList<CfgSliceIndex>& blocks);

class PanelBackup {
 public:
  PanelBackup(PanelClient& client, std::function<void(const QString&)> say);

  // Called when a block starts (done = 0) and after each of its chunks.
  std::function<void(const TransferProgress&)> onProgress;
  // Restore: called as the panel accepts a chunk, with the chunk's place in
  // the plan (block by block, from 0), before the next chunk is sent.
  std::function<void(int)> onAccepted;

  // Reads the seven blocks into *image (kCfgFileSize bytes, *.cfg layout).
  // Each chunk counts only when answered with exactly its length; a block that
  // cannot be read whole ends the backup with kExitNoAnswer, or with
  // kExitWrongPassword as soon as the panel refuses the password. *image is
  // set only on success.
  int Backup(QByteArray* image);

  // Writes the seven slices of `image` (at least kCfgFileSize bytes; the
  // subsystems block without its read-only tail). A chunk that stays
  // unanswered stops the restore (kExitNoAnswer), and so does one answered
  // with a status byte neither 'a' nor 'h' (kExitNotAccepted). A refused chunk does not:
  // the restore goes on and ends with kExitWrongPassword. Whenever not every
  // block was written, says which ones were.
  int Restore(const QByteArray& image);
  // The same with only the chunks of `plan` (panel/chunkdiff.h), in its
  // order; a block counts as written when all its chunks of the plan are.
  int Restore(const QByteArray& image, const CfgChunkPlan& plan);

  // Chunks the last Restore had taken by the panel.
  int chunksWritten() const { return chunksWritten_; }

  // The blocks the last Restore wrote completely, in order.
  const QList<CfgSliceIndex>& written() const { return written_; }

 private:
  void Progress(CfgSliceIndex block, int done, int all);
  void SayWritten();

  PanelClient& client_;
  std::function<void(const QString&)> say_;
  QList<CfgSliceIndex> written_;
  int chunksWritten_ = 0;
};
