// libFuzzer target for the receive parser. The destination of the payloads
// is a heap block of exactly the size the first input byte names, so any
// write past its end is caught by AddressSanitizer; the parser's own bounds
// are checked after every byte.
//
// Input: byte 0 is the destination size (0 to 255), byte 1 the mode:
//   bit 0  after every completed frame or line, payloads start again at the
//          start of the destination (as after a history record)
//   bit 1  structured input (below) instead of raw bytes
// Structured input is a sequence of records [kind, n, ...]:
//   kind % 5 == 0  n raw bytes follow
//   kind % 5 == 1  a frame: 14 header bytes follow (password, command,
//                  address, length, status) with correct checksum; if the
//                  length field is not 0, n payload bytes follow and the
//                  payload section is closed with checksum and '\n'.
//                  kind bit 3 spoils one of the checksums or ends
//   kind % 5 == 2  a learnt-code line with n % 40 code bytes from the input
//   kind % 5 == 3  a pause of n * 4 ticks
//   kind % 5 == 4  a new transaction: parser reset, destination from the start
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "link/cfin.h"
#include "link/linkstate.h"

namespace {

struct Harness {
  LinkState& link;
  Cfin& cfin;
  uint8_t* dest;
  size_t size;

  void Check() const {
    if (link.writePos < dest || link.writePos > dest + size) std::abort();
    if (link.writeEnd != dest + size) std::abort();
    if (cfin.headerIndex() < 0 || cfin.headerIndex() > 33) std::abort();
    if (::strnlen(reinterpret_cast<const char*>(cfin.textBuffer()), Cfin::kTextBufferSize) > 33)
      std::abort();
  }

  void Feed(uint8_t c) {
    cfin.Feed(c);
    Check();
  }

  void Feed(const std::vector<uint8_t>& bytes) {
    for (uint8_t c : bytes) Feed(c);
  }

  void Restart() {
    cfin.Reset();
    link.writePos = dest;
    link.frameComplete = false;
  }
};

uint8_t Sum(const uint8_t* p, size_t n) {
  unsigned s = 0;
  for (size_t i = 0; i < n; ++i) s += p[i];
  return static_cast<uint8_t>(s);
}

void RunStructured(Harness& h, const uint8_t* data, size_t size) {
  size_t i = 0;
  auto take = [&](size_t n) {
    const size_t k = n < size - i ? n : size - i;
    std::vector<uint8_t> out(data + i, data + i + k);
    i += k;
    return out;
  };
  while (i + 2 <= size) {
    const uint8_t kind = data[i];
    const uint8_t n = data[i + 1];
    i += 2;
    switch (kind % 5) {
      case 0:
        h.Feed(take(n));
        break;
      case 1: {
        std::vector<uint8_t> frame = {0xAA};
        const std::vector<uint8_t> fields = take(14);
        frame.insert(frame.end(), fields.begin(), fields.end());
        frame.resize(15, 0);
        // Keep the length field small enough for the payload that follows.
        frame[10] = n;
        frame[11] = frame[12] = frame[13] = 0;
        frame.push_back(Sum(frame.data(), 15));
        frame.push_back('\n');
        if (n != 0) {
          const std::vector<uint8_t> payload = take(n);
          frame.insert(frame.end(), payload.begin(), payload.end());
          frame.push_back(Sum(payload.data(), payload.size()));
          frame.push_back('\n');
        }
        if (kind & 8) {
          const size_t spoilt = (kind >> 4) % 4;
          const size_t at[4] = {15, 16, frame.size() - 2, frame.size() - 1};
          frame[at[spoilt]] ^= 0x01;
        }
        h.Feed(frame);
        break;
      }
      case 2: {
        std::vector<uint8_t> line = {'W', 'R', 'L', ':', ' '};
        const std::vector<uint8_t> code = take(n % 40);
        line.insert(line.end(), code.begin(), code.end());
        line.push_back('\r');
        line.push_back('\n');
        h.Feed(line);
        break;
      }
      case 3:
        h.link.idleTicks += n * 4;
        h.link.transactionTicks += n * 4;
        break;
      case 4:
        h.Restart();
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t destSize = data[0];
  const uint8_t mode = data[1];
  data += 2;
  size -= 2;

  // The shared state is large (its receive buffer); it is made once and
  // its small fields are set afresh for every input.
  static LinkState* const link = new LinkState;
  link->idleTicks = 0;
  link->transactionTicks = 0;
  link->frameComplete = false;
  link->published = RequestHeader{};

  std::unique_ptr<uint8_t[]> dest(new uint8_t[destSize]);
  link->writePos = dest.get();
  link->writeEnd = dest.get() + destSize;

  Cfin cfin(*link);
  Harness h{*link, cfin, dest.get(), destSize};
  cfin.onFrameArrived = [&] {
    if (mode & 1) link->writePos = dest.get();
    link->frameComplete = false;
  };

  if (mode & 2)
    RunStructured(h, data, size);
  else
    for (size_t i = 0; i < size; ++i) h.Feed(data[i]);
  return 0;
}
