/*
 * Moves a configuration block between the panel and its image, unit by unit, through the host's
 * transfer buffer. For a read, the pieces of a unit go to the buffer and reach the image only when
 * the merged result is complete; for a write, they are copied from the image to the buffer first
 * and sent from there. The public commands open one Transfer sized by the chunk counts, run the
 * private steps inside it and close with its final status text. The page's callbacks run between
 * these steps and depend on their order.
 */
#include "pages/unitwalk.h"

#include <QCoreApplication>
#include <cstring>
#include <utility>

#include "pages/pagehost.h"

namespace {

using Result = Transfer::Result;

// Reads `pieces` to their buffer offsets; only the stop button ends the read
// before the last piece.
Result ReadPieces(Transfer& transfer, const std::vector<CfgPiece>& pieces, const std::vector<int>& offsets) {
  Result r;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const CfgPiece& p = pieces[i];
    r.Merge(transfer.Read(p.address, int(p.length), p.timeout, offsets[i], int(p.chunkSize)));
    if (r.stopped) break;
  }
  return r;
}

// Writes `pieces` from their buffer offsets; a piece given up ends the write.
Result WritePieces(Transfer& transfer, const std::vector<CfgPiece>& pieces, const std::vector<int>& offsets) {
  Result r;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const CfgPiece& p = pieces[i];
    r.Merge(transfer.Write(p.address, int(p.length), p.timeout, offsets[i], int(p.chunkSize)));
    if (!r.complete) break;
  }
  return r;
}

// Splits with the same chunk size that the transfers get, so the progress bar's total fits the
// chunks sent: a piece of 1200 bytes in chunks of 512 counts as 3.
int ChunkCount(const std::vector<CfgPiece>& pieces) {
  int n = 0;
  for (const CfgPiece& p : pieces) n += int(ChunkPlan(p.address, int(p.length), int(p.chunkSize)).size());
  return n;
}

}  // namespace

UnitWalk::UnitWalk(PageHost& host, UnitWalkPlan plan) : host_(host), plan_(std::move(plan)) {}

int UnitWalk::unitCount() const { return CfgUnitCount(plan_.block); }

// Packed, pieces of 10 and 6 bytes get offsets 0 and 10; at image offsets, a piece 32 bytes past
// the block's panel address gets 32 whatever its neighbours are.
std::vector<int> UnitWalk::BufferOffsets(const std::vector<CfgPiece>& pieces, bool atImageOffsets) const {
  const uint32_t base = kCfgSlices[plan_.block].panelAddress;
  std::vector<int> offsets;
  int next = 0;
  for (const CfgPiece& p : pieces) {
    offsets.push_back(atImageOffsets ? int(p.address - base) : next);
    next += int(p.length);
  }
  return offsets;
}

int UnitWalk::LeadChunks(CfgDirection direction) const {
  return ChunkCount(CfgLeadPieces(plan_.block, direction));
}

int UnitWalk::UnitChunks(int unit, CfgDirection direction) const {
  return ChunkCount(CfgUnitPieces(plan_.block, unit, direction));
}

int UnitWalk::AllChunks(CfgDirection direction) const {
  int n = LeadChunks(direction);
  for (int u = 0; u < unitCount(); ++u) n += UnitChunks(u, direction);
  return n;
}

Result UnitWalk::ReadUnit(Transfer& transfer, int unit) {
  const std::vector<CfgPiece> pieces = CfgUnitPieces(plan_.block, unit, CfgDirection::kRead);
  const std::vector<int> offsets = BufferOffsets(pieces, plan_.piecesAtImageOffsets);
  const Result r = ReadPieces(transfer, pieces, offsets);
  // A failed or stopped read leaves the image as it was, and the page is not told of the unit.
  if (!r.complete) return r;
  const uint32_t base = kCfgSlices[plan_.block].panelAddress;
  for (size_t i = 0; i < pieces.size(); ++i)
    std::memcpy(plan_.image + (pieces[i].address - base), host_.buffer().data() + offsets[i], pieces[i].length);
  if (plan_.unitArrived) plan_.unitArrived(unit);
  return r;
}

Result UnitWalk::WriteUnit(Transfer& transfer, int unit) {
  // Has to come before the copy below: rows the page stores later would miss the buffer and not be
  // sent.
  if (plan_.storeUnit) plan_.storeUnit(unit);
  const std::vector<CfgPiece> pieces = CfgUnitPieces(plan_.block, unit, CfgDirection::kWrite);
  const std::vector<int> offsets = BufferOffsets(pieces, plan_.piecesAtImageOffsets);
  const uint32_t base = kCfgSlices[plan_.block].panelAddress;
  for (size_t i = 0; i < pieces.size(); ++i)
    std::memcpy(host_.buffer().data() + offsets[i], plan_.image + (pieces[i].address - base), pieces[i].length);
  return WritePieces(transfer, pieces, offsets);
}

