/*
 * Converts the outputs block to editable values and back. Names and times are stored per output,
 * but flags per kind: each mask holds one flag for all outputs, so both loops over flags swap rows
 * and columns.
 */
#include "panel/outputsblock.h"

#include "panel/numbers.h"
#include "panel/text8.h"

namespace outputs {

Values Load(const uint8_t* image) {
  Values v;
  for (int i = 0; i < kCount; ++i) {
    v.name[i] = DecodeText8(image + kNameSlot * i, kNameSlot);
    v.time[i] = QString::number(GetU16(image + kTimeOffset + 2 * i));
  }
  for (int f = 0; f < kFlagCount; ++f) {
    const uint16_t mask = GetU16(image + kFlagsOffset + 2 * f);
    for (int i = 0; i < kCount; ++i) v.flag[f][i] = (mask >> i) & 1;
  }
  return v;
}

void Store(uint8_t* image, const Values& values) {
  for (int i = 0; i < kCount; ++i) {
    uint8_t* slot = image + kNameSlot * i;
    StoreText8(slot, kNameSlot, values.name[i]);
    // Gives up the slot's last byte so the name always ends in a zero.
    slot[kNameSlot - 1] = 0;
    PutU16(image + kTimeOffset + 2 * i, ReadDialogU16(values.time[i]));
  }
  for (int f = 0; f < kFlagCount; ++f) {
    // Built from 0, so bits of no output are cleared; only the second output set gives 2.
    uint16_t mask = 0;
    for (int i = 0; i < kCount; ++i)
      if (values.flag[f][i]) mask |= uint16_t(1u << i);
    PutU16(image + kFlagsOffset + 2 * f, mask);
  }
}

}  // namespace outputs
