// 8-bit text as the panel stores it: one byte per character through the
// Windows-1250 (Czech) code page, zero-terminated in a fixed-size slot.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// Windows-1250 bytes of `text`; a character the code page lacks becomes '?'.
QByteArray EncodeText8(const QString& text);

// The characters of `bytes` up to the first zero byte, at most `maxLength`
// bytes (the slot's size).
QString DecodeText8(const uint8_t* bytes, int maxLength);

// The character of one Windows-1250 byte. The five bytes the code page
// leaves out read as the C1 control characters of the same number.
QChar Windows1250Char(uint8_t byte);

// Every byte of `bytes` as its Windows-1250 character, zero bytes included.
QString DecodeWindows1250(QByteArrayView bytes);

// Stores `text` into a slot of `slotSize` bytes: cut to slotSize - 1
// characters, written byte per character, followed by one zero byte. The
// slot's bytes after that zero keep their earlier values.
void StoreText8(uint8_t* slot, int slotSize, const QString& text);
