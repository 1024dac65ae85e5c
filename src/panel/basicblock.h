// Layout of the basic settings block (26 bytes at panel address 0), whose
// values move through panel/fieldvalue.h; the operator table of the credit
// query.
#pragma once

#include <QString>
#include <cstdint>

#include "panel/fieldtables.h"
#include "panel/memorymap.h"

namespace basic {

constexpr uint32_t kAddress = memmap::kBasic.address;
constexpr int kSize = memmap::kBasic.size;

// Offsets of the fields, from the block's field table (panel/fieldtables.h).
constexpr const Field& FieldOf(std::string_view name) { return fieldtables::Named(fieldtables::kBasic, name); }
constexpr int kSystemSms = FieldOf("systemSms").offset;
constexpr int kReturnSms = FieldOf("returnSms").offset;
constexpr int kLedMode = FieldOf("ledMode").offset;
constexpr int kPcoSms = FieldOf("pcoSms").offset;
constexpr int kActivationSms = FieldOf("activationSms").offset;
constexpr int kActivateAll = FieldOf("activateAll").offset;
constexpr int kPcoNumber = FieldOf("pcoNumber").offset;  // text slot
constexpr int kPcoNumberSize = FieldOf("pcoNumber").size;
constexpr int kKeypadMask = FieldOf("keypads").offset;  // bit k = keypad k + 1
constexpr int kModuleMask = FieldOf("modules").offset;  // u16, bit k = external module k + 1
constexpr int kModules = 8 * FieldOf("modules").size;
constexpr int kKeypads = 8 * FieldOf("keypads").size;
constexpr int kLedModes = ItemCount(FieldOf("ledMode").items);

// The five flag bytes: system SMS, return SMS, PCO SMS, activation SMS,
// activate all.
constexpr int kFlagOffsets[] = {kSystemSms, kReturnSms, kPcoSms, kActivationSms, kActivateAll};
constexpr int kFlagCount = 5;

// Credit service code of operator `index` (0 vodafone, 1 O2, 2 T-mobile),
// empty for any other index.
QString OperatorCode(int index);

// Payload of the credit query: the code cut to 15 characters as 8-bit text,
// followed by one zero byte.
QByteArray CreditPayload(const QString& code);

}  // namespace basic
