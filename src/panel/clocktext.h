// The panel clock: its six bytes as the clock read shows them, and the six
// bytes the clock setting sends.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

// Bytes day, month, year in the century, hour, minute, second as
// "5.9. 2013  08:07:03" (day and month without leading zeros).
QString ClockText(const uint8_t bytes[6]);

// Payload of the clock setting: year - 2000 (low 8 bits), month, day, hour,
// minute, second of `time`. A time that is not valid gives 48, 0, 0, 255,
// 255, 255.
std::array<uint8_t, 6> ClockPayload(const QDateTime& time);
