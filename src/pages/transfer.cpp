#include "pages/transfer.h"

#include <algorithm>
#include <QByteArray>
#include <cstring>
#include <vector>

#include "link/chunks.h"
#include "link/panellink.h"
#include "pages/dialogtable.h"
#include "pages/pagehost.h"
#include "panel/knownpanel.h"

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
Transfer::Transfer(PageHost& host, int totalChunks)
    : host_(host), policy_(host.link(), [&host](RequestHeader& h) { host.FillPassword(h); }, 0) {
  policy_.stopRequested = [this] { return stopRequested(); };
  policy_.onAttemptFailed = [this] { host_.SetStatusString(kStrReadError); };
  host_.BeginTransfer(totalChunks);
}

Transfer::~Transfer() { host_.EndTransfer(); }

bool Transfer::stopRequested() const { return host_.stopRequested(); }

void Transfer::ShowWord(TransferWord word) {
  switch (word) {
    case TransferWord::kRead: host_.SetStatusString(kStrRead); break;
    case TransferWord::kReadError: host_.SetStatusString(kStrReadError); break;
    case TransferWord::kSaved: host_.SetStatusString(kStrSaved); break;
    case TransferWord::kSaveError: host_.SetStatusString(kStrSaveError); break;
    case TransferWord::kWrongPassword: host_.SetStatusString(kStrWrongPassword); break;
    case TransferWord::kInterrupted: host_.SetStatusString(kStrInterrupted); break;
    case TransferWord::kPortLost: host_.ShowPortLost(); break;
    case TransferWord::kOtherStatus: break;  // FinishWrite names the byte
  }
}

QString OtherStatusText(uint8_t status) { return Str(kStrOtherStatus).arg(StatusByteText(status)); }

Transfer::Result Transfer::Read(uint32_t address, int length, int timeout, int bufferOffset, int chunkSize,
                                bool showCounter) {
  Result result;
  if (!quiet_) host_.SetStatusString(startString_);
  const std::span<uint8_t> buffer = host_.buffer();
  int done = 0;
  for (const Chunk& chunk : ChunkPlan(address, length, chunkSize)) {
    if (host_.link().hasLostPort()) {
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
    // A whole chunk is what the panel holds there now.
    if (r == ChunkResult::kDone && at + size_t(chunk.length) <= buffer.size())
      host_.PanelHolds(chunk.address, buffer.subspan(at, size_t(chunk.length)));
    if (!quiet_) host_.SetStatusString(r == ChunkResult::kDone            ? kStrRead
                         : r == ChunkResult::kWrongPassword ? kStrWrongPassword
                                                            : kStrReadError);
    ++done;
    if (showCounter) host_.SetStatusText(QString::number(done));
    host_.StepTransfer();
  }
  return result;
}

bool Transfer::WriteFrame(RequestHeader h, int payloadLength, int timeout, int bufferOffset, Result& result) {
  const std::span<uint8_t> buffer = host_.buffer();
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
  if (got.status == kStatusAccepted) host_.SetStatusString(kStrSaved);
  if (got.wrongPassword()) {
    host_.SetStatusString(kStrWrongPassword);
    result.wrongPassword = true;
  }
  // Any other status byte is no acceptance: the write failed, and says so
  // with the byte.
  if (r == ChunkResult::kOtherStatus) {
    result.complete = false;
    if (result.otherStatus < 0) result.otherStatus = got.status;
    host_.SetStatusText(OtherStatusText(got.status));
  }
  return true;
}

PanelAnswer Transfer::Ask(RequestHeader h, int payloadLength, int timeout) {
  const std::span<uint8_t> buffer = host_.buffer();
  const size_t n = std::min<size_t>(size_t(std::max(payloadLength, 0)), buffer.size());
  const std::vector<uint8_t> payload(buffer.begin(), buffer.begin() + n);
  host_.FillPassword(h);
  return host_.link().Ask(h, payload, buffer, timeout);
}

Transfer::Result Transfer::Write(uint32_t address, int length, int timeout, int bufferOffset, int chunkSize,
                                 bool showCounter) {
  Result result;
  host_.SetStatusString(startString_);
  const std::vector<Chunk> plan = ChunkPlan(address, length, chunkSize);
  // The chunks are recorded before the first one goes (the way back).
  std::vector<std::pair<uint32_t, QByteArray>> record;
  for (const Chunk& chunk : plan) {
    const size_t at = std::min<size_t>(size_t(bufferOffset + chunk.offset), host_.buffer().size());
    const size_t n = std::min<size_t>(size_t(chunk.length), host_.buffer().size() - at);
    record.emplace_back(chunk.address, QByteArray(reinterpret_cast<const char*>(host_.buffer().data() + at), qsizetype(n)));
  }
  if (!host_.WillWrite(record)) {
    result.complete = false;
    result.unrecorded = true;
    return result;
  }
  // Recording the write may first ask the panel who it is, and those
  // answers land in the same buffer: the chunks go back in.
  for (size_t i = 0; i < plan.size(); ++i) {
    const size_t at = std::min<size_t>(size_t(bufferOffset + plan[i].offset), host_.buffer().size());
    std::memcpy(host_.buffer().data() + at, record[i].second.constData(), size_t(record[i].second.size()));
  }
  int done = 0;
  for (const Chunk& chunk : plan) {
    if (host_.link().hasLostPort()) {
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
    // An answer the program does not know ends the write: what the panel
    // made of the chunk is not known, and the rest is not sent after it.
    if (result.otherStatus >= 0) break;
    // An accepted chunk is what the panel holds there now.
    const size_t at = size_t(bufferOffset + chunk.offset);
    if (lastStatus_ == kStatusAccepted && at + size_t(chunk.length) <= host_.buffer().size())
      host_.PanelHolds(chunk.address, host_.buffer().subspan(at, size_t(chunk.length)));
    if (lastStatus_ == kStatusAccepted) host_.WriteAccepted(chunk.address);
    ++done;
    if (showCounter) host_.SetStatusText(QString::number(done));
    host_.StepTransfer();
  }
  return result;
}

void Transfer::FinishRead(const Result& r) { ShowWord(FinalReadWord(r)); }

void Transfer::FinishWrite(const Result& r) {
  // A write that could not be recorded was not sent; the status line
  // already says why.
  if (r.unrecorded) return;
  const TransferWord word = FinalWriteWord(r);
  if (word == TransferWord::kOtherStatus) {
    host_.SetStatusText(OtherStatusText(uint8_t(r.otherStatus)));
    return;
  }
  ShowWord(word);
}
