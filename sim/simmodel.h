// What the simulated panel knows and how it answers: the memory map, the
// clock, the GSM texts, the history records and the password. No I/O here:
// Answer() turns one request into the frames that go back on the line.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "simfaults.h"
#include "simrequest.h"

class SimModel {
 public:
  static constexpr uint32_t kMemorySize = 0x30000;
  static constexpr uint32_t kHistoryClearAddress = 0x20000;
  // A read never answers with more than the whole memory.
  static constexpr uint32_t kMaxReadLength = kMemorySize;

  SimModel();

  // Password rule: low 8 bits of each of the first four characters, 0 where
  // the text is shorter.
  void SetPassword(const QString& password);
  bool PasswordMatches(const RequestHeader& header) const;

  // Memory. Addresses outside 0..kMemorySize-1 read as 0; writes to them are
  // ignored.
  QByteArray memory(uint32_t address, uint32_t length) const;
  void SetMemory(uint32_t address, const QByteArray& bytes);
  void FillFromSeed(uint64_t seed);

  // The clock runs from the time last set; `now` is the PC's time.
  void SetClock(const QDateTime& panelTime, const QDateTime& now);
  std::array<uint8_t, 6> ClockBytes(const QDateTime& now) const;

  // Texts of the GSM queries (signal 3, firmware 4, IMEI 6).
  void SetText(uint8_t command, const QByteArray& text);
  QByteArray text(uint8_t command) const;
  // The credit answer for a service code.
  static QByteArray CreditText(const QByteArray& code);

  void SetHistory(const QList<QByteArray>& records) { history_ = records; }
  const QList<QByteArray>& history() const { return history_; }

  // The frames that answer `request`: none while silent or for a history
  // request without records, one frame per record for a history request, one
  // frame otherwise. Uses up the faults that shape the content of the answer.
  QList<QByteArray> Answer(const SimRequest& request, SimFaults& faults, const QDateTime& now);

 private:
  QByteArray MemoryAnswerPayload(const RequestHeader& h, SimFaults& faults) const;
  void WriteMemory(uint32_t address, const std::vector<uint8_t>& bytes);
  void WriteClock(const std::vector<uint8_t>& bytes, const QDateTime& now);

  std::vector<uint8_t> memory_;
  uint8_t password_[4] = {};
  qint64 clockOffsetMs_ = 0;                    // panel time - PC time
  std::optional<std::array<uint8_t, 6>> stuckClock_;  // set to a time that does not exist
  QByteArray signal_ = "+CSQ: 21,0";
  QByteArray firmware_ = "BRENTA-SIM 1.00";
  QByteArray imei_ = "356938035643809";
  QList<QByteArray> history_;
};
