#include "link/frame.h"

#include <algorithm>

uint8_t Checksum(const uint8_t* bytes, size_t count) {
  unsigned sum = 0;
  for (size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<uint8_t>(sum);
}

static void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

static uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void EncodeHeader(const RequestHeader& h, uint8_t out[kHeaderSize]) {
  out[0] = h.start;
  for (int i = 0; i < 4; ++i) out[1 + i] = h.password[i];
  out[5] = h.command;
  PutU32(out + 6, h.address);
  PutU32(out + 10, h.length);
  out[14] = h.operation;
  out[15] = Checksum(out, 15);
  out[16] = '\n';
}

RequestHeader DecodeHeader(const uint8_t* b) {
  RequestHeader h;
  h.start = b[0];
  for (int i = 0; i < 4; ++i) h.password[i] = b[1 + i];
  h.command = b[5];
  h.address = GetU32(b + 6);
  h.length = GetU32(b + 10);
  h.operation = b[14];
  return h;
}

std::vector<uint8_t> BuildRequestFrame(const RequestHeader& header, int payloadLength,
                                       const uint8_t* payload) {
  const int n = std::clamp(payloadLength, 0, kMaxRequestPayload);
  std::vector<uint8_t> frame(kHeaderSize + (n > 0 ? n + 2 : 0));
  EncodeHeader(header, frame.data());
  if (n > 0) {
    std::copy(payload, payload + n, frame.begin() + kHeaderSize);
    frame[kHeaderSize + n] = Checksum(payload, n);
    frame[kHeaderSize + n + 1] = '\n';
  }
  return frame;
}

void PasswordBytes(RequestHeader& header, std::u16string_view password) {
  for (size_t i = 0; i < 4; ++i)
    header.password[i] = i < password.size() ? static_cast<uint8_t>(password[i] & 0xFF) : 0;
}