Result UnitWalk::ReadLeadIn(Transfer& transfer) {
  const std::vector<CfgPiece> pieces = CfgLeadPieces(plan_.block, CfgDirection::kRead);
  // Packed from the buffer's start even when the units use image offsets, because leadArrived
  // looks for them there. It must take them before a unit's read reuses the buffer.
  const Result r = ReadPieces(transfer, pieces, BufferOffsets(pieces, false));
  if (r.complete && plan_.leadArrived) plan_.leadArrived();
  return r;
}

Result UnitWalk::WriteLeadIn(Transfer& transfer) {
  const std::vector<CfgPiece> pieces = CfgLeadPieces(plan_.block, CfgDirection::kWrite);
  if (plan_.fillLead) plan_.fillLead();
  transfer.SetStartString(plan_.leadWriteStartString);
  const Result r = WritePieces(transfer, pieces, BufferOffsets(pieces, false));
  // The units of a walk follow in the same Transfer and would otherwise show the lead's start
  // text.
  transfer.SetStartString(kStrTransfer);
  return r;
}

Result UnitWalk::ReadOne(int unit) {
  Transfer transfer(host_, UnitChunks(unit, CfgDirection::kRead));
  const Result r = ReadUnit(transfer, unit);
  transfer.FinishRead(r);
  return r;
}

Result UnitWalk::WriteOne(int unit) {
  Transfer transfer(host_, UnitChunks(unit, CfgDirection::kWrite));
  const Result r = WriteUnit(transfer, unit);
  transfer.FinishWrite(r);
  return r;
}

Result UnitWalk::ReadLead() {
  Transfer transfer(host_, LeadChunks(CfgDirection::kRead));
  const Result r = ReadLeadIn(transfer);
  transfer.FinishRead(r);
  return r;
}

Result UnitWalk::WriteLead() {
  Transfer transfer(host_, LeadChunks(CfgDirection::kWrite));
  const Result r = WriteLeadIn(transfer);
  transfer.FinishWrite(r);
  return r;
}

void UnitWalk::ReadAll() {
  constexpr CfgDirection kRead = CfgDirection::kRead;
  Transfer transfer(host_, AllChunks(kRead));
  if (plan_.walkStarts) plan_.walkStarts(kRead);
  Result total;
  // An empty read counts as complete, so without this check leadArrived would be called for a
  // block that has no lead pieces.
  if (!CfgLeadPieces(plan_.block, kRead).empty()) total = ReadLeadIn(transfer);
  // A unit that failed does not end the walk; it only leaves its mark in the total.
  for (int u = 0; u < unitCount() && !total.stopped; ++u) {
    if (plan_.selectUnit) plan_.selectUnit(u, kRead);
    const Result r = ReadUnit(transfer, u);
    if (plan_.finishEachUnit) transfer.FinishRead(r);
    total.Merge(r);
    // The outer Transfer is still alive, so the command buttons stay disabled while waiting events
    // are handled.
    if (plan_.processEventsEachUnit) QCoreApplication::processEvents();
  }
  if (plan_.walkEnds) plan_.walkEnds(kRead);
  transfer.FinishRead(total);
}

void UnitWalk::WriteAll() {
  constexpr CfgDirection kWrite = CfgDirection::kWrite;
  Transfer transfer(host_, AllChunks(kWrite));
  if (plan_.walkStarts) plan_.walkStarts(kWrite);
  Result total;
  if (!CfgLeadPieces(plan_.block, kWrite).empty()) total = WriteLeadIn(transfer);
  // Without lead pieces the total is a fresh Result, which must count as complete for the first
  // unit to be written.
  for (int u = 0; u < unitCount() && total.complete; ++u) {
    if (plan_.selectUnit) plan_.selectUnit(u, kWrite);
    const Result r = WriteUnit(transfer, u);
    total.Merge(r);
    // Leaves after the merge, so the total carries the failure, and before the unit's own final
    // word; walkEnds and the closing status text still follow.
    if (!r.complete) break;
    if (plan_.finishEachUnit) transfer.FinishWrite(r);
    if (plan_.processEventsEachUnit) QCoreApplication::processEvents();
  }
  if (plan_.walkEnds) plan_.walkEnds(kWrite);
  transfer.FinishWrite(total);
}
