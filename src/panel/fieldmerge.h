// A prepared change merged with the panel as it is now, field by field. A
// change is a base (the configuration it was made from) and its result
// ("mine"); the panel was read just before. Row by row of every field
// (panel/fields.h):
//   - the panel still holds the base's bytes: the result's bytes go in;
//   - base and result read the same (the change leaves the field alone):
//     the panel's value stays, even inside a chunk the change writes;
//   - the panel holds the result's value already, or a value that reads as
//     the base's: the result's bytes go in;
//   - otherwise the field changed on both sides: a conflict. The panel's
//     value stays until a side is chosen for it (Resolved()).
// Bytes no field interprets take the result's byte where the panel still
// holds the base's byte, and keep the panel's elsewhere.
//
// Conflicts come in the order of the comparison list (panel/cfgdiff.h),
// labelled as it labels fields:
//   "klávesnice › uživatelé 1 - 16 › uživatel 7 › heslo: 4821 na ústředně, 1111 v připravené změně"
// with keypad codes masked unless DiffOptions::showSecrets.
//
// The bytes the wired and the outputs blocks share (panel/memorymap.h) are
// made alike in the merged image: the block whose merge changed them
// decides, the later one when both did, as a restore writes them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "panel/cfgdiff.h"

enum class MergeSide { kPanel, kMine };

struct MergeConflict {
  MemBlockId block = kMemBasic;
  int unit = 0;
  int row = 0;
  const Field* field = nullptr;
  QString label;      // FullLabel
  QString panelText;  // the value the panel holds now
  QString mineText;   // the value of the change's result
  bool secret = false;
};

struct FieldMerge {
  QByteArray image;  // the merged *.cfg image; every conflict holds the panel's value
  QList<MergeConflict> conflicts;

  // False when an image was too short to merge (check the files first).
  bool ok() const { return !image.isEmpty(); }
};

// Three whole *.cfg images (kCfgFileSize bytes each; longer ones are read
// only that far).
FieldMerge MergeFields(const QByteArray& base, const QByteArray& mine, const QByteArray& panel,
                       const DiffOptions& options = {});

// The merged image with conflict i set to `sides[i]`: kMine takes the
// result's value, kPanel (and a conflict past the end of `sides`) keeps the
// panel's. `mine` is the result MergeFields was given.
QByteArray Resolved(const FieldMerge& merge, const QByteArray& mine, const QList<MergeSide>& sides);
// Every conflict set to `side`.
QByteArray Resolved(const FieldMerge& merge, const QByteArray& mine, MergeSide side);

// Row `row` of `field` in unit `unit` of `block`, copied from the *.cfg
// image `from` into `to` (for a kFlagBit field only the row's bit).
void CopyFieldRow(MemBlockId block, const Field& field, int unit, int row, const QByteArray& from, QByteArray* to);
// Makes the bytes two blocks of `image` share alike again after it was
// changed from `before`: the block that changed them decides, the later one
// when both did.
void AlignSharedBytes(const QByteArray& before, QByteArray* image);

// "label: 4821 na ústředně, 1111 v připravené změně".
QString ConflictText(const MergeConflict& conflict);
