/*
 * Reads and writes single field values in the form the page's edits, ticks and combo boxes use.
 * The functions taking a Field and a pointer do the conversion by the field's kind; those taking a
 * FieldRow find the field by name with Locate and hand over to them. When the place doesn't exist,
 * the readers give an empty text, false or -1 and the writers change nothing.
 */
#include "panel/fieldvalue.h"

#include <algorithm>

#include "panel/detectorcode.h"
#include "panel/numbers.h"
#include "panel/rowfields.h"
#include "panel/subsystemtime.h"
#include "panel/text8.h"

namespace {

// The low half comes first. Each half is widened before the shift, since shifting a 32-bit value
// by 32 is undefined.
uint64_t GetU64(const uint8_t* p) { return uint64_t(GetU32LE(p)) | uint64_t(GetU32LE(p + 4)) << 32; }
void PutU64(uint8_t* p, uint64_t v) {
  PutU32LE(p, static_cast<uint32_t>(v));
  PutU32LE(p + 4, static_cast<uint32_t>(v >> 32));
}

// The field a FieldRow names and the offset of its row's value in the
// block image; nullptr when the block has no such field or the unit or row
// lies outside it.
const Field* Locate(const FieldRow& place, int& offset) {
  const BlockFields& table = FieldsOf(place.block);
  const Field* f = FindField(place.block, place.field);
  // The null check has to come first, as runOf reads the field. On failure `offset` isn't set, so
  // callers must test the pointer before using it.
  if (!f || place.unit < 0 || place.unit >= table.runOf(*f).count || place.row < 0 || place.row >= f->count)
    return nullptr;
  offset = table.OffsetOf(*f, place.unit, place.row);
  return f;
}

// The bit a tick of `place` stands for: the row in a flag mask, `bit` in a
// zone list.
int TickBit(const Field& f, const FieldRow& place, int bit) {
  return f.kind == FieldKind::kFlagBit ? place.row : bit;
}

}  // namespace

QString FieldEditText(const Field& f, const uint8_t* at) {
  switch (f.kind) {
    case FieldKind::kText:
    case FieldKind::kSecret:
      return DecodeText8(at, f.size);
    case FieldKind::kPhoneNumber:
      // The slot's last byte is never read as text: 24 bytes give at most 23 characters.
      return DecodeText8(at, f.size - 1);
    case FieldKind::kU8:
      return QString::number(at[0]);
    case FieldKind::kU16:
      return QString::number(GetU16(at));
    case FieldKind::kDetectorCode:
      return DetectorCodeText(GetU64(at));
    case FieldKind::kProgramTime:
      return ProgramTimeText(GetU16(at));
    default:
      return {};
  }
}

void StoreFieldEditText(const Field& f, uint8_t* at, const QString& text) {
  switch (f.kind) {
    case FieldKind::kPhoneNumber:
      // Clears the whole slot first, so that nothing of a longer old number stays behind a shorter
      // new one.
      std::fill(at, at + f.size, uint8_t(0));
      [[fallthrough]];
    case FieldKind::kText:
    case FieldKind::kSecret:
      StoreText8(at, f.size, text);
      if (f.zeroLastByte) at[f.size - 1] = 0;
      return;
    case FieldKind::kU8:
      at[0] = static_cast<uint8_t>(ReadDialogNumber(text));
      return;
    case FieldKind::kU16:
      PutU16(at, ReadDialogU16(text));
      return;
    case FieldKind::kDetectorCode:
      PutU64(at, ParseDetectorCode(text));
      return;
    case FieldKind::kProgramTime:
      PutU16(at, ParseProgramTime(text));
      return;
    default:
      return;
  }
}

bool FieldTicked(const Field& f, const uint8_t* at, int bit) {
  switch (f.kind) {
    case FieldKind::kFlagByte:
      return at[0] != 0;
    case FieldKind::kFlagBit:
    case FieldKind::kZoneList:
      // The limit is the mask's width, not the field's row count: a two-byte mask answers for bits
      // 0 to 15.
      return bit >= 0 && bit < 8 * f.size && MaskBit(at, bit);
    default:
      return false;
  }
}

void StoreFieldTicked(const Field& f, uint8_t* at, int bit, bool on) {
  switch (f.kind) {
    case FieldKind::kFlagByte:
      // Any byte but zero reads as set, yet a tick is written as 1, so storing an unchanged tick
      // can still change the byte.
      at[0] = on ? 1 : 0;
      return;
    case FieldKind::kFlagBit:
      // Clears the bits that belong to no row: the outputs' two-byte masks have 2 rows, so storing
      // a tick also zeroes bits 2 to 15.
      for (int b = f.count; b < 8 * f.size; ++b) PutMaskBit(at, b, false);
      [[fallthrough]];
    case FieldKind::kZoneList:
      if (bit >= 0 && bit < 8 * f.size) PutMaskBit(at, bit, on);
      return;
    default:
      return;
  }
}

int FieldItem(const Field& f, const uint8_t* at) { return ComboItemIndex(at[0], ItemCount(f.items)); }

void StoreFieldItem(const Field&, uint8_t* at, int item) { at[0] = ComboIndexByte(item); }

bool FieldHolds(const Field&, const uint8_t* at, int value) { return at[0] == value; }

// Keeps the low eight bits of `value`, so 256 is stored as 0, while FieldHolds compares the whole
// number and finds no byte equal to 256.
void StoreFieldValue(const Field&, uint8_t* at, int value) { at[0] = static_cast<uint8_t>(value); }

QString FieldEditText(const FieldRow& place, const uint8_t* image) {
  int at = 0;
  const Field* f = Locate(place, at);
  return f ? FieldEditText(*f, image + at) : QString();
}

void StoreFieldEditText(const FieldRow& place, uint8_t* image, const QString& text) {
  int at = 0;
  if (const Field* f = Locate(place, at)) StoreFieldEditText(*f, image + at, text);
}

bool FieldTicked(const FieldRow& place, const uint8_t* image, int bit) {
  int at = 0;
  const Field* f = Locate(place, at);
  return f && FieldTicked(*f, image + at, TickBit(*f, place, bit));
}

// Here `on` comes before `bit`, the reverse of the pointer version; bool and int convert silently,
// so swapped arguments still compile. For a flag mask `bit` is ignored and the place's row counts.
void StoreFieldTicked(const FieldRow& place, uint8_t* image, bool on, int bit) {
  int at = 0;
  if (const Field* f = Locate(place, at)) StoreFieldTicked(*f, image + at, TickBit(*f, place, bit), on);
}

int FieldItem(const FieldRow& place, const uint8_t* image) {
  int at = 0;
  const Field* f = Locate(place, at);
  return f ? FieldItem(*f, image + at) : -1;
}

void StoreFieldItem(const FieldRow& place, uint8_t* image, int item) {
  int at = 0;
  if (const Field* f = Locate(place, at)) StoreFieldItem(*f, image + at, item);
}

bool FieldHolds(const FieldRow& place, const uint8_t* image, int value) {
  int at = 0;
  const Field* f = Locate(place, at);
  return f && FieldHolds(*f, image + at, value);
}

void StoreFieldValue(const FieldRow& place, uint8_t* image, int value) {
  int at = 0;
  if (const Field* f = Locate(place, at)) StoreFieldValue(*f, image + at, value);
}
