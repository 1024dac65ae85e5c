/*
 * Runs a state machine over the bytes given to Feed, for binary frames and for text lines. A
 * frame's header collects in header_, is checked and decoded into link_.published; a payload then
 * goes straight to link_.writePos under a checksum of its own. A finished frame sets
 * link_.frameComplete before the callback runs, while a text line runs the callback without
 * setting it. A wrong checksum or line end returns to kIdle with no callback.
 */
#include "link/cfin.h"

#include <cstring>

// Bytes that start nothing in kIdle never get here, so noise between frames does not reset the
// tick counters.
void Cfin::Accept() {
  link_.idleTicks = 0;
  link_.transactionTicks = 0;
}

void Cfin::Store(uint8_t c) {
  header_[headerIndex_] = c;
  checksum_ = static_cast<uint8_t>(checksum_ + c);
  ++headerIndex_;
}

void Cfin::ParseHeader() {
  link_.published = DecodeHeader(header_);
}

void Cfin::Arrived() {
  if (onFrameArrived) onFrameArrived();
}

int64_t Cfin::BytesToFrameEnd() const {
  switch (state_) {
    case kHeaderBytes:
    case kCommandByte:
    case kFieldBytes:
      // Right after the start byte this is 15 - 1 + 2 = 16.
      return headerLimit_ - headerIndex_ + 2;  // fields, checksum, line end
    case kHeaderChecksum:
      return 2;
    case kPayloadBytes:
      return payloadRemaining_ + 2;
    case kPayloadChecksum:
      return 2;
    default:
      return 1;
  }
}

void Cfin::Feed(uint8_t c) {
  // A pause of 500 ticks drops whatever was in progress; c may start anew.
  if (link_.idleTicks >= 500) state_ = kIdle;
  if (headerIndex_ > 20000) {
    headerIndex_ = 0;
    state_ = kIdle;
  }

  switch (state_) {
    case kIdle:
      headerIndex_ = 0;
      if (c == kStartByte) {
        header_[0] = kStartByte;
        checksum_ = kStartByte;
        headerIndex_ = 1;
        headerLimit_ = 15;
        Accept();
        state_ = kHeaderBytes;
      } else if (c == 'W') {
        header_[0] = kStartByte;
        text_[0] = 'W';
        headerIndex_ = 1;
        Accept();
        state_ = kTextPrefix;
      }
      return;

    case kHeaderBytes:
      Store(c);
      Accept();
      if (headerIndex_ >= 5) state_ = kCommandByte;
      return;

    case kCommandByte:
      Store(c);
      Accept();
      state_ = kFieldBytes;
      return;

    case kFieldBytes:
      Store(c);
      Accept();
      if (headerIndex_ >= headerLimit_) state_ = kHeaderChecksum;
      return;

    case kHeaderChecksum:
      Accept();
      if (c == checksum_) {
        header_[headerIndex_++] = c;
        state_ = kHeaderEnd;
      } else {
        state_ = kIdle;
      }
      return;

    case kHeaderEnd:
      Accept();
      if (c != '\n') {
        state_ = kIdle;
        return;
      }
      header_[headerIndex_++] = c;
      ParseHeader();
      if (link_.published.length != 0) {
        payloadRemaining_ = link_.published.length;
        checksum_ = 0;
        // The payload and its terminating zero must fit the destination the
        // transaction named, and the owner must take the header; otherwise
        // the payload is consumed but never written.
        const bool taken = !acceptHeader || acceptHeader(link_.published);
        // The extra 1 is the terminating zero: a payload of 512 bytes needs 513 free.
        discarding_ = !taken || payloadRemaining_ + 1 > link_.writeEnd - link_.writePos;
        state_ = kPayloadBytes;
      } else {
        link_.frameComplete = true;
        state_ = kIdle;
        Arrived();
      }
      return;

    case kPayloadBytes:
      if (!discarding_) {
        *link_.writePos++ = c;
        *link_.writePos = 0;
      }
      checksum_ = static_cast<uint8_t>(checksum_ + c);
      --payloadRemaining_;
      Accept();
      if (payloadRemaining_ <= 0) state_ = kPayloadChecksum;
      return;

    case kPayloadChecksum:
      Accept();
      // The payload is already in the destination by now, so only frameComplete tells that it
      // passed the checksum.
      state_ = c == checksum_ ? kPayloadEnd : kIdle;
      return;

    case kPayloadEnd:
      state_ = kIdle;
      if (c == '\n' && !discarding_) {
        link_.frameComplete = true;
        Arrived();
      }
      return;

    case kTextPrefix:
      text_[headerIndex_++] = c;
      text_[headerIndex_] = 0;
      Accept();
      if (headerIndex_ >= 5) {
        if (std::memcmp(text_, "WRL: ", 5) == 0) {
          // The code overwrites the prefix from index 0, leaving text_ with the code alone.
          headerIndex_ = 0;
          state_ = kTextCode;
        } else {
          state_ = kIdle;
        }
      }
      return;

    case kTextCode:
      Accept();
      if (c == '\r') {
        ++headerIndex_;
        state_ = kTextEnd;
        return;
      }
      text_[headerIndex_] = c;
      text_[headerIndex_ + 1] = 0;
      ++headerIndex_;
      // After 32 characters only a carriage return is accepted; a 33rd character drops the line.
      if (headerIndex_ >= kMaxCodeLength) state_ = kTextCodeFull;
      return;

    case kTextCodeFull:
      Accept();
      state_ = c == '\r' ? kTextEnd : kIdle;
      return;

    case kTextEnd:
      Accept();
      if (c == '\n') {
        // Index 5 is where kCommandByte stores its byte, so the line is published like a header
        // with command 0x0A; apart from the start byte, the other fields keep what header_ last
        // held.
        header_[5] = 0x0A;
        ParseHeader();
        state_ = kIdle;
        Arrived();
      } else {
        state_ = kIdle;
      }
      return;

    default:
      state_ = kIdle;
      return;
  }
}
