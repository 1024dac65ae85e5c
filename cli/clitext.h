// Plain conversions of brenta-cli: numbers typed on the command line, the
// hex dump of memory, the panel clock and the panel's 8-bit texts.
#pragma once

#include "panel/clocktext.h"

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

// The clock's text and set payload are the pages' ClockText/ClockPayload
// (panel/clocktext.h).

// The same moment in the order of the clock answer, for ClockText.
std::array<uint8_t, 6> ClockAnswerBytes(const QDateTime& time);

// Service code of the credit query as it is sent: at most 15 characters in
// the panel's 8-bit code page, then a zero byte.
QByteArray CreditPayload(const QString& code);

// A text answer of the panel: its bytes up to the first zero, through the
// panel's 8-bit code page (Windows-1250).
QString PanelText(const QByteArray& bytes);
