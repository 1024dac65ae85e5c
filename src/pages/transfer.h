// One page command that talks to the panel: chunked reads and writes with
// their status texts and chunk counter, resends of timed-out write chunks,
// the progress bar and the stop button. While a Transfer lives, the command
// buttons are disabled; walks ("načti vše") nest the transfers of their units
// inside one outer Transfer that counts all chunks.
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "link/transferpolicy.h"
#include "link/frame.h"

class PageHost;

// One chunk of a block transfer: `length` bytes at block offset `offset`.
struct Chunk {
  uint32_t address;
  int offset;
  int length;
};

// Chunks of at most `chunkSize` bytes covering `length` bytes from `address`.
std::vector<Chunk> ChunkPlan(uint32_t address, int length, int chunkSize = 512);

// Status texts used by transfers (string table ids).
enum TransferString {
  kStrRead = 5,            // "data načtena "
  kStrReadError = 6,       // "chyba čtení dat"
  kStrSaved = 7,           // "data uložena"
  kStrSaveError = 8,       // "chyba uložení dat"
  kStrWrongPassword = 9,   // "nesprávné heslo"
  kStrTransfer = 11,       // "přenos"
  kStrInterrupted = 40,    // "přenos přerušen"
  kStrOtherStatus = 942,   // "ústředna odpověděla na zápis stavovým bajtem %1, ne „a“: nepřijato"
};

// The final word of a write answered with `status`, neither 'a' nor 'h'.
QString OtherStatusText(uint8_t status);

class Transfer {
 public:
  using Result = TransferResult;

  static constexpr int kWriteResends = TransferPolicy::kResends;

  Transfer(PageHost& host, int totalChunks);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Reads `length` bytes at `address` into the host's transfer buffer at
  // `bufferOffset` in chunks of `chunkSize`. Per chunk: the chunk's result
  // text, then the chunk counter. A chunk counts only if its answer carries
  // exactly the asked length and no 'h'; the read goes on after a failed
  // chunk.
  Result Read(uint32_t address, int length, int timeout, int bufferOffset = 0, int chunkSize = 512,
              bool showCounter = true);

  // Writes `length` bytes from the transfer buffer at `bufferOffset` to
  // `address` in chunks. A chunk that times out is sent again up to
  // kWriteResends times; then the write stops with the remaining chunks
  // unsent, as it does after a chunk answered with a status byte neither 'a'
  // nor 'h'. A wrong password does not stop it.
  Result Write(uint32_t address, int length, int timeout, int bufferOffset = 0, int chunkSize = 512,
               bool showCounter = true);

  // Single frames (showCounter false) show no chunk counter.

  // One write request of any command: `header` with the first
  // `payloadLength` bytes of the transfer buffer at `bufferOffset` as
  // payload, sent again up to kWriteResends times when it times out. Shows
  // the answer's text ("data uložena" for 'a', "nesprávné heslo" for 'h', any
  // other status byte named as a failure, result.otherStatus) or the
  // time-out's; false when no answer came.
  bool WriteFrame(RequestHeader header, int payloadLength, int timeout, int bufferOffset, Result& result);

  // One request, not sent again: the first `payloadLength` bytes of the
  // transfer buffer are its payload; the answer's payload replaces them.
  PanelAnswer Ask(RequestHeader header, int payloadLength, int timeout);

  // Final status text of a read or a write.
  void FinishRead(const Result& result);
  void FinishWrite(const Result& result);

  bool stopRequested() const;

  // The status byte of the last answer a write got (0 before one).
  uint8_t lastStatus() const { return lastStatus_; }

  // The text Read() and Write() show before their first chunk ("přenos"
  // unless a command sets its own).
  void SetStartString(int stringId) { startString_ = stringId; }
  // Read() leaves the status line alone (a command that shows its own
  // progress over many reads: the status line is repainted once, not with
  // every chunk).
  void SetQuiet(bool quiet) { quiet_ = quiet; }

 private:
  void ShowWord(TransferWord word);

  PageHost& host_;
  TransferPolicy policy_;
  int startString_ = kStrTransfer;
  bool quiet_ = false;
  uint8_t lastStatus_ = 0;
};
