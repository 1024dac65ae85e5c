// The read and write commands of a page whose block moves unit by unit (the
// wired modules, the wireless groups, the mask pairs of the phone numbers,
// the keypad user groups): "načti" / "ulož" of one unit and "načti vše" /
// "ulož vše" of the whole block, each in one Transfer whose progress bar
// counts the chunks of the command.
//
// The pieces of a unit, their chunks and time-outs are the block's transfer
// plan (panel/cfgplan.h); what differs between the pages is their
// UnitWalkPlan: where a unit lies in the transfer buffer, the page's steps
// around each unit and around a walk, and the pieces before the units (the
// number list).
//
// The rules every page shares:
// - A unit's pieces are read one after the other; only the stop button ends
//   a unit's read early. The unit reaches the image only when every piece
//   arrived whole.
// - A unit is taken from the image, then its pieces are written one after
//   the other; a piece given up (its resends spent, or stopped) ends the
//   unit's write.
// - "načti vše" reads the lead pieces, then every unit, until the stop
//   button; "ulož vše" writes the lead pieces, then the units, and ends at
//   the first lead or unit not written whole.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pages/transfer.h"
#include "panel/cfgplan.h"

struct UnitWalkPlan {
  CfgSliceIndex block = kCfgWired;
  // The block's image: a unit read whole is copied into it at the units'
  // places, a unit to write is taken from it.
  uint8_t* image = nullptr;
  // A unit's pieces lie in the transfer buffer at their offsets in the block
  // image; otherwise one after the other from the buffer's start.
  bool piecesAtImageOffsets = false;
  // The walks show each unit's final word before going on to the next one.
  bool finishEachUnit = false;
  // The walks let the window redraw after each unit.
  bool processEventsEachUnit = false;

  // Page steps; each may be empty.
  // A walk starts (its Transfer is on) or has done its last unit (before its
  // final word).
  std::function<void(CfgDirection)> walkStarts;
  std::function<void(CfgDirection)> walkEnds;
  // A walk is about to move `unit`: the page selects it.
  std::function<void(int unit, CfgDirection)> selectUnit;
  // `unit` reached the image whole: the page shows it.
  std::function<void(int unit)> unitArrived;
  // `unit` is about to be taken from the image: the page stores its rows.
  std::function<void(int unit)> storeUnit;

  // The lead pieces (the number list) travel through the transfer buffer
  // from its start: the page takes them from there when they all arrived
  // whole, and puts them there before they are written.
  std::function<void()> leadArrived;
  std::function<void()> fillLead;
  // Status text a write of the lead pieces shows before its first chunk.
  int leadWriteStartString = kStrTransfer;
};

class UnitWalk {
 public:
  using Result = Transfer::Result;

  UnitWalk(PageHost& host, UnitWalkPlan plan);

  int unitCount() const;

  // "načti" / "ulož" of one unit in its own Transfer, with its final word.
  Result ReadOne(int unit);
  Result WriteOne(int unit);
  // "načti vše" / "ulož vše": the lead pieces, then every unit, in one
  // Transfer.
  void ReadAll();
  void WriteAll();
  // The lead pieces alone, in their own Transfer, with their final word.
  Result ReadLead();
  Result WriteLead();

 private:
  Result ReadUnit(Transfer& transfer, int unit);
  Result WriteUnit(Transfer& transfer, int unit);
  Result ReadLeadIn(Transfer& transfer);
  Result WriteLeadIn(Transfer& transfer);

  // Offset in the transfer buffer of each piece of `pieces`.
  std::vector<int> BufferOffsets(const std::vector<CfgPiece>& pieces, bool atImageOffsets) const;
  // Chunks of the lead pieces, of one unit and of a whole walk.
  int LeadChunks(CfgDirection direction) const;
  int UnitChunks(int unit, CfgDirection direction) const;
  int AllChunks(CfgDirection direction) const;

  PageHost& host_;
  UnitWalkPlan plan_;
};
