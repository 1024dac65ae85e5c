/*
 * Holds the simulated panel's state and turns each request into answer frames. Answer first deals
 * with silence and the password, then branches on the command to read or change the state, and
 * last spoils checksums in the finished frames. Faults are used up along the way through the
 * caller's SimFaults, so a fault that finds nothing to act on stays pending for a later request.
 * The current time is passed in, and only the offset to it is stored, so the clock needs no timer.
 */
#include "simmodel.h"

#include <algorithm>
#include <utility>

#include "simframes.h"

SimModel::SimModel() : memory_(kMemorySize, 0) { SetPassword(QStringLiteral("7590")); }

void SimModel::SetPassword(const QString& password) {
  for (int i = 0; i < 4; ++i)
    password_[i] = i < password.size() ? static_cast<uint8_t>(password[i].unicode() & 0xFF) : 0;
}

bool SimModel::PasswordMatches(const RequestHeader& header) const {
  return std::equal(password_, password_ + 4, header.password);
}

QByteArray SimModel::memory(uint32_t address, uint32_t length) const {
  const uint32_t n = std::min(length, kMaxReadLength);
  QByteArray bytes(static_cast<qsizetype>(n), '\0');
  for (uint32_t i = 0; i < n; ++i) {
    // The sum is taken in 64 bits so that it cannot wrap: 0xFFFFFFFF + 1 lands beyond the memory
    // instead of at address 0.
    const uint64_t a = uint64_t(address) + i;
    if (a < kMemorySize) bytes[i] = static_cast<char>(memory_[a]);
  }
  return bytes;
}

void SimModel::SetMemory(uint32_t address, const QByteArray& bytes) {
  WriteMemory(address, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void SimModel::FillFromSeed(uint64_t seed) {
  const QByteArray bytes = SeedBytes(seed, kMemorySize);
  std::copy(bytes.begin(), bytes.end(), memory_.begin());
}

void SimModel::WriteMemory(uint32_t address, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint64_t a = uint64_t(address) + i;
    if (a < kMemorySize) memory_[a] = bytes[i];
  }
}

void SimModel::SetClock(const QDateTime& panelTime, const QDateTime& now) {
  // A stopped clock takes precedence in ClockBytes, so it must be dropped here for the new time to
  // show.
  stuckClock_.reset();
  // Setting 12:00:10 when the PC says 12:00:00 stores 10000 ms; a minute later the panel reads
  // 12:01:10.
  clockOffsetMs_ = now.msecsTo(panelTime);
}

std::array<uint8_t, 6> SimModel::ClockBytes(const QDateTime& now) const {
  if (stuckClock_) return *stuckClock_;
  return ClockReadBytes(now.addMSecs(clockOffsetMs_));
}

// A set time the calendar does not know (the tool sends 48, 0, 0, 255, 255,
// 255 when the PC has no time) stops the clock: it reads back those bytes.
void SimModel::WriteClock(const std::vector<uint8_t>& b, const QDateTime& now) {
  if (b.size() < 6) return;
  if (const std::optional<QDateTime> t = ClockFromWriteBytes(b.data())) {
    SetClock(*t, now);
  } else {
    // Writes come year first and reads go out day first, so bytes 0 and 2 swap: 48, 0, 0, 255,
    // 255, 255 reads back as 0, 0, 48, 255, 255, 255.
    stuckClock_ = std::array<uint8_t, 6>{b[2], b[1], b[0], b[3], b[4], b[5]};
  }
}

void SimModel::SetText(uint8_t command, const QByteArray& text) {
  switch (command) {
    case kCmdSignal: signal_ = text; break;
    case kCmdFirmware: firmware_ = text; break;
    case kCmdImei: imei_ = text; break;
    default: break;
  }
}

QByteArray SimModel::text(uint8_t command) const {
  switch (command) {
    case kCmdSignal: return signal_;
    case kCmdFirmware: return firmware_;
    case kCmdImei: return imei_;
    default: return {};
  }
}

QByteArray SimModel::CreditText(const QByteArray& code) {
  return "Kredit " + code + ": 250,00 Kc";
}

// Text answers end with a zero byte, as the panel's texts do.
static QByteArray TextPayload(QByteArray text) {
  text += '\0';
  return text;
}

// The text up to its first zero byte.
static QByteArray CText(const std::vector<uint8_t>& bytes) {
  // Without a zero byte the whole payload is the text.
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), end - bytes.begin());
}

// Applies a pending short or long answer fault to a payload.
static void AdjustPayload(QByteArray& payload, SimFaults& f) {
  // Runs before ResponseFrame, so the length field and checksum fit the altered payload: six clock
  // bytes with shortBy 2 become a well-formed frame of four. An empty payload leaves both faults
  // pending.
  if (payload.isEmpty()) return;
  if (f.shortBy > 0) {
    payload.chop(std::min<qsizetype>(f.shortBy, payload.size()));
    f.shortBy = 0;
  }
  if (f.longBy > 0) {
    payload.append(f.longBy, '\0');
    f.longBy = 0;
  }
}

