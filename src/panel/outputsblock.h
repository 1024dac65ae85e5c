// Layout of the outputs block (two relay outputs). The values the outputs
// page shows move through panel/fieldvalue.h.
#pragma once

#include <cstdint>

#include "panel/fieldtables.h"
#include "panel/memorymap.h"

namespace outputs {

// A field of the block's table (panel/fieldtables.h); the places below come from it.
constexpr const Field& FieldOf(std::string_view name) { return fieldtables::Named(fieldtables::kOutputs, name); }

constexpr uint32_t kAddress = memmap::kOutputs.address;
constexpr int kSize = memmap::kOutputs.size;
constexpr int kCount = FieldOf("name").count;

constexpr int kNameSlot = FieldOf("name").stride;  // name slot of output i at kNameSlot * i
constexpr int kTimeOffset = FieldOf("onTime").offset;  // switch-on times, u16 each
constexpr int kFlagsOffset = FieldOf("alarm").offset;  // five u16 masks, bit i = output i + 1
constexpr int kFlagCount = 5;

}  // namespace outputs
