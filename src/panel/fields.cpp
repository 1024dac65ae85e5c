/*
 * Ties each block's field table to its page's labels and numbering, and looks tables up by block
 * and fields by name.
 */
#include "panel/fields.h"

#include <cstring>

#include "panel/fieldtables.h"

namespace {

using namespace fieldtables;

using U = UnitNaming;
constexpr U kNo = U::kNone;

// Indexed by MemBlockId in FieldsOf, so the rows must keep the enum's order.
const BlockFields kTables[kFieldBlockCount] = {
    {kMemBasic, 270, {kNo, kNo, kNo}, 0, 0, false, kBasic},
    {kMemWired, 271, {U::kModule, kNo, kNo}, 277, 0, false, kWired},
    {kMemWireless, 272, {U::kWirelessGroup, kNo, kNo}, 277, 0, false, kWireless},
    {kMemOutputs, 273, {kNo, kNo, kNo}, 278, 1, false, kOutputs},
    {kMemNumbers, 274, {kNo, U::kModuleAddress, U::kModuleAddress}, 279, 1, false, kNumbers},
    {kMemSubsystems, 275, {kNo, kNo, kNo}, 164, 0, false, kSubsystems},
    {kMemKeypad, 76, {U::kUserGroup, U::kUserGroup, U::kUserGroup}, 281, 1, true, kKeypad},
};

}  // namespace

const BlockFields& FieldsOf(MemBlockId block) {
  // A block outside the table gets the basic one, so callers always hold a valid reference.
  if (block < 0 || block >= kFieldBlockCount) return kTables[0];
  return kTables[block];
}

const Field* FindField(MemBlockId block, const char* name) {
  for (const Field& f : FieldsOf(block).fields)
    if (std::strcmp(f.name, name) == 0) return &f;
  return nullptr;
}
