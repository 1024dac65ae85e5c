#include "simrequest.h"

bool RequestCarriesPayload(const RequestHeader& header) {
  return header.operation == kOpWrite && header.length > 0;
}

void SimRequestParser::Reset() {
  state_ = kIdle;
  headerCount_ = 0;
}

SimRequestParser::Result SimRequestParser::Feed(uint8_t c) {
  switch (state_) {
    case kIdle:
      if (c != kStartByte) return Result::kNone;
      header_[0] = c;
      headerCount_ = 1;
      state_ = kHeader;
      return Result::kNone;

    case kHeader:
      header_[headerCount_++] = c;
      if (headerCount_ < kHeaderSize) return Result::kNone;
      return HeaderComplete();

    case kPayload:
      request_.payload.push_back(c);
      checksum_ = static_cast<uint8_t>(checksum_ + c);
      if (request_.payload.size() >= request_.header.length) state_ = kPayloadChecksum;
      return Result::kNone;

    case kPayloadChecksum:
      if (c != checksum_) {
        Reset();
        return Result::kDropped;
      }
      state_ = kPayloadEnd;
      return Result::kNone;

    case kPayloadEnd:
      Reset();
      return c == '\n' ? Result::kRequest : Result::kDropped;
  }
  Reset();
  return Result::kNone;
}

SimRequestParser::Result SimRequestParser::HeaderComplete() {
  if (header_[15] != Checksum(header_, 15) || header_[16] != '\n') return Resync();

  request_.header = DecodeHeader(header_);
  request_.payload.clear();
  if (!RequestCarriesPayload(request_.header)) {
    Reset();
    return Result::kRequest;
  }
  // No tool request is longer than its send buffer allows; a larger length
  // is a corrupt header that only looked valid.
  if (request_.header.length > static_cast<uint32_t>(kMaxRequestPayload)) {
    Reset();
    return Result::kDropped;
  }
  request_.payload.reserve(request_.header.length);
  checksum_ = 0;
  state_ = kPayload;
  return Result::kNone;
}

// A header that fails its checks may have started on a stray 0xAA: look for
// the next start byte among the bytes already taken and carry on from there.
SimRequestParser::Result SimRequestParser::Resync() {
  uint8_t rest[kHeaderSize];
  const int count = headerCount_ - 1;
  for (int i = 0; i < count; ++i) rest[i] = header_[i + 1];
  Reset();
  for (int i = 0; i < count; ++i) {
    // Fewer than 17 bytes are fed back, so no header can complete here.
    Feed(rest[i]);
  }
  return Result::kDropped;
}
