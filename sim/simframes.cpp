/*
 * Builds the byte strings that go out on the simulated line. ResponseFrame is the base: it fills
 * in the header, encodes it and adds the payload section, and HistoryRecordFrame goes through it.
 * AnnouncingHeader instead decodes the header of a finished frame and encodes it again with
 * another length. The functions share no state, so equal arguments give equal bytes.
 */
#include "simframes.h"

QByteArray ResponseFrame(const RequestHeader& request, uint8_t status, const QByteArray& payload) {
  RequestHeader h = request;
  h.start = kStartByte;
  h.length = static_cast<uint32_t>(payload.size());
  h.operation = status;

  QByteArray frame(kHeaderSize, '\0');
  EncodeHeader(h, reinterpret_cast<uint8_t*>(frame.data()));
  // An empty payload leaves the bare 17-byte header, which FrameHasPayload relies on. Six clock
  // bytes give 17 + 6 + 2 = 25 bytes, with the payload checksum at offset 23.
  if (!payload.isEmpty()) {
    frame += payload;
    frame += static_cast<char>(
        Checksum(reinterpret_cast<const uint8_t*>(payload.constData()), size_t(payload.size())));
    frame += '\n';
  }
  return frame;
}

bool FrameHasPayload(const QByteArray& frame) { return frame.size() > kHeaderSize; }

QByteArray HistoryRecordFrame(const RequestHeader& request, const QByteArray& record) {
  RequestHeader h = request;
  h.command = kCmdHistory;
  h.address = 0;
  QByteArray payload = record;
  // The zero counts towards the length field, and it gives even an empty record a payload section.
  payload += '\0';
  return ResponseFrame(h, kStatusAccepted, payload);
}

QByteArray LearntCodeLine(const QByteArray& code) { return "WRL: " + code + "\r\n"; }

QByteArray NoiseBytes(int count) {
  static constexpr char kPattern[] = {'\x00', '\x41', '\x0D', '\x55', '\xFF', '\x0A', '\x13', '\x7E'};
  QByteArray noise;
  for (int i = 0; i < count; ++i) noise += kPattern[i % sizeof kPattern];
  return noise;
}

QByteArray AnnouncingHeader(const QByteArray& frame, uint32_t length) {
  // Decoding a shorter frame would read past its end.
  if (frame.size() < kHeaderSize) return {};
  RequestHeader h = DecodeHeader(reinterpret_cast<const uint8_t*>(frame.constData()));
  h.length = length;
  QByteArray header(kHeaderSize, '\0');
  EncodeHeader(h, reinterpret_cast<uint8_t*>(header.data()));
  return header;
}

// splitmix64: small, fast and the same everywhere.
static uint64_t NextRandom(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

QByteArray SeedBytes(uint64_t seed, int count) {
  QByteArray bytes(count > 0 ? count : 0, '\0');
  uint64_t state = seed;
  uint64_t word = 0;
  for (int i = 0; i < bytes.size(); ++i) {
    // Each word serves eight bytes, lowest first whatever the host's byte order: byte 9 is bits 8
    // to 15 of the second word.
    if (i % 8 == 0) word = NextRandom(state);
    bytes[i] = static_cast<char>(word >> (8 * (i % 8)));
  }
  return bytes;
}

std::array<uint8_t, 6> ClockReadBytes(const QDateTime& time) {
  const QDate d = time.date();
  const QTime t = time.time();
  return {static_cast<uint8_t>(d.day()),         static_cast<uint8_t>(d.month()),
          static_cast<uint8_t>(d.year() - 2000), static_cast<uint8_t>(t.hour()),
          static_cast<uint8_t>(t.minute()),      static_cast<uint8_t>(t.second())};
}

std::optional<QDateTime> ClockFromWriteBytes(const uint8_t b[6]) {
  const QDate date(2000 + b[0], b[1], b[2]);
  const QTime time(b[3], b[4], b[5]);
  // For example 24, 2, 30 names 30 February 2024 and gives nullopt.
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  const QDateTime dt(date, time);
  if (!dt.isValid()) return std::nullopt;  // e.g. inside a daylight-saving gap
  return dt;
}

QByteArray GarbageBytes(int count) { return SeedBytes(0x6761726261676521ull, count); }
