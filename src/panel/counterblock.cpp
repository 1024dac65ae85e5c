#include "panel/counterblock.h"

#include "panel/numbers.h"

namespace counters {

QString FieldText(const uint8_t* image, int offset) {
  return QString::number(static_cast<int32_t>(GetU32LE(image + offset)));
}

void StoreMaxima(uint8_t* image, const QString (&maxima)[kCount]) {
  for (int i = 0; i < kCount; ++i) PutU32LE(image + kMaxima + 4 * i, ReadDialogU32(maxima[i]));
}

Reset ResetCounter(int index) { return {kAddress + uint32_t(kValues + 4 * index), 4}; }
Reset ResetSmsCount() { return {kAddress + kSmsCount, 4}; }
Reset ResetAllCounters() { return {kAddress + kValues, 4 * kCount}; }

}  // namespace counters
