// Field labels and values as a person reads them, from the field tables
// (panel/fields.h) and the string table: labels like
// "drátové vstupy › modul 3 › vstup 5 › název", values like "Vchod – dveře",
// "0, 3, 5", "žádná", "07:30", "0x5a6b7c8d9e", "ano", "••••".
//
// Units and rows are numbered as their page numbers them: wired modules,
// inputs, zones and subsystems from 0, the basic page's modules and keypads,
// outputs, phone numbers and keypad users from 1.
#pragma once

#include <QString>
#include <cstdint>

#include "panel/fields.h"

// The page's tab title: "drátové vstupy".
QString PageLabel(MemBlockId block);
// Unit `unit` of `run`: "modul 3", "wireless 16 - 31", "uživatelé 17 - 32";
// empty for a run of a single unit.
QString UnitLabel(MemBlockId block, int run, int unit);
// Row `row` of a field of `run` in unit `unit`: "vstup 5", "uživatel 17";
// empty on a page with a single row.
QString RowLabel(MemBlockId block, const Field& field, int unit, int row);
// The field's own label: "název", "min. délka imp[0.1 sec]".
QString FieldLabel(const Field& field);
// Page, unit, row and field joined by " › ", the empty parts left out.
QString FullLabel(MemBlockId block, const Field& field, int unit, int row);

// The text of a value: `at` is the first byte of the row's value (for a
// kFlagBit field the mask; `row` picks the bit). With `showMasked` a secret
// reads "••••"; without it, in the clear.
QString ValueText(const Field& field, const uint8_t* at, int row, bool showMasked = true);

// The value of row `row` of `field` in unit `unit` of a block image
// (memmap size of `block`).
QString BlockValueText(MemBlockId block, const Field& field, const uint8_t* image, int unit, int row,
                       bool showMasked = true);

// The text a combo field shows for `value`: the item's text, or the value
// in decimal when it selects no item.
QString ItemText(FieldItems items, int value);

// "žádná" or the numbers of the set bits of a mask of `bytes` bytes, bit 0
// counted as `first`: "0, 3, 5".
QString BitListText(const uint8_t* mask, int bytes, int first);

// What a secret shows in place of its value.
QString MaskedText();
