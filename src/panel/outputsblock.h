// Layout of the outputs block (two relay outputs) and its conversion to and
// from the values the outputs page shows.
#pragma once

#include <QString>
#include <cstdint>

#include "panel/memorymap.h"

namespace outputs {

constexpr uint32_t kAddress = memmap::kOutputs.address;
constexpr int kSize = memmap::kOutputs.size;
constexpr int kCount = 2;

constexpr int kNameSlot = 32;       // name slot of output i at kNameSlot * i
constexpr int kTimeOffset = 512;    // switch-on times, u16 each
constexpr int kFlagsOffset = 544;   // five u16 masks, bit i = output i + 1
constexpr int kFlagCount = 5;

// What the controls hold: names and times as typed, flags per mask and output.
struct Values {
  QString name[kCount];
  QString time[kCount];
  bool flag[kFlagCount][kCount] = {};
};

// Image into values: names up to their first zero byte, times as unsigned
// decimals, flags from bits 0 and 1 of each mask.
Values Load(const uint8_t* image);

// Values into the image: names cut to 31 characters with a zero after them
// and in the slot's last byte (bytes between keep their values), times read
// as dialog numbers and kept as 16 bits, whole mask words rewritten. The
// bytes the page does not show are not touched.
void Store(uint8_t* image, const Values& values);

}  // namespace outputs
