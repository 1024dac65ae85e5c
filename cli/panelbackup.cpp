/*
 * Moves the panel's configuration block by block through PanelClient, either from the panel into
 * one image or from an image back to the panel. Both directions turn a chunk's slice offset into a
 * place in the image and map its ChunkResult to an exit code. A backup hands its image over only
 * once the last chunk is in. A restore keeps written_ and chunksWritten_ current as it goes, so
 * that an early end can still tell which blocks are complete. Progress is reported by callbacks
 * that run between two chunks, so a slow callback delays the transfer.
 */
#include "panelbackup.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cliargs.h"
#include "clistrings.h"
#include "panel/cfgplan.h"
#include "panel/fieldtext.h"
#include "panelclient.h"

namespace {

QString Hex(uint32_t v) { return QStringLiteral("0x%1").arg(v, 0, 16); }

// The page title of the block: "drátové vstupy", "wired inputs".
QString Name(CfgSliceIndex block) { return PageLabel(static_cast<MemBlockId>(block)); }

}  // namespace

QString ProgressText(const TransferProgress& progress) {
  return CliStr(clistr::kProgress).arg(Name(progress.block)).arg(progress.done).arg(progress.all);
}

QString BlockList(const QList<CfgSliceIndex>& blocks) {
  if (blocks.isEmpty()) return CliStr(clistr::kNoBlocks);
  QStringList names;
  for (CfgSliceIndex b : blocks) names << Name(b);
  return names.join(QStringLiteral(", "));
}

PanelBackup::PanelBackup(PanelClient& client, std::function<void(const QString&)> say)
    : client_(client), say_(std::move(say)) {}

void PanelBackup::Progress(CfgSliceIndex block, int done, int all) {
  if (onProgress) onProgress({block, done, all});
}

int PanelBackup::Backup(QByteArray* image) {
  // Zeroed first, so a byte that no read chunk covers is 0 in the image.
  QByteArray out(kCfgFileSize, '\0');
  for (int b = 0; b < kCfgSliceCount; ++b) {
    const auto block = static_cast<CfgSliceIndex>(b);
    const std::vector<CfgChunk> chunks = CfgChunks(block, CfgDirection::kRead);
    const int all = static_cast<int>(chunks.size());
    // Chunk offsets count from the start of their slice, so the slice's file offset is added once
    // here. The pointer stays good because `out` is not resized below.
    char* slice = out.data() + kCfgSlices[block].fileOffset;
    Progress(block, 0, all);
    for (int i = 0; i < all; ++i) {
      const CfgChunk& c = chunks[i];
      // Each chunk lands in a buffer of its own: the zero the parser puts
      // after a payload must not spoil a piece read before (the pages read
      // some pieces out of address order).
      std::vector<uint8_t> answer(c.length + 1);
      uint32_t answered = 0;
      // `continue` goes on with the next chunk; the other results return at once, which drops
      // `out` and leaves *image as the caller had it.
      switch (client_.ReadChunk(c.address, c.length, answer, &answered)) {
        case PanelClient::ChunkResult::kDone:
          std::memcpy(slice + c.sliceOffset, answer.data(), c.length);
          Progress(block, i + 1, all);
          continue;
        case PanelClient::ChunkResult::kWrongPassword:
          say_(CliStr(clistr::kRefused));
          return kExitWrongPassword;
        case PanelClient::ChunkResult::kPortLost:
          return client_.PortLost();
        case PanelClient::ChunkResult::kOtherStatus:  // reads take any status but 'h'
        case PanelClient::ChunkResult::kWrongLength:
          say_(CliStr(clistr::kBlockReadLength)
                   .arg(Name(block), BytesText(c.length), Hex(c.address), BytesText(answered)));
          return kExitNoAnswer;
        case PanelClient::ChunkResult::kNoAnswer:
          say_(CliStr(clistr::kBlockNoAnswerRead)
                   .arg(Name(block), BytesText(c.length), Hex(c.address), QString::number(PanelClient::kResends + 1)));
          // The first send plus the resends: the number of tries made.
          return kExitNoAnswer;
      }
    }
  }
  *image = out;
  return kExitDone;
}

