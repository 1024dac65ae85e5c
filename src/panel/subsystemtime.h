// Daily program times of the subsystems: a 16-bit value with the hour in the
// high byte and the minute in the low byte, typed and shown as "HH:MM".
#pragma once

#include <QString>
#include <cstdint>

// Up to two digits; then, if a ':' follows, that number becomes the hour
// (mod 256) and up to two further digits the minute. Without a colon the
// number stays in the low byte ("7" is 00:07). No range check ("25:99" stays
// hour 25, minute 99); whatever follows the parsed part is ignored.
uint16_t ParseProgramTime(const QString& text);

// Hour and minute, each at least two digits, joined by ':'.
QString ProgramTimeText(uint16_t value);
