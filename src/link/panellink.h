// The link to the panel as the rest of the program uses it: the serial port,
// the frame codec, the 10 ms main timer's link duties and the request
// transaction with its frame dispatch. Owned by the main window (and by the
// command-line client); lives on the GUI thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>
#include <span>

#include "link/cfin.h"
#include "link/cuart.h"
#include "link/frame.h"
#include "link/linkstate.h"

class PanelLink : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 10;
  static constexpr int kScratchSize = 16384;

  explicit PanelLink(QObject* parent = nullptr);
  ~PanelLink() override;

  Cfin& codec() { return codec_; }
  Cuart& uart() { return uart_; }

  // Sets the time-out value of the next transaction (the wait ends after
  // value * 10 ticks without a received byte).
  void SetTimeout(int value) { Link().timeoutValue = value; }

  // Sends the request (its payload, when payloadLength > 0, is the first
  // payloadLength bytes of `buffer`) and waits in a nested event loop until
  // a frame or text line is dispatched (true) or the time-out runs out
  // (false). The response payload is written into `buffer`; an answer that
  // does not fit is dropped.
  bool RunTransaction(const RequestHeader& header, int payloadLength, std::span<uint8_t> buffer);
  // The first half of a transaction: points the parser at `buffer`, resets it
  // and writes the request, without waiting (the port search's probe).
  void SendRequest(const RequestHeader& header, int payloadLength, std::span<uint8_t> buffer);
  // Same, with the whole receive buffer as the buffer.
  bool RunTransaction(const RequestHeader& header, int payloadLength);

  // A buffer nothing reads, for the probe's answer.
  std::span<uint8_t> scratch() { return {scratch_, sizeof scratch_}; }

  // Hooks of the owner.
  // Runs in the middle of every tick (the port search).
  std::function<void()> onSearchTick;
  // Asked first by the frame dispatch; returning true means the frame was
  // taken by the port search and marks no transaction.
  std::function<bool()> onSearchFrame;
  // A history frame (command 9): its text is at the start of the receive buffer.
  std::function<void()> onHistoryRecord;
  // A learnt-code text line, with the code's bytes.
  std::function<void(const QByteArray&)> onLearntCode;

  // Reads the waiting bytes into the parser, one at a time, until none is
  // left or a frame has completed.
  void Drain();

  // One tick of the main timer (public so tests can step it).
  void Tick();

  QTimer& timer() { return timer_; }

 private:
  void Dispatch();

  Cuart uart_;
  Cfin codec_;
  QTimer timer_;
  uint8_t scratch_[kScratchSize + 1] = {};
};
