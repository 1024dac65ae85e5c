// The panel's side of the line: assembles request frames from the bytes the
// tool sends. A request is the 17-byte header; a write ('w') with a non-zero
// length carries that many payload bytes, their checksum and '\n' after it.
#pragma once

#include <cstdint>
#include <vector>

#include "link/frame.h"

struct SimRequest {
  RequestHeader header;
  std::vector<uint8_t> payload;
};

// True when a request with this header carries a payload section.
bool RequestCarriesPayload(const RequestHeader& header);

class SimRequestParser {
 public:
  enum class Result {
    kNone,      // byte taken, nothing complete yet (or skipped between frames)
    kRequest,   // request() holds a complete, well-formed request
    kDropped,   // a frame broke off: bad checksum or end, or an impossible length
  };

  Result Feed(uint8_t c);
  void Reset();
  bool idle() const { return state_ == kIdle; }
  const SimRequest& request() const { return request_; }

 private:
  enum State { kIdle, kHeader, kPayload, kPayloadChecksum, kPayloadEnd };

  Result HeaderComplete();
  Result Resync();

  State state_ = kIdle;
  uint8_t header_[kHeaderSize] = {};
  int headerCount_ = 0;
  uint8_t checksum_ = 0;
  SimRequest request_;
};
