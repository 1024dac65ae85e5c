#include "panel/fields.h"

#include <cstring>

#include "panel/basicblock.h"
#include "panel/fieldtables.h"
#include "panel/keypadblock.h"
#include "panel/numbersblock.h"
#include "panel/outputsblock.h"
#include "panel/subsystemblock.h"
#include "panel/wiredblock.h"
#include "panel/wirelessblock.h"

namespace {

using namespace fieldtables;

using U = UnitNaming;
constexpr U kNo = U::kNone;

const BlockFields kTables[kFieldBlockCount] = {
    {kMemBasic, 270, {kNo, kNo, kNo}, 0, 0, false, kBasic},
    {kMemWired, 271, {U::kModule, kNo, kNo}, 277, 0, false, kWired},
    {kMemWireless, 272, {U::kWirelessGroup, kNo, kNo}, 277, 0, false, kWireless},
    {kMemOutputs, 273, {kNo, kNo, kNo}, 278, 1, false, kOutputs},
    {kMemNumbers, 274, {kNo, U::kModuleAddress, U::kModuleAddress}, 279, 1, false, kNumbers},
    {kMemSubsystems, 275, {kNo, kNo, kNo}, 164, 0, false, kSubsystems},
    {kMemKeypad, 76, {U::kUserGroup, U::kUserGroup, U::kUserGroup}, 281, 1, true, kKeypad},
};

// The block layouts agree with the tables.
static_assert(kBasic[0].offset == basic::kSystemSms && kBasic[2].offset == basic::kLedMode);
static_assert(kBasic[6].offset == basic::kPcoNumber && kBasic[6].size == basic::kPcoNumberSize);
static_assert(kBasic[7].offset == basic::kKeypadMask && kBasic[8].offset == basic::kModuleMask);
static_assert(kWired[0].offset == wired::kNameOffset && kWired[1].offset == wired::kRestOffset);
static_assert(kWired[0].size == wired::kTextSize && kWired[0].count == wired::kRows);
static_assert(kWired[2].offset == wired::kPulseOffset && kWired[3].offset == wired::kDelayOffset);
static_assert(kWired[4].offset == wired::kModeOffset && kWired[5].offset == wired::kSubsystemOffset);
static_assert(kWired[6].offset == wired::kMaskOffset && kWired[11].offset == wired::kPcoOffset);
static_assert(kWired[11].size == wired::kPcoSize && kWired[11].span() + kWired[11].offset == wired::kModuleSize);
static_assert(kWireless[0].size == wireless::kNameSize && kWireless[1].offset == wireless::kDelayOffset);
static_assert(kWireless[2].offset == wireless::kModeOffset && kWireless[3].offset == wireless::kSubsystemOffset);
static_assert(kWireless[4].offset == wireless::kCodeOffset && kWireless[5].offset == wireless::kMaskOffset);
static_assert(kWireless[9].offset == wireless::kPcoOffset && kWireless[9].size == wireless::kPcoSize);
static_assert(kOutputs[0].stride == outputs::kNameSlot && kOutputs[1].offset == outputs::kTimeOffset);
static_assert(kOutputs[2].offset == outputs::kFlagsOffset && kOutputs[0].count == outputs::kCount);
static_assert(kNumbers[0].size == phonenumbers::kSlotSize && kNumbers[0].count == phonenumbers::kNumbers);
static_assert(kNumbers[1].offset == phonenumbers::kRingLengthOffset);
static_assert(kNumbers[2].offset == phonenumbers::kActivationOffset);
static_assert(kNumbers[3].offset == phonenumbers::kRingCountOffset);
static_assert(kNumbers[4].offset == phonenumbers::kSystemSmsOffset);
static_assert(kSubsystems[0].size == subsystems::kNameSize && kSubsystems[1].offset == subsystems::kDelayOffset);
static_assert(kSubsystems[2].offset == subsystems::kStartOffset && kSubsystems[3].offset == subsystems::kEndOffset);
static_assert(kSubsystems[4].offset == subsystems::kEnabledOffset);
static_assert(kSubsystems[5].offset == subsystems::kActiveOffset && kSubsystems[0].count == subsystems::kCount);
static_assert(kKeypad[0].size == keypad::kNameSize && kKeypad[2].size == keypad::kCodeSize);
static_assert(kKeypad[0].count == keypad::kRows);

}  // namespace

int ItemCount(FieldItems items) {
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

const BlockFields& FieldsOf(MemBlockId block) {
  if (block < 0 || block >= kFieldBlockCount) return kTables[0];
  return kTables[block];
}

const Field* FindField(MemBlockId block, const char* name) {
  for (const Field& f : FieldsOf(block).fields)
    if (std::strcmp(f.name, name) == 0) return &f;
  return nullptr;
}