// Callers end early or with a refusal, so `rest` has at least one block. written_ may be empty,
// for instance when the first block fails, and is then shown as the "none" text.
void PanelBackup::SayWritten() {
  QList<CfgSliceIndex> rest;
  for (int b = 0; b < kCfgSliceCount; ++b)
    if (!written_.contains(static_cast<CfgSliceIndex>(b))) rest << static_cast<CfgSliceIndex>(b);
  say_(CliStr(clistr::kBlocksWritten).arg(BlockList(written_), BlockList(rest)));
}

int PanelBackup::Restore(const QByteArray& image) { return Restore(image, FullWritePlan()); }

int PanelBackup::Restore(const QByteArray& image, const CfgChunkPlan& plan) {
  // Reset before the size check, so a rejected image does not leave the results of the previous
  // restore behind.
  written_.clear();
  chunksWritten_ = 0;
  // The slices below are read through bare pointers with no further bounds check, so a short image
  // has to end here, before anything is sent.
  if (image.size() < kCfgFileSize) {
    say_(CliStr(clistr::kConfigNotWhole).arg(BytesText(image.size()), BytesText(kCfgFileSize)));
    return kExitUsage;
  }
  const auto* data = reinterpret_cast<const uint8_t*>(image.constData());
  // Counts the chunks tried, refused ones included. With three chunks in the plan and the second
  // refused, onAccepted gets the places 0 and 2, and the closing message says 1 of 3.
  int sent = 0;
  int refused = 0;
  for (int b = 0; b < kCfgSliceCount; ++b) {
    const auto block = static_cast<CfgSliceIndex>(b);
    const std::vector<CfgChunk>& chunks = plan[b];
    const int all = static_cast<int>(chunks.size());
    const uint8_t* slice = data + kCfgSlices[block].fileOffset;
    bool whole = true;
    // Such a block counts as written and gets no Progress call.
    if (all == 0) {  // nothing of this block to write
      written_ << block;
      continue;
    }
    Progress(block, 0, all);
    for (int i = 0; i < all; ++i) {
      const CfgChunk& c = chunks[i];
      const int place = sent++;
      switch (client_.WriteChunk(c.address, {slice + c.sliceOffset, c.length})) {
        case PanelClient::ChunkResult::kDone:
          ++chunksWritten_;
          if (onAccepted) onAccepted(place);
          break;
        case PanelClient::ChunkResult::kWrongPassword:
          // As on the pages, a refused part does not stop the transfer.
          ++refused;
          // Keeps the block out of written_ even if its remaining chunks are accepted.
          whole = false;
          break;
        case PanelClient::ChunkResult::kPortLost:
          // Called for its message, which so comes before the list of blocks; the exit code it
          // returns is the one returned below.
          client_.PortLost();
          SayWritten();
          return kExitNoPort;
        case PanelClient::ChunkResult::kOtherStatus:
          // What the panel made of it is not known: nothing more is sent.
          say_(CliStr(clistr::kBlockNotAccepted)
                   .arg(Name(block), BytesText(c.length), Hex(c.address), StatusByteText(client_.lastStatus())));
          SayWritten();
          return kExitNotAccepted;
        case PanelClient::ChunkResult::kWrongLength:
        case PanelClient::ChunkResult::kNoAnswer:
          say_(CliStr(clistr::kBlockNoAnswerWrite)
                   .arg(Name(block), BytesText(c.length), Hex(c.address), QString::number(PanelClient::kResends + 1)));
          SayWritten();
          return kExitNoAnswer;
      }
      // Reached after accepted and refused chunks alike, so the count gets to `all` in spite of
      // refusals.
      Progress(block, i + 1, all);
    }
    if (whole) written_ << block;
  }
  if (refused == 0) return kExitDone;
  say_(CliStr(clistr::kRefusedWrites).arg(refused).arg(sent));
  SayWritten();
  return kExitWrongPassword;
}
