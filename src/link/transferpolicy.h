// The transfer policy shared by the pages and brenta-cli: one request of a
// block transfer with its resends, and the final word on a whole transfer.
// Which answer belongs to which request is PanelLink's rule (Ask()).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "link/frame.h"
#include "link/panellink.h"

// How one chunk (or one single request) ended, after its resends.
enum class ChunkResult {
  kDone,           // answered: a read with exactly the asked bytes, a write accepted
  kNoAnswer,       // no answer to any send
  kWrongLength,    // a read answered with another length than asked (last answer)
  kWrongPassword,  // the panel refused the password ('h'); never resent
  kOtherStatus,    // a write answered with a status byte that is neither 'a' nor 'h'
                   // (TransferPolicy::lastStatus()): not accepted, never resent
  kPortLost,       // the port went away (adapter pulled out); nothing more is sent
};

// Outcome of one or more chunks; Merge() combines them.
struct TransferResult {
  bool complete = true;        // every chunk done
  bool wrongPassword = false;  // some answer had status 'h'
  bool stopped = false;        // the user stopped the transfer
  bool portLost = false;       // the port went away during the transfer
  bool unrecorded = false;     // a write not sent: the way back could not be recorded
  int otherStatus = -1;        // a write answered with this status byte, neither 'a' nor 'h'
                               // (not accepted); -1: none
  void Merge(const TransferResult& other) {
    if (otherStatus < 0) otherStatus = other.otherStatus;
    unrecorded = unrecorded || other.unrecorded;
    complete = complete && other.complete;
    wrongPassword = wrongPassword || other.wrongPassword;
    stopped = stopped || other.stopped;
    portLost = portLost || other.portLost;
  }
};

// The final word of a read or a write.
enum class TransferWord {
  kRead, kReadError, kSaved, kSaveError, kWrongPassword, kInterrupted, kPortLost,
  kOtherStatus,  // a write answered with another status byte than 'a' or 'h'
};
TransferWord FinalReadWord(const TransferResult& r);
TransferWord FinalWriteWord(const TransferResult& r);

class TransferPolicy {
 public:
  // A write (and, where set, a read) that is not answered is sent this many
  // more times.
  static constexpr int kResends = 3;

  // `readResends`: 0 for the pages (a failed read chunk fails its unit and
  // the user reads again), kResends for brenta-cli.
  TransferPolicy(PanelLink& link, std::function<void(RequestHeader&)> fillPassword, int readResends)
      : link_(link), fillPassword_(std::move(fillPassword)), readResends_(readResends) {}

  // Called after every send of SendWithResends that got no answer (the
  // pages show it).
  std::function<void()> onAttemptFailed;
  // Asked before a resend: true stops the resends.
  std::function<bool()> stopRequested;

  // Reads `length` bytes at `address` into `dest` (room for one byte more).
  // Only an answer of exactly `length` bytes counts. *answered: the length of
  // the last answer (0 without one).
  ChunkResult ReadChunk(uint32_t address, uint32_t length, std::span<uint8_t> dest, int timeout,
                        uint32_t* answered = nullptr);
  // Writes `bytes` at `address`.
  ChunkResult WriteChunk(uint32_t address, std::span<const uint8_t> bytes, int timeout);
  // A write request of any command that is sent again when it is not
  // answered; *got receives the answer (its payload is not kept).
  ChunkResult SendWithResends(RequestHeader header, std::span<const uint8_t> payload, int timeout,
                              PanelAnswer* got = nullptr);

  PanelLink& link() { return link_; }
  // The status byte of the last answer SendWithResends got (0 before one).
  uint8_t lastStatus() const { return lastStatus_; }

 private:
  PanelLink& link_;
  std::function<void(RequestHeader&)> fillPassword_;
  int readResends_;
  // Room for a write's answer, whatever it carries.
  std::vector<uint8_t> answer_ = std::vector<uint8_t>(PanelLink::kScratchSize + 1);
  uint8_t lastStatus_ = 0;
};

// A status byte for a person, the same in every language: "0x78 'x'" for a
// printable ASCII byte, "0x07" for any other.
QString StatusByteText(uint8_t status);
