// Layout of the keypad user image: a copy of the panel's memory
// 0x22000-0x248FF (10496 bytes) with the names, subsystems and codes of the
// 256 keypad users. The page moves one user group of 16 users at a time, as
// three pieces: its 16 names, its 16 subsystem bytes and its 16 codes. The
// values of a user move through panel/fieldvalue.h.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "panel/fieldtables.h"
#include "panel/memorymap.h"

namespace keypad {

// A field of the block's table (panel/fieldtables.h); the places below come from it.
constexpr const Field& FieldOf(std::string_view name) { return fieldtables::Named(fieldtables::kKeypad, name); }

constexpr int kUsers = 256;
constexpr int kGroups = memmap::kKeypadNames.count;
constexpr int kRows = FieldOf("name").count;  // users per group

constexpr uint32_t kBaseAddress = memmap::kKeypad.address;
constexpr int kImageSize = memmap::kKeypad.size;

constexpr int kNameOffset = memmap::kKeypadNames.OffsetIn(memmap::kKeypad.address);  // 256 names
constexpr int kNameSize = FieldOf("name").size;
// 256 x u8: 0-63, 64 the blank item
constexpr int kSubsystemOffset = memmap::kKeypadSubsystems.OffsetIn(kBaseAddress);
// 256 x 8: code, at most 7 characters
constexpr int kCodeOffset = memmap::kKeypadCodes.OffsetIn(kBaseAddress);
constexpr int kCodeSize = FieldOf("code").size;

constexpr int kSubsystemItems = ItemCount(FieldOf("subsystem").items);  // "0" ... "63", " "

// One piece of a group transfer: `length` bytes at image offset `offset`,
// panel address kBaseAddress + offset.
struct Piece {
  uint32_t address;
  int offset;
  int length;
};

// The three pieces of group g in the order they are sent: names, subsystems,
// codes.
std::array<Piece, 3> GroupPieces(int group);

// Item text of the user group selector: "1 - 16" ... "241 - 256".
QString GroupItemText(int group);

// Start-up values of every user: name `namePrefix` followed by u + 1,
// subsystem 0, code "vvvv".
void WriteDefaults(uint8_t* image, const QString& namePrefix);

}  // namespace keypad
