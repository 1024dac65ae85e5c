// The link state shared by the parser, the request wait and the main timer,
// inside src/link/ only. One instance lives for the whole program (Link()); everything
// in it is touched on the GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/frame.h"

constexpr int kRxBufferSize = 131072;

struct LinkState {
  // Where the parser puts every frame's payload; an answer is copied from
  // here into its request's buffer. One spare byte so a payload filling the whole buffer still gets its
  // terminating zero.
  uint8_t rx[kRxBufferSize + 1] = {};

  // Where the parser writes the next payload byte, and the end of the
  // receive buffer. A frame whose payload (plus its terminating zero) does
  // not fit before `writeEnd` is dropped.
  uint8_t* writePos = rx;
  uint8_t* writeEnd = rx + kRxBufferSize + 1;

  int idleTicks = 0;         // ticks since the parser last accepted a byte
  int transactionTicks = 0;  // ticks since the transaction started or the last accepted byte
  bool frameComplete = false;
  unsigned frameFlagAge = 0;  // consecutive ticks with frameComplete set

  RequestHeader published;  // header of the last complete frame or text line

  // Puts the payload write position back to the start of the receive buffer.
  void PointAtRx() {
    writePos = rx;
    writeEnd = rx + sizeof rx;
  }
};

LinkState& Link();

// Restores the program-start state (tests).
void ResetLink();
