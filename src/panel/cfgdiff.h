// The differences between two settings: every field (panel/fields.h) whose
// value reads differently in two *.cfg images or two images of one block,
// with its label and both values as a person reads them
// ("drátové vstupy › modul 3 › vstup 5 › název: Vchod → Garáž").
//
// The list is in the order the pages send the blocks: block by block in file
// order, in a block unit by unit (a single-unit run such as the number list
// first), in a unit field by field in offset order, each field row by row.
// Bytes no field interprets, and bytes after a text's zero, make no
// difference here (panel/chunkdiff.h compares the bytes).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "panel/fields.h"

struct DiffOptions {
  bool showSecrets = false;  // keypad codes in the clear instead of "••••"
};

struct FieldDifference {
  MemBlockId block = kMemBasic;
  int unit = 0;                // unit of the field's run
  int row = 0;                 // row in the unit
  const Field* field = nullptr;
  QString label;               // FullLabel: "page › unit › row › field"
  QString textA;               // the value in the first image
  QString textB;               // the value in the second image
  bool secret = false;         // a keypad code; masked unless DiffOptions::showSecrets
};

// Two whole *.cfg images (kCfgFileSize bytes each, longer ones are read only
// that far). An image that is too short gives no differences: check the
// files first.
QList<FieldDifference> Differences(const QByteArray& a, const QByteArray& b, const DiffOptions& options = {});

// Two images of `block` (a block of the *.cfg file), each at least the
// block's size; shorter ones give no differences.
QList<FieldDifference> BlockDifferences(MemBlockId block, const QByteArray& a, const QByteArray& b,
                                        const DiffOptions& options = {});

// Whether row `row` of `field` reads the same at `a` and at `b`, each the
// row's place in its image (for a kFlagBit field the mask): the same bytes,
// or bytes that read as the same value (a text's bytes after its zero).
bool SameValue(const Field& field, const uint8_t* a, const uint8_t* b, int row);

// "label: valueA → valueB".
QString DifferenceText(const FieldDifference& difference);
