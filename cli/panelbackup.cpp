#include "panelbackup.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cliargs.h"
#include "panel/cfgplan.h"
#include "panelclient.h"

namespace {

QString Hex(uint32_t v) { return QStringLiteral("0x%1").arg(v, 0, 16); }

QString Name(CfgSliceIndex block) { return QLatin1String(kCfgSlices[block].name); }

}  // namespace

QString ProgressText(const TransferProgress& progress) {
  return QStringLiteral("%1: %2/%3 chunks").arg(Name(progress.block)).arg(progress.done).arg(progress.all);
}

QString BlockList(const QList<CfgSliceIndex>& blocks) {
  if (blocks.isEmpty()) return QStringLiteral("none");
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
  QByteArray out(kCfgFileSize, '\0');
  for (int b = 0; b < kCfgSliceCount; ++b) {
    const auto block = static_cast<CfgSliceIndex>(b);
    const std::vector<CfgChunk> chunks = CfgChunks(block, CfgDirection::kRead);
    const int all = static_cast<int>(chunks.size());
    char* slice = out.data() + kCfgSlices[block].fileOffset;
    Progress(block, 0, all);
    for (int i = 0; i < all; ++i) {
      const CfgChunk& c = chunks[i];
      // Each chunk lands in a buffer of its own: the zero the parser puts
      // after a payload must not spoil a piece read before (the pages read
      // some pieces out of address order).
      std::vector<uint8_t> answer(c.length + 1);
      uint32_t answered = 0;
      switch (client_.ReadChunk(c.address, c.length, answer, &answered)) {
        case PanelClient::ChunkResult::kDone:
          std::memcpy(slice + c.sliceOffset, answer.data(), c.length);
          Progress(block, i + 1, all);
          continue;
        case PanelClient::ChunkResult::kWrongPassword:
          say_(QStringLiteral("the panel refused the password"));
          return kExitWrongPassword;
        case PanelClient::ChunkResult::kPortLost:
          return client_.PortLost();
        case PanelClient::ChunkResult::kWrongLength:
          say_(QStringLiteral("%1 block: the read of %2 bytes at %3 was answered with %4 bytes")
                   .arg(Name(block))
                   .arg(c.length)
                   .arg(Hex(c.address))
                   .arg(answered));
          return kExitNoAnswer;
        case PanelClient::ChunkResult::kNoAnswer:
          say_(QStringLiteral("%1 block: no answer to the read of %2 bytes at %3, sent %4 times")
                   .arg(Name(block))
                   .arg(c.length)
                   .arg(Hex(c.address))
                   .arg(PanelClient::kResends + 1));
          return kExitNoAnswer;
      }
    }
  }
  *image = out;
  return kExitDone;
}

void PanelBackup::SayWritten() {
  QList<CfgSliceIndex> rest;
  for (int b = 0; b < kCfgSliceCount; ++b)
    if (!written_.contains(static_cast<CfgSliceIndex>(b))) rest << static_cast<CfgSliceIndex>(b);
  say_(QStringLiteral("blocks written completely: %1; not written completely: %2")
           .arg(BlockList(written_), BlockList(rest)));
}

int PanelBackup::Restore(const QByteArray& image) { return Restore(image, FullWritePlan()); }

int PanelBackup::Restore(const QByteArray& image, const CfgChunkPlan& plan) {
  written_.clear();
  chunksWritten_ = 0;
  if (image.size() < kCfgFileSize) {
    say_(QStringLiteral("a configuration of %1 bytes is not whole (%2 needed); nothing was written")
             .arg(image.size())
             .arg(kCfgFileSize));
    return kExitUsage;
  }
  const auto* data = reinterpret_cast<const uint8_t*>(image.constData());
  int sent = 0;
  int refused = 0;
  for (int b = 0; b < kCfgSliceCount; ++b) {
    const auto block = static_cast<CfgSliceIndex>(b);
    const std::vector<CfgChunk>& chunks = plan[b];
    const int all = static_cast<int>(chunks.size());
    const uint8_t* slice = data + kCfgSlices[block].fileOffset;
    bool whole = true;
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
          whole = false;
          break;
        case PanelClient::ChunkResult::kPortLost:
          client_.PortLost();
          SayWritten();
          return kExitNoPort;
        case PanelClient::ChunkResult::kWrongLength:
        case PanelClient::ChunkResult::kNoAnswer:
          say_(QStringLiteral("%1 block: no answer to the write of %2 bytes at %3, sent %4 times")
                   .arg(Name(block))
                   .arg(c.length)
                   .arg(Hex(c.address))
                   .arg(PanelClient::kResends + 1));
          SayWritten();
          return kExitNoAnswer;
      }
      Progress(block, i + 1, all);
    }
    if (whole) written_ << block;
  }
  if (refused == 0) return kExitDone;
  say_(QStringLiteral("the panel refused the password for %1 of %2 writes").arg(refused).arg(sent));
  SayWritten();
  return kExitWrongPassword;
}
