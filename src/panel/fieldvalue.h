// A field's row as the page's control holds it, and back, from the field
// tables (panel/fields.h): the text of an edit, the tick of a check box or
// radio button, the item of a combo box. The pages bind their controls to
// fields and move every value through these functions; nothing else
// converts a page's bytes.
//
// `at` is the first byte of the row's value (BlockFields::OffsetOf); for a
// mask (kFlagBit, kZoneList) it is the mask, and `bit` picks the bit.
//
// The same functions by field name (FieldRow) work on a whole block image,
// laid out as the panel's memory from the block's address.
#pragma once

#include <QString>
#include <cstdint>

#include "panel/fields.h"

// Edit text of a text, number, code or time field: 8-bit text up to the
// first zero, numbers in decimal, a detector code as "0x...", a program time
// as "HH:MM".
QString FieldEditText(const Field& f, const uint8_t* at);
// Stores what was typed: text cut to the slot (size - 1 characters and a
// zero; a phone number's slot is cleared first, a field with zeroLastByte
// keeps its slot's last byte zero), numbers read as the dialogs read them and
// kept in the field's bits, codes and times parsed as typed.
void StoreFieldEditText(const Field& f, uint8_t* at, const QString& text);

// Tick of a flag (a byte other than zero; bit `bit` of a flag mask) or of
// one number of a zone list (bit `bit` of the row's mask).
bool FieldTicked(const Field& f, const uint8_t* at, int bit);
// A flag byte becomes 1 or 0; a mask bit is set or cleared. The bits of a
// flag mask that no row owns (beyond `count`) are cleared.
void StoreFieldTicked(const Field& f, uint8_t* at, int bit, bool on);

// Item a combo field's byte selects, -1 when it selects none.
int FieldItem(const Field& f, const uint8_t* at);
// The item's index as the byte; no item (-1) is stored as 255.
void StoreFieldItem(const Field& f, uint8_t* at, int item);

// Whether a choice field's byte holds `value` (one radio button of a
// group), and the byte set to it.
bool FieldHolds(const Field& f, const uint8_t* at, int value);
void StoreFieldValue(const Field& f, uint8_t* at, int value);

// Row `row` of the field named `field` in unit `unit` of `block`'s image: the
// wired inputs' units are the modules, the wireless inputs' the groups, the
// keypad users' the groups of 16 (names, subsystems and codes alike); the
// other blocks have a single unit.
struct FieldRow {
  MemBlockId block;
  const char* field;
  int unit = 0;
  int row = 0;
};

// The functions above for a FieldRow of a block image. For a flag mask the
// row is the bit; for a zone list `bit` picks the number of the row's mask.
// A name the block does not have, or a unit or row outside it, reads as
// empty, unticked, no item, and stores nothing.
QString FieldEditText(const FieldRow& place, const uint8_t* image);
void StoreFieldEditText(const FieldRow& place, uint8_t* image, const QString& text);
bool FieldTicked(const FieldRow& place, const uint8_t* image, int bit = 0);
void StoreFieldTicked(const FieldRow& place, uint8_t* image, bool on, int bit = 0);
int FieldItem(const FieldRow& place, const uint8_t* image);
void StoreFieldItem(const FieldRow& place, uint8_t* image, int item);
bool FieldHolds(const FieldRow& place, const uint8_t* image, int value);
void StoreFieldValue(const FieldRow& place, uint8_t* image, int value);
