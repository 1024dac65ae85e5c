// Layout of the keypad user image: a copy of the panel's memory
// 0x22000-0x248FF (10496 bytes) with the names, subsystems and codes of the
// 256 keypad users. The page moves one user group of 16 users at a time, as
// three pieces: its 16 names, its 16 subsystem bytes and its 16 codes. The
// values of a user move through panel/fieldvalue.h.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "panel/memorymap.h"

namespace keypad {

constexpr int kUsers = 256;
constexpr int kGroups = memmap::kKeypadNames.count;
constexpr int kRows = 16;  // users per group

constexpr uint32_t kBaseAddress = memmap::kKeypad.address;
constexpr int kImageSize = memmap::kKeypad.size;

constexpr int kNameOffset = 0x0000;  // 256 x 32: name, at most 31 characters
constexpr int kNameSize = 32;
// 256 x u8: 0-63, 64 the blank item
constexpr int kSubsystemOffset = memmap::kKeypadSubsystems.OffsetIn(kBaseAddress);
// 256 x 8: code, at most 7 characters
constexpr int kCodeOffset = memmap::kKeypadCodes.OffsetIn(kBaseAddress);
constexpr int kCodeSize = 8;

constexpr int kSubsystemItems = 65;  // "0" ... "63", " "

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
