/*
 * Carries single requests over the panel link, repeating them while the outcome allows it, and
 * sums up a finished transfer in one word. ReadChunk() and SendWithResends() run the same loop:
 * ask for a stop before a resend, fill in the password, send, then judge the answer. The callbacks
 * run inside that loop, on the caller's thread.
 */
#include "link/transferpolicy.h"

TransferWord FinalReadWord(const TransferResult& r) {
  if (r.portLost) return TransferWord::kPortLost;
  if (r.stopped) return TransferWord::kInterrupted;
  if (r.wrongPassword) return TransferWord::kWrongPassword;
  return r.complete ? TransferWord::kRead : TransferWord::kReadError;
}

TransferWord FinalWriteWord(const TransferResult& r) {
  if (r.portLost) return TransferWord::kPortLost;
  if (r.stopped) return TransferWord::kInterrupted;
  // Tested with >= 0 because a status byte of 0 is an answer too; only -1 means none.
  if (r.otherStatus >= 0) return TransferWord::kOtherStatus;
  if (!r.complete) return TransferWord::kSaveError;
  return r.wrongPassword ? TransferWord::kWrongPassword : TransferWord::kSaved;
}

// With readResends_ at 3 there are up to four sends, with 0 just one. A wrong length is remembered
// across later silence: 10 bytes for 64 asked, then three sends without an answer, still end as
// kWrongLength with *answered at 10.
ChunkResult TransferPolicy::ReadChunk(uint32_t address, uint32_t length, std::span<uint8_t> dest, int timeout,
                                     uint32_t* answered) {
  RequestHeader h;
  h.command = kCmdMemory;
  h.operation = kOpRead;
  h.address = address;
  h.length = length;
  uint32_t last = 0;
  ChunkResult result = ChunkResult::kNoAnswer;
  for (int attempt = 0; attempt <= readResends_; ++attempt) {
    // The first send goes out unasked. A stop has no result of its own: the caller gets what the
    // earlier sends gave.
    if (attempt > 0 && stopRequested && stopRequested()) break;
    if (fillPassword_) fillPassword_(h);
    const PanelAnswer a = link_.Ask(h, {}, dest, timeout);
    if (a.wrongPassword()) {
      result = ChunkResult::kWrongPassword;
      break;
    }
    if (a.whole(length)) {
      result = ChunkResult::kDone;
      last = a.length;
      break;
    }
    if (link_.hasLostPort()) {
      result = ChunkResult::kPortLost;
      break;
    }
    if (a.arrived) {
      last = a.length;
      result = ChunkResult::kWrongLength;
    }
  }
  if (answered) *answered = last;
  return result;
}

ChunkResult TransferPolicy::WriteChunk(uint32_t address, std::span<const uint8_t> bytes, int timeout) {
  RequestHeader h;
  h.command = kCmdMemory;
  h.operation = kOpWrite;
  h.address = address;
  h.length = static_cast<uint32_t>(bytes.size());
  return SendWithResends(h, bytes, timeout);
}

// The header is a copy, so the password filled in here doesn't reach the caller's. Silence alone
// leads to a resend, and any status that arrives ends the loop.
ChunkResult TransferPolicy::SendWithResends(RequestHeader h, std::span<const uint8_t> payload, int timeout,
                                           PanelAnswer* got) {
  for (int attempt = 0; attempt <= kResends; ++attempt) {
    if (attempt > 0 && stopRequested && stopRequested()) break;
    if (fillPassword_) fillPassword_(h);
    const PanelAnswer a = link_.Ask(h, payload, answer_, timeout);
    if (got) *got = a;
    if (a.arrived) {
      // Only 'a' says the panel took the write.
      lastStatus_ = a.status;
      if (a.wrongPassword()) return ChunkResult::kWrongPassword;
      return a.status == kStatusAccepted ? ChunkResult::kDone : ChunkResult::kOtherStatus;
    }
    // Returns before onAttemptFailed, so a lost port isn't reported as an unanswered send.
    if (link_.hasLostPort()) return ChunkResult::kPortLost;
    if (onAttemptFailed) onAttemptFailed();
  }
  return ChunkResult::kNoAnswer;
}

QString StatusByteText(uint8_t status) {
  const QString hex = QStringLiteral("0x%1").arg(status, 2, 16, QLatin1Char('0'));
  // Both ends are printable: 0x20 is shown with its character, 0x7f as hex alone.
  if (status < 0x20 || status > 0x7e) return hex;
  return hex + QStringLiteral(" '") + QChar(status) + QLatin1Char('\'');
}
