// Settings files (*.cfg images) for tests: bytes put into one field by
// block, field name, unit and row.
#pragma once

#include <QByteArray>
#include <QTest>

#include "panel/cfglayout.h"
#include "panel/fields.h"

namespace cfgimage {

// Puts `bytes` at row `row` of `field` in unit `unit` of `block` of `image`.
inline void Put(QByteArray& image, MemBlockId block, const char* field, int unit, int row, const QByteArray& bytes) {
  const Field* f = FindField(block, field);
  QVERIFY2(f, field);
  image.replace(memmap::kBlocks[block].fileOffset + FieldsOf(block).OffsetOf(*f, unit, row), bytes.size(), bytes);
}

}  // namespace cfgimage
