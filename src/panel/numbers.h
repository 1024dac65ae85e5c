// Numbers typed into the pages' edits, read the way the dialogs always have:
// leading blanks skipped, an optional minus sign, digits up to the first
// non-digit; 0 when the text does not start with a number or the number
// does not fit in 32 signed bits. Callers keep the low bits their field holds.
#pragma once

#include <QString>
#include <cstdint>

int32_t ReadDialogNumber(const QString& text);

inline uint16_t ReadDialogU16(const QString& text) {
  return static_cast<uint16_t>(ReadDialogNumber(text));
}
inline uint32_t ReadDialogU32(const QString& text) {
  return static_cast<uint32_t>(ReadDialogNumber(text));
}

// Little-endian access to block images.
inline uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline uint32_t GetU32LE(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void PutU32LE(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
