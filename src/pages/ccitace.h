// Counters page: the 16 event counters with their maxima and the sent-SMS
// count (block at 0x1D000); maxima written, counters reset.
#pragma once

#include "pages/page.h"

class CCitace : public CPage {
  Q_OBJECT
 public:
  explicit CCitace(PageHost& host) : CPage(139, host) {}

 protected:
  void OnCreate() override;

 private:
  void Display();
  // Reads the block; image and controls change only when it arrived whole.
  void ReadCounters();
  void WriteMaxima();
  // Writes `length` zero bytes at `address`, then reads.
  void Reset(uint32_t address, int length);
  // A write of the first `length` bytes of the receive buffer followed by
  // the read.
  void WriteThenRead(uint32_t address, int length);
};
