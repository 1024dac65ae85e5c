// Text form of a wireless detector's 64-bit code as the code edits show it,
// and the reader that turns what the user typed (or what the panel reported
// after "WRL: ") back into a code.
#pragma once

#include <QString>
#include <cstdint>

// "0x" + the upper 32 bits in lower-case hex without leading zeros ("0" when
// they are zero) + the lower 32 bits as exactly eight lower-case hex digits:
// 0x1A2B -> "0x000001a2b", 0x5A6B7C8D9E -> "0x5a6b7c8d9e".
QString DetectorCodeText(uint64_t code);

// Hexadecimal after a leading "0x" / "0X", otherwise decimal with an
// optional sign (a negative number in two's complement); leading blanks are
// skipped and reading stops at the first character that does not belong to
// the number. Text that is not a number gives 0; digits beyond 64 bits keep
// the low 64 bits.
uint64_t ParseDetectorCode(const QString& text);
