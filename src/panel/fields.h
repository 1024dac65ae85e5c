// What every byte of the *.cfg blocks means, without any widget: per block of
// the memory map a table of its fields in the order of their offsets, each
// with a name, the string id of its Czech label, its place, kind and rows.
// The comparison of two settings files (panel/cfgdiff.h) and the text of a
// field's value (panel/fieldtext.h) work from these tables; the block
// layouts in panel/*block.h are checked against them (fields.cpp).
//
// Places: a field lies in unit `unit` of run `run` of its block (the memory
// map's runs and units); row r of the field starts `offset + r·stride` bytes
// into the unit. A field of bits keeps all its rows in one mask: bit r is
// row r.
#pragma once

#include <array>
#include <span>

#include "panel/memorymap.h"

enum class FieldKind {
  kText,         // 8-bit text in a slot of `size` bytes, up to the first zero
  kSecret,       // the same, never shown unless asked for (keypad codes)
  kPhoneNumber,  // 8-bit text of at most size - 1 characters
  kU8,           // number in decimal
  kU16,          // little-endian 16 bits, in decimal
  kFlagByte,     // one byte per row; set when not zero
  kFlagBit,      // bit `row` of a little-endian mask of `size` bytes
  kZoneList,     // little-endian mask of `size` bytes per row: the numbers of its set bits
  kDetectorCode, // 64 bits, shown as the code edits show them
  kProgramTime,  // 16 bits, hour in the high byte: "HH:MM"
  kCombo,        // one byte: the index of an item of `items`
};

// The items a combo field's byte selects, as the page's combo box or radio
// buttons list them.
enum class FieldItems {
  kNone,
  kLedMode,            // the four LED mode buttons of the basic page, by value
  kWiredMode,          // "sepnutí" ... "akt/deakt impulsem"
  kWiredSubsystem,     // "0" ... "63", "všechny"
  kWirelessMode,       // "poplach" ... "změna aktivace"
  kWirelessSubsystem,  // "0" ... "63", "všechny pods."
  kActivation,         // "podsystém0" ... "podsystém63", "všechny", "neaktivní"
  kKeypadSubsystem,    // "0" ... "63", " "
};

// How many items the list has ("sepnutí" ... "akt/deakt impulsem": 7).
constexpr int ItemCount(FieldItems items) {
  switch (items) {
    case FieldItems::kNone:
      return 0;
    case FieldItems::kLedMode:
    case FieldItems::kWirelessMode:
      return 4;
    case FieldItems::kWiredMode:
      return 7;
    case FieldItems::kWiredSubsystem:
    case FieldItems::kWirelessSubsystem:
    case FieldItems::kKeypadSubsystem:
      return 65;
    case FieldItems::kActivation:
      return 66;
  }
  return 0;
}

struct Field {
  const char* name;  // ASCII id, unique in its block
  int labelId;       // string table id of the Czech label
  int run;           // run of the block the field lies in
  int offset;        // first byte of row 0 in a unit of the run
  FieldKind kind;
  int size;     // bytes of one row's value; for kFlagBit the mask's bytes
  int count;    // rows in a unit
  int stride;   // bytes from one row to the next; 0 for kFlagBit
  FieldItems items = FieldItems::kNone;
  int firstBit = 0;  // kZoneList: the number the page gives bit 0
  bool zeroLastByte = false;  // text: the slot's last byte is always zero

  // Bytes of a unit the field covers, from `offset` on.
  constexpr int span() const { return stride == 0 ? size : stride * (count - 1) + size; }
};

// How the units of a run are named in a label.
enum class UnitNaming {
  kNone,           // a run of one unit: no unit in the label
  kModule,         // "modul 3", the module address as the wired page counts
  kWirelessGroup,  // "wireless 16 - 31"
  kModuleAddress,  // the phone numbers page's module addresses: "modul 0" ... "modul 16",
                   // then the four wireless groups
  kUserGroup,      // "uživatelé 17 - 32"
};

struct BlockFields {
  MemBlockId block;
  int pageLabelId;                  // the page's tab title
  std::array<UnitNaming, 3> units;  // by run
  int rowLabelId;                   // "vstup", "číslo", ...; 0: the page has a single row
  int firstRow;                     // the number the page gives row 0
  bool rowsRunOn;                   // row numbers go on from one unit to the next
  std::span<const Field> fields;    // by run, each run in offset order

  const MemBlock& memory() const { return memmap::kBlocks[block]; }
  const MemRun& runOf(const Field& f) const { return memory().runs[f.run]; }
  // Position of row `row` of `f` in unit `unit`, in the block's image.
  int OffsetOf(const Field& f, int unit, int row) const {
    const MemRun& r = runOf(f);
    return r.OffsetIn(memory().address) + r.unitSize * unit + f.offset + f.stride * row;
  }
};

// The blocks of a *.cfg file (kMemBasic ... kMemKeypad), in file order.
inline constexpr int kFieldBlockCount = kMemKeypad + 1;

// The field table of `block`, one of the blocks of a *.cfg file.
const BlockFields& FieldsOf(MemBlockId block);

// The field named `name` of `block`; nullptr when there is none.
const Field* FindField(MemBlockId block, const char* name);
