// Layout of the basic settings block (26 bytes at panel address 0) and its
// conversion to and from the values the basic settings page shows; the
// operator table of the credit query.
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

// The five flag bytes, in the order of Values::flag.
constexpr int kFlagOffsets[] = {kSystemSms, kReturnSms, kPcoSms, kActivationSms, kActivateAll};
constexpr int kFlagCount = 5;

struct Values {
  bool flag[kFlagCount] = {};
  int ledMode = -1;  // 0-3, or -1: no mode button checked
  QString pcoNumber;
  bool module[kModules] = {};
  bool keypad[kKeypads] = {};
};

// Image into values: a flag byte other than zero is set; an LED mode byte
// outside 0-3 checks no mode.
Values Load(const uint8_t* image);

// Values into the image: flags as 1 or 0; LED mode -1 keeps the byte; the PCO
// number cut to 15 characters with a zero after it and in the slot's last
// byte; both masks rewritten whole. Byte 23 is not touched.
void Store(uint8_t* image, const Values& values);

// Credit service code of operator `index` (0 vodafone, 1 O2, 2 T-mobile),
// empty for any other index.
QString OperatorCode(int index);

// Payload of the credit query: the code cut to 15 characters as 8-bit text,
// followed by one zero byte.
QByteArray CreditPayload(const QString& code);

}  // namespace basic
