// Layout of the basic settings block (26 bytes at panel address 0), whose
// values move through panel/fieldvalue.h; the operator table of the credit
// query.
#pragma once

#include <QString>
#include <cstdint>

#include "panel/memorymap.h"

namespace basic {

constexpr uint32_t kAddress = memmap::kBasic.address;
constexpr int kSize = memmap::kBasic.size;

// Offsets of the fields.
constexpr int kSystemSms = 0;
constexpr int kReturnSms = 1;
constexpr int kLedMode = 2;
constexpr int kPcoSms = 3;
constexpr int kActivationSms = 4;
constexpr int kActivateAll = 5;
constexpr int kPcoNumber = 6;      // 16-byte text slot
constexpr int kPcoNumberSize = 16;
constexpr int kKeypadMask = 22;    // bit k = keypad k + 1
constexpr int kModuleMask = 24;    // u16, bit k = external module k + 1
constexpr int kModules = 16;
constexpr int kKeypads = 8;
constexpr int kLedModes = 4;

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
