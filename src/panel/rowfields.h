// Small byte rules shared by the row pages' block layouts: a combo box index
// kept as one byte, and one row's bit in a flag mask.
#pragma once

#include <cstdint>

#include "panel/numbers.h"

// Index of the selected item as the byte the panel keeps; no selection
// (index -1) is stored as 255.
inline uint8_t ComboIndexByte(int index) { return index < 0 ? 255 : static_cast<uint8_t>(index); }

// The item a stored byte selects; a value without an item gives -1.
inline int ComboItemIndex(uint8_t value, int itemCount) { return value < itemCount ? value : -1; }

// Sets or clears bit `bit` of a little-endian mask of any width (bit / 8
// selects the byte).
inline void PutMaskBit(uint8_t* mask, int bit, bool on) {
  const uint8_t b = uint8_t(1u << (bit % 8));
  mask[bit / 8] = on ? uint8_t(mask[bit / 8] | b) : uint8_t(mask[bit / 8] & ~b);
}
inline bool MaskBit(const uint8_t* mask, int bit) { return (mask[bit / 8] >> (bit % 8)) & 1; }
