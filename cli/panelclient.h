// The panel commands of brenta-cli on top of PanelLink: finding the port,
// the GSM queries, the clock, chunked memory reads and writes and the credit
// query. Every command returns an ExitCode and leaves its result in an out
// parameter; problems are told through `say` in plain words.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "cliargs.h"
#include "link/transferpolicy.h"
#include "link/frame.h"

class PanelLink;

class PanelClient {
 public:
  // A chunk or request that is not answered is sent this many more times.
  static constexpr int kResends = TransferPolicy::kResends;
  // A port found by searching must answer the probe within this many ticks.
  static constexpr int kSearchTicks = 7;

  // Time-out values of the requests.
  static constexpr int kProbeTimeout = 20;
  static constexpr int kQueryTimeout = 20;
  static constexpr int kSignalTimeout = 100;
  static constexpr int kClockTimeout = 20;
  static constexpr int kMemoryTimeout = 100;
  static constexpr int kCreditTimeout = 400;

  PanelClient(PanelLink& link, const QString& password, std::optional<int> timeout,
              std::function<void(const QString&)> say);

  // The password of the requests from now on.
  void SetPassword(const QString& password) { password_ = password.toStdU16String(); }

  // Opens `port`, or (empty) searches the port table for a port that answers
  // the probe. `probeNamedPort` also probes a named port. On success *path is
  // the port in use.
  int Connect(const QString& port, bool probeNamedPort, QString* path);

  // "firmware: …", "imei: …" and "signal: …", each line ending in '\n'.
  int Info(QString* text);
  // Who the panel is: the GSM module's IMEI (panel/panelbook.h IsImei) and
  // firmware. An answer that is no IMEI is said and ends with kExitNoAnswer:
  // nothing may then be saved or journalled for this panel.
  int Identify(QString* imei, QString* firmware);
  // The panel time as "5.9. 2013  08:07:03".
  int Clock(QString* text);
  // Sets the panel clock to `now`; *text is `now` as the clock shows it.
  int SetClock(const QDateTime& now, QString* text);
  int Read(uint32_t address, uint32_t length, QByteArray* bytes);
  int Write(uint32_t address, const QByteArray& bytes);

  // Outcome of one chunk of a memory transfer, after its resends.
  using ChunkResult = ::ChunkResult;
  // Reads `length` bytes (at most one chunk) at `address` into `dest`, which
  // has room for one byte more (the zero after every payload). Only an answer
  // of exactly `length` bytes counts; without one the read is sent again, up
  // to kResends more times. *answeredLength is the length of the last answer.
  ChunkResult ReadChunk(uint32_t address, uint32_t length, std::span<uint8_t> dest,
                        uint32_t* answeredLength);
  // Writes `bytes` (at most one chunk) at `address`; an unanswered write is
  // sent again, up to kResends more times. A refused write is not resent.
  ChunkResult WriteChunk(uint32_t address, std::span<const uint8_t> bytes);
  // The status byte of the last write's answer (kOtherStatus names it).
  uint8_t lastStatus() const { return policy_.lastStatus(); }
  // "the panel answered the write of … with status byte …", said for a
  // write of `length` bytes at `address` that got kOtherStatus; the exit code.
  int NotAccepted(uint32_t address, qsizetype length);
  // The panel's answer text; empty when the answer carries none.
  int Credit(const QString& code, QString* text);

 private:
  RequestHeader Request(uint8_t command, uint8_t operation, uint32_t address,
                        uint32_t length) const;
  int TimeoutOr(int value) const { return timeout_.value_or(value); }
  bool Probe(bool quick);
  // One transaction that is not sent again: kExitDone when the panel took
  // it; otherwise "no answer to the <what>" is said, or the refusal, and the
  // exit code comes back.
  int AskOnce(const RequestHeader& header, std::span<const uint8_t> payload, std::span<uint8_t> buffer,
              int timeoutValue, const QString& what, PanelAnswer* answer);
  // `what`: the string table's name of the query (cli/clistrings.h).
  int Query(uint8_t command, int timeoutValue, int what, QString* text);
  int Refused();
 public:
  // "port lost": the adapter went away; exit code kExitNoPort.
  int PortLost();

 private:

  PanelLink& link_;
  std::u16string password_;
  std::optional<int> timeout_;
  std::function<void(const QString&)> say_;
  // The transfer policy: reads and writes are sent again when unanswered.
  TransferPolicy policy_;
};
