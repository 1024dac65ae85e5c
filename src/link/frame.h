// Wire format of the panel's frames: the 17-byte header used in both
// directions, the optional payload with its own checksum, and the
// password rule that fills header bytes 1 to 4.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

constexpr int kHeaderSize = 17;
constexpr int kSendBufferSize = 16384;
constexpr int kMaxRequestPayload = kSendBufferSize - kHeaderSize - 2;  // 16365

constexpr uint8_t kStartByte = 0xAA;
constexpr uint8_t kOpRead = 'r';
constexpr uint8_t kOpWrite = 'w';
constexpr uint8_t kStatusAccepted = 'a';
constexpr uint8_t kStatusWrongPassword = 'h';

// Panel commands.
enum Command : uint8_t {
  kCmdMemory = 1,
  kCmdClock = 2,
  kCmdSignal = 3,
  kCmdFirmware = 4,  // also the probe of the port search
  kCmdCredit = 5,
  kCmdImei = 6,
  kCmdHistory = 9,
  kCmdLearntCode = 10,  // never sent: marks a "WRL: " text line
};

// Header record. In a request `operation` is 'r' or 'w'; in a response the
// same byte is the status ('a' accepted, 'h' wrong password).
struct RequestHeader {
  uint8_t start = kStartByte;
  uint8_t command = 0;
  uint8_t password[4] = {0, 0, 0, 0};
  uint32_t address = 0;
  uint32_t length = 0;
  uint8_t operation = kOpRead;
};

// 8-bit sum modulo 256.
uint8_t Checksum(const uint8_t* bytes, size_t count);

// Header bytes 0 to 16 in wire order, with checksum and line feed.
void EncodeHeader(const RequestHeader& header, uint8_t out[kHeaderSize]);

// Header fields from 17 (at least 15) raw bytes; the checksum is not checked.
RequestHeader DecodeHeader(const uint8_t* bytes);

// A whole request: header, then (payloadLength > 0) the payload, its
// checksum and '\n'. payloadLength is clamped to the send buffer's room.
std::vector<uint8_t> BuildRequestFrame(const RequestHeader& header, int payloadLength,
                                       const uint8_t* payload);

// Password rule: byte i is the low 8 bits of UTF-16 code unit i of the
// password text, 0 where the text is shorter; units past the fourth are cut.
void PasswordBytes(RequestHeader& header, std::u16string_view password);
