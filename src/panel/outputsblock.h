// Layout of the outputs block (two relay outputs). The values the outputs
// page shows move through panel/fieldvalue.h.
#pragma once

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

}  // namespace outputs
