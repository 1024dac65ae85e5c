// Helpers for the tests of one block's byte layout: the block as a plain
// byte vector, a part of it as QByteArray, padded texts and 16-bit values.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace blocktest {

using Block = std::vector<uint8_t>;

inline QByteArray Bytes(const Block& b, int offset, int size) {
  return QByteArray(reinterpret_cast<const char*>(b.data() + offset), size);
}

// `text` followed by `fill` up to `size` bytes.
inline QByteArray Padded(const QByteArray& text, int size, char fill = 0) {
  return text + QByteArray(size - text.size(), fill);
}

// The little-endian 16-bit value at `offset`.
inline int U16At(const Block& b, int offset) { return b[offset] | b[offset + 1] << 8; }

}  // namespace blocktest
