#include "pages/transfer.h"

#include <algorithm>

#include "app/cbrentadlg.h"
#include "link/chunks.h"
#include "link/linkstate.h"

std::vector<Chunk> ChunkPlan(uint32_t address, int length, int chunkSize) {
  std::vector<Chunk> plan;
  if (length <= 0 || chunkSize <= 0) return plan;
  for (const BlockChunk& c : BlockChunks(address, static_cast<uint32_t>(length), static_cast<uint32_t>(chunkSize)))
    plan.push_back({c.address, static_cast<int>(c.offset), static_cast<int>(c.length)});
  return plan;
}

void Transfer::Result::Merge(const Result& other) {
  complete = complete && other.complete;
  wrongPassword = wrongPassword || other.wrongPassword;
  stopped = stopped || other.stopped;
}

Transfer::Transfer(CBrentaDlg& dlg, int totalChunks) : dlg_(dlg) { dlg_.BeginTransfer(totalChunks); }

Transfer::~Transfer() { dlg_.EndTransfer(); }

bool Transfer::stopRequested() const { return dlg_.stopRequested(); }

bool Transfer::ReadChunk(const Chunk& chunk, int timeout, int rxOffset, Result& result) {
  RequestHeader h;
  h.command = kCmdMemory;
  h.address = chunk.address;
  h.length = static_cast<uint32_t>(chunk.length);
  h.operation = kOpRead;
  dlg_.FillPassword(h);
  LinkState& link = Link();
  const int at = rxOffset + chunk.offset;
  dlg_.link().SetTimeout(timeout);
  const bool answered = dlg_.link().RunTransaction(h, 0, {link.rx + at, sizeof link.rx - at});
  const bool wrongPassword = answered && link.published.operation == kStatusWrongPassword;
  const bool whole = answered && !wrongPassword && link.published.length == h.length;
  if (wrongPassword) result.wrongPassword = true;
  if (!whole) result.complete = false;
  dlg_.SetStatusString(whole ? kStrRead : wrongPassword ? kStrWrongPassword : kStrReadError);
  return whole;
}

Transfer::Result Transfer::Read(uint32_t address, int length, int timeout, int rxOffset, int chunkSize,
                                bool showCounter) {
  Result result;
  dlg_.SetStatusString(startString_);
  int done = 0;
  for (const Chunk& chunk : ChunkPlan(address, length, chunkSize)) {
    if (stopRequested()) {
      result.stopped = true;
      result.complete = false;
      break;
    }
    ReadChunk(chunk, timeout, rxOffset, result);
    ++done;
    if (showCounter) dlg_.SetStatusText(QString::number(done));
    dlg_.StepTransfer();
  }
  return result;
}

bool Transfer::WriteChunk(const Chunk& chunk, int timeout, int rxOffset, Result& result) {
  RequestHeader h;
  h.command = kCmdMemory;
  h.address = chunk.address;
  h.length = static_cast<uint32_t>(chunk.length);
  h.operation = kOpWrite;
  return WriteFrame(h, chunk.length, timeout, rxOffset + chunk.offset, result);
}

bool Transfer::WriteFrame(RequestHeader h, int payloadLength, int timeout, int at, Result& result) {
  LinkState& link = Link();
  for (int attempt = 0; attempt <= kWriteResends; ++attempt) {
    dlg_.FillPassword(h);
    dlg_.link().SetTimeout(timeout);
    if (dlg_.link().RunTransaction(h, payloadLength, {link.rx + at, sizeof link.rx - at})) {
      const uint8_t status = link.published.operation;
      if (status == kStatusAccepted) dlg_.SetStatusString(kStrSaved);
      if (status == kStatusWrongPassword) {
        dlg_.SetStatusString(kStrWrongPassword);
        result.wrongPassword = true;
      }
      return true;
    }
    dlg_.SetStatusString(kStrReadError);
    if (stopRequested()) break;
  }
  result.complete = false;
  return false;
}

Transfer::Result Transfer::Write(uint32_t address, int length, int timeout, int rxOffset, int chunkSize,
                                 bool showCounter) {
  Result result;
  dlg_.SetStatusString(startString_);
  int done = 0;
  for (const Chunk& chunk : ChunkPlan(address, length, chunkSize)) {
    if (stopRequested()) {
      result.stopped = true;
      result.complete = false;
      break;
    }
    if (!WriteChunk(chunk, timeout, rxOffset, result)) {
      if (stopRequested()) result.stopped = true;
      break;
    }
    ++done;
    if (showCounter) dlg_.SetStatusText(QString::number(done));
    dlg_.StepTransfer();
  }
  return result;
}

void Transfer::FinishRead(const Result& r) {
  if (r.stopped)
    dlg_.SetStatusString(kStrInterrupted);
  else if (r.wrongPassword)
    dlg_.SetStatusString(kStrWrongPassword);
  else
    dlg_.SetStatusString(r.complete ? kStrRead : kStrReadError);
}

void Transfer::FinishWrite(const Result& r) {
  if (r.stopped)
    dlg_.SetStatusString(kStrInterrupted);
  else if (!r.complete)
    dlg_.SetStatusString(kStrSaveError);
  else
    dlg_.SetStatusString(r.wrongPassword ? kStrWrongPassword : kStrSaved);
}