// Changes the length before reading, so a long answer carries on with the bytes that follow in
// memory instead of added zeros: 16 requested with longBy 4 reads 20. If shortBy brings the length
// to 0, longBy stays pending.
QByteArray SimModel::MemoryAnswerPayload(const RequestHeader& h, SimFaults& f) const {
  int64_t n = std::min<uint32_t>(h.length, kMaxReadLength);
  if (n > 0 && f.shortBy > 0) {
    n = std::max<int64_t>(0, n - f.shortBy);
    f.shortBy = 0;
  }
  if (n > 0 && f.longBy > 0) {
    n += f.longBy;
    f.longBy = 0;
  }
  return memory(h.address, static_cast<uint32_t>(std::min<int64_t>(n, kMaxReadLength)));
}

QList<QByteArray> SimModel::Answer(const SimRequest& request, SimFaults& f, const QDateTime& now) {
  // A silenced request has no effect at all: nothing is written and the other faults stay pending.
  // The count drops here, so a caller that wants to know whether this request was silenced must
  // look before the call.
  if (f.silence > 0) {
    --f.silence;
    return {};
  }
  const RequestHeader& h = request.header;
  const bool refused = f.wrongPassword || !PasswordMatches(h);
  // Used up even when the password was wrong anyway.
  f.wrongPassword = false;

  QList<QByteArray> frames;
  if (refused) {
    frames << ResponseFrame(h, kStatusWrongPassword, {});
  } else {
    switch (h.command) {
      case kCmdMemory:
        // A pending writeStatus replaces the write: the memory stays as it was, and the exchange
        // puts back -1, which means none. Status 0 counts as pending.
        if (h.operation == kOpWrite && f.writeStatus >= 0) {
          frames << ResponseFrame(h, uint8_t(std::exchange(f.writeStatus, -1)), {});
        } else if (h.operation == kOpWrite) {
          WriteMemory(h.address, request.payload);
          const uint64_t clearAt = kHistoryClearAddress;
          // The write may start before the clear address: 32 bytes at 0x1FFF0 reach it at index
          // 16, and bytes 16 and 17 must both be 0 to clear the history. A write that ends on the
          // address needs just the one zero.
          if (h.address <= clearAt && clearAt < uint64_t(h.address) + request.payload.size()) {
            const size_t i = clearAt - h.address;
            const bool zeros = request.payload[i] == 0 &&
                               (i + 1 >= request.payload.size() || request.payload[i + 1] == 0);
            if (zeros) history_.clear();
          }
          frames << ResponseFrame(h, kStatusAccepted, {});
        } else if (h.operation == kOpRead) {
          frames << ResponseFrame(h, kStatusAccepted, MemoryAnswerPayload(h, f));
        } else {
          frames << ResponseFrame(h, kStatusAccepted, {});
        }
        break;

      case kCmdClock:
        if (h.operation == kOpWrite && f.writeStatus >= 0) {
          frames << ResponseFrame(h, uint8_t(std::exchange(f.writeStatus, -1)), {});
        } else if (h.operation == kOpWrite) {
          WriteClock(request.payload, now);
          frames << ResponseFrame(h, kStatusAccepted, {});
        } else {
          const std::array<uint8_t, 6> b = ClockBytes(now);
          QByteArray payload(reinterpret_cast<const char*>(b.data()), 6);
          AdjustPayload(payload, f);
          frames << ResponseFrame(h, kStatusAccepted, payload);
        }
        break;

      case kCmdSignal:
      case kCmdFirmware:
      case kCmdImei: {
        QByteArray payload = TextPayload(text(h.command));
        AdjustPayload(payload, f);
        frames << ResponseFrame(h, kStatusAccepted, payload);
        break;
      }

      case kCmdCredit: {
        QByteArray payload = TextPayload(CreditText(CText(request.payload)));
        AdjustPayload(payload, f);
        frames << ResponseFrame(h, kStatusAccepted, payload);
        break;
      }

      case kCmdHistory:
        for (const QByteArray& record : std::as_const(history_)) {
          QByteArray payload = TextPayload(record);
          // The first record uses up a pending short or long fault, so the records after it go out
          // whole.
          AdjustPayload(payload, f);
          frames << ResponseFrame(h, kStatusAccepted, payload);
        }
        break;

      default:
        frames << ResponseFrame(h, kStatusAccepted, {});
        break;
    }
  }

  // A history request without records gives no frame to spoil, so the fault waits for the next
  // answer.
  if (f.badHeaderChecksum && !frames.isEmpty()) {
    frames[0][kHeaderChecksumOffset] = static_cast<char>(frames[0][kHeaderChecksumOffset] + 1);
    f.badHeaderChecksum = false;
  }
  if (f.badPayloadChecksum) {
    for (QByteArray& frame : frames) {
      // Header-only frames have no payload checksum, and offset size - 2 would hit the header's
      // own. The fault stays pending until a frame with a payload comes.
      if (!FrameHasPayload(frame)) continue;
      const int at = PayloadChecksumOffset(frame);
      frame[at] = static_cast<char>(frame[at] + 1);
      f.badPayloadChecksum = false;
      break;
    }
  }
  return frames;
}
