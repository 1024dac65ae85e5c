// Layout of the counters block (132 bytes at 0x1D000): 16 counter values,
// their 16 maxima and the sent-SMS count, all signed 32-bit little-endian;
// and the writes that reset them.
#pragma once

#include <QString>
#include <cstdint>

#include "panel/memorymap.h"
#include "panel/numberrange.h"

namespace counters {

constexpr uint32_t kAddress = memmap::kCounters.address;
constexpr int kSize = memmap::kCounters.size;
constexpr int kCount = 16;
constexpr int kValues = 0x00;   // counter value i at 4 * i
constexpr int kMaxima = 0x40;   // counter maximum i at 0x40 + 4 * i
constexpr int kMaximaSize = 4 * kCount;
constexpr int kSmsCount = 0x80;
// What each field holds, as its edit takes it.
constexpr NumberRange kFieldRange{INT32_MIN, INT32_MAX};

// A field of the block as shown: signed decimal.
QString FieldText(const uint8_t* image, int offset);

// The typed maxima into the image, each read as a dialog number.
void StoreMaxima(uint8_t* image, const QString (&maxima)[kCount]);

// A write of zeros: `length` bytes at `address`.
struct Reset {
  uint32_t address;
  int length;
};
Reset ResetCounter(int index);  // one counter value
Reset ResetSmsCount();
Reset ResetAllCounters();       // the 16 values; maxima and SMS count stay

}  // namespace counters
