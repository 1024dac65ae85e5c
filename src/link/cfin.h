// Frame codec: the byte-driven receive parser for panel frames and the
// learnt-code text line "WRL: <code>\r\n".
#pragma once

#include <cstdint>
#include <functional>

#include "link/linkstate.h"

class Cfin {
 public:
  enum State {
    kIdle = 0,
    kHeaderBytes = 1,
    kCommandByte = 2,
    kFieldBytes = 3,
    kHeaderChecksum = 4,
    kHeaderEnd = 5,
    kPayloadBytes = 6,
    kPayloadChecksum = 7,
    kPayloadEnd = 8,
    kTextPrefix = 100,
    kTextCode = 101,
    kTextCodeFull = 102,
    kTextEnd = 103,
  };

  static constexpr int kTextBufferSize = 256;
  static constexpr int kMaxCodeLength = 32;

  explicit Cfin(LinkState& link = Link()) : link_(link) {}

  // One received byte.
  void Feed(uint8_t c);

  // Back to Idle (done at the start of every transaction).
  void Reset() { state_ = kIdle; }

  int state() const { return state_; }

  // The fewest further bytes that can complete the frame in progress: the
  // rest of its header, or of its payload with checksum and line end. 1 when
  // no frame is in progress (the next byte may be anything).
  int64_t BytesToFrameEnd() const;
  // A header was taken and its payload is coming.
  bool InPayload() const { return state_ == kPayloadBytes; }
  int headerIndex() const { return headerIndex_; }

  // The learnt code of the last text line, zero-terminated (at most 32 bytes).
  const uint8_t* textBuffer() const { return text_; }

  // Called when a frame or a text line is complete. The owner turns this into
  // a queued call of its frame dispatch.
  std::function<void()> onFrameArrived;
  // Asked for every header that announces a payload, before its first byte
  // (the header is the published one then): false refuses the frame, whose
  // payload is then consumed but never written, and which never arrives.
  // Unset, every header is taken.
  std::function<bool(const RequestHeader&)> acceptHeader;

 private:
  void Accept();
  void Store(uint8_t c);
  void ParseHeader();
  void Arrived();

  LinkState& link_;
  int state_ = kIdle;
  int32_t headerIndex_ = 0;
  int32_t headerLimit_ = 15;
  uint8_t checksum_ = 0;
  int64_t payloadRemaining_ = 0;
  bool discarding_ = false;  // payload does not fit its destination: consume, never write
  uint8_t header_[kHeaderSize] = {};
  uint8_t text_[kTextBufferSize] = {};
};
