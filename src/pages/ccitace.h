// Counters page: the 16 event counters with their maxima and the sent-SMS
// count (block at 0x1D000); maxima written, counters reset, each reset only
// after a question that names what goes. Until the block has come from the
// panel the page says "nenačteno" instead of showing zeros as counts.
#pragma once

#include <cstdint>

#include "pages/page.h"

namespace counters {
struct Reset;
}

class CCitace : public CPage {
  Q_OBJECT
 public:
  explicit CCitace(PageHost& host) : CPage(139, host) {}

  // The counters block as the panel holds it, read by another command (the
  // whole read): into the image and, once the page exists, onto it.
  void TakePanelCounters(const uint8_t* block);

 protected:
  void OnCreate() override;

 private:
  void Display();
  // Reads the block; image and controls change only when it arrived whole.
  void ReadCounters();
  void WriteMaxima();
  // Asks `question`; on yes writes the zeros of `reset`, then reads.
  void Reset(const counters::Reset& reset, const QString& question);
  // The shown value at `offset` of the image for a question ("57", or
  // "nenačten" before a read).
  QString ShownValue(int offset) const;
  // A write of the first `length` bytes of the receive buffer followed by
  // the read.
  void WriteThenRead(uint32_t address, int length);

  bool read_ = false;  // the image came from the panel in this run
};
