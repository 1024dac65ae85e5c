#include "pages/transfer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/cbrentadlg.h"
#include "link/chunks.h"

std::vector<Chunk> ChunkPlan(uint32_t address, int length, int chunkSize) {
  std::vector<Chunk> plan;
  if (length <= 0 || chunkSize <= 0) return plan;
  for (const BlockChunk& c : BlockChunks(address, static_cast<uint32_t>(length), static_cast<uint32_t>(chunkSize)))
    plan.push_back({c.address, static_cast<int>(c.offset), static_cast<int>(c.length)});
  return plan;
}

// The pages read each chunk once (a failed chunk fails its unit); writes are
// sent again, and every send of a write without an answer shows the read
// error text.
Transfer::Transfer(CBrentaDlg& dlg, int totalChunks)
    : dlg_(dlg), policy_(dlg.link(), [&dlg](RequestHeader& h) { dlg.FillPassword(h); }, 0) {
  policy_.stopRequested = [this] { return stopRequested(); };
  policy_.onAttemptFailed = [this] { dlg_.SetStatusString(kStrReadError); };
  dlg_.BeginTransfer(totalChunks);
}

Transfer::~Transfer() { dlg_.EndTransfer(); }

bool Transfer::stopRequested() const { return dlg_.stopRequested(); }

void Transfer::ShowWord(TransferWord word) {
  switch (word) {
    case TransferWord::kRead: dlg_.SetStatusString(kStrRead); break;
    case TransferWord::kReadError: dlg_.SetStatusString(kStrReadError); break;
    case TransferWord::kSaved: dlg_.SetStatusString(kStrSaved); break;
    case TransferWord::kSaveError: dlg_.SetStatusString(kStrSaveError); break;
    case TransferWord::kWrongPassword: dlg_.SetStatusString(kStrWrongPassword); break;
    case TransferWord::kInterrupted: dlg_.SetStatusString(kStrInterrupted); break;
    case TransferWord::kPortLost: dlg_.ShowPortLost(); break;
  }
}

Transfer::Result Transfer::Read(uint32_t address, int length, int timeout, int bufferOffset, int chunkSize,
                                bool showCounter) {
  Result result;
  dlg_.SetStatusString(startString_);
  const std::span<uint8_t> buffer = dlg_.buffer();
  int done = 0;
  for (const Chunk& chunk : ChunkPlan(address, length, chunkSize)) {
    if (dlg_.link().hasLostPort()) {
      result.portLost = true;
      result.complete = false;
      break;
    }
    if (stopRequested()) {
      result.stopped = true;
      result.complete = false;
      break;
    }
    const size_t at = std::min<size_t>(size_t(bufferOffset + chunk.offset), buffer.size());
    const ChunkResult r = policy_.ReadChunk(chunk.address, uint32_t(chunk.length), buffer.subspan(at), timeout);
    if (r == ChunkResult::kPortLost) {
      result.portLost = true;
      result.complete = false;
      break;
    }
    if (r == ChunkResult::kWrongPassword) result.wrongPassword = true;
    if (r != ChunkResult::kDone) result.complete = false;
    dlg_.SetStatusString(r == ChunkResult::kDone            ? kStrRead
                         : r == ChunkResult::kWrongPassword ? kStrWrongPassword
                                                            : kStrReadError);
    ++done;
    if (showCounter) dlg_.SetStatusText(QString::number(done));
    dlg_.StepTransfer();
  }
  return result;
}

bool Transfer::WriteFrame(RequestHeader h, int payloadLength, int timeout, int bufferOffset, Result& result) {
  const std::span<uint8_t> buffer = dlg_.buffer();
  const size_t at = std::min<size_t>(size_t(bufferOffset), buffer.size());
  const size_t n = std::min<size_t>(size_t(std::max(payloadLength, 0)), buffer.size() - at);
  PanelAnswer got;
  const ChunkResult r = policy_.SendWithResends(h, buffer.subspan(at, n), timeout, &got);
  if (r == ChunkResult::kNoAnswer || r == ChunkResult::kPortLost) {
    result.complete = false;
    result.portLost = r == ChunkResult::kPortLost;
    return false;
  }
  lastStatus_ = got.status;
  if (got.status == kStatusAccepted) dlg_.SetStatusString(kStrSaved);
  if (got.wrongPassword()) {
    dlg_.SetStatusString(kStrWrongPassword);
    result.wrongPassword = true;
  }
  return true;
}

PanelAnswer Transfer::Ask(RequestHeader h, int payloadLength, int timeout) {
  const std::span<uint8_t> buffer = dlg_.buffer();
  const size_t n = std::min<size_t>(size_t(std::max(payloadLength, 0)), buffer.size());
  const std::vector<uint8_t> payload(buffer.begin(), buffer.begin() + n);
  dlg_.FillPassword(h);
  return dlg_.link().Ask(h, payload, buffer, timeout);
}

Transfer::Result Transfer::Write(uint32_t address, int length, int timeout, int bufferOffset, int chunkSize,
                                 bool showCounter) {
  Result result;
  dlg_.SetStatusString(startString_);
  int done = 0;
  for (const Chunk& chunk : ChunkPlan(address, length, chunkSize)) {
    if (dlg_.link().hasLostPort()) {
      result.portLost = true;
      result.complete = false;
      break;
    }
    if (stopRequested()) {
      result.stopped = true;
      result.complete = false;
      break;
    }
    RequestHeader h;
    h.command = kCmdMemory;
    h.address = chunk.address;
    h.length = static_cast<uint32_t>(chunk.length);
    h.operation = kOpWrite;
    if (!WriteFrame(h, chunk.length, timeout, bufferOffset + chunk.offset, result)) {
      if (stopRequested()) result.stopped = true;
      break;
    }
    ++done;
    if (showCounter) dlg_.SetStatusText(QString::number(done));
    dlg_.StepTransfer();
  }
  return result;
}

void Transfer::FinishRead(const Result& r) { ShowWord(FinalReadWord(r)); }

void Transfer::FinishWrite(const Result& r) { ShowWord(FinalWriteWord(r)); }
