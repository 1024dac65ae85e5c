// Plain conversions of brenta-cli: numbers typed on the command line, the
// hex dump of memory, the panel clock and the panel's 8-bit texts.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// A 32-bit unsigned number written in decimal ("564", leading zeros allowed)
// or in hex after 0x or 0X ("0xB000"). Anything else, signs, blanks and
// numbers above 0xFFFFFFFF included, gives no value.
std::optional<uint32_t> ParseNumber(const QString& text);

// 16 bytes a line, each line "aaaaaaaa  hh hh .. hh  hh .. hh  |text|" with
// the panel address of its first byte; bytes outside 0x20 to 0x7E show as
// '.'. Every line ends with '\n'; no bytes give an empty text.
QString HexDump(const QByteArray& bytes, uint32_t address);

// The clock answer's bytes day, month, year in the century, hour, minute,
// second as "5.9. 2013  08:07:03".
QString PanelClockText(const uint8_t bytes[6]);

// The six bytes that set the panel clock to `time`: year - 2000 (low 8
// bits), month, day, hour, minute, second. An invalid time gives 48, 0, 0,
// 255, 255, 255.
std::array<uint8_t, 6> ClockSetPayload(const QDateTime& time);

// The same moment in the order of the clock answer, for PanelClockText.
std::array<uint8_t, 6> ClockAnswerBytes(const QDateTime& time);

// Service code of the credit query as it is sent: at most 15 UTF-16 code
// units, each as its low 8 bits, then a zero byte.
QByteArray CreditPayload(const QString& code);

// A text answer of the panel: its bytes up to the first zero, through the
// panel's 8-bit code page (Windows-1250).
QString PanelText(const QByteArray& bytes);
