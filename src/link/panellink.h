// The link to the panel as the rest of the program uses it: the serial port,
// the frame codec, the 10 ms main timer's link duties and the request
// transaction with its answer. Owned by the main window (and by the
// command-line client); lives on the GUI thread.
//
// A request gets its answer as a value (PanelAnswer). What else the panel
// sends (a learnt-code line, a history record) goes out as a signal of the
// link, whatever a request is doing. The link's shared state (LinkState)
// stays inside src/link/.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <span>

#include "link/cfin.h"
#include "link/cuart.h"
#include "link/frame.h"
#include "link/linkstate.h"

// What a request got back.
struct PanelAnswer {
  bool arrived = false;  // a frame of the request's command came before the time-out
  uint8_t command = 0;
  uint8_t status = 0;    // the answer's operation byte: 'a' accepted, 'h' wrong password
  uint32_t length = 0;   // payload length; the payload is at the start of the caller's buffer

  bool wrongPassword() const { return arrived && status == kStatusWrongPassword; }
  // Arrived, not refused, and carrying exactly `asked` bytes (a memory read).
  bool whole(uint32_t asked) const { return arrived && !wrongPassword() && length == asked; }
};

class PanelLink : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 10;
  // While nothing but time-outs are counted, the timer fires when the nearest
  // one is due (at most this many ticks apart) and counts the ticks that
  // passed by the clock, so a wait wakes the program about once a time-out
  // instead of a hundred times a second.
  static constexpr int kMaxTickSpan = 100;
  static constexpr int kScratchSize = 16384;
  // Most bytes of an answer the link lets the system gather before it wakes.
  static constexpr int kMaxReadThreshold = 64;
  // While an answer is awaited, the link does not watch the port for the
  // time the rest of the frame needs on the line but its last kTailBytes
  // (the system would wake the program at every piece of it); it then reads
  // what came and watches for the tail. The system wakes a watcher of a
  // terminal at every piece that arrives, the tail's too, whatever the
  // threshold: the tail is kept short (8 bytes are about 4 ms at 19200
  // baud). Pauses shorter than kMinPauseMs are not worth a timer.
  static constexpr int kTailBytes = 8;
  static constexpr int kMinPauseMs = 4;

  explicit PanelLink(QObject* parent = nullptr);
  ~PanelLink() override;

  Cfin& codec() { return codec_; }
  Cuart& uart() { return uart_; }

  // Sends the request (its payload is `payload`) and waits in a nested event
  // loop for its answer: the first frame of the request's command. The
  // answer's payload is copied to the start of `answer` followed by a zero.
  //
  // When a request gives up:
  //  - after `timeoutValue` * 10 ticks without a received byte (silence);
  //  - at its deadline, whatever the line sends meanwhile: the time of
  //    `timeoutValue` * 10 ticks after the request started, plus the time
  //    the request's frame and its longest answer (a header and
  //    AnswerRoom() payload bytes with their checksum and line end) take on
  //    the line at 19200 baud (LineTimeMs()), by the clock. A panel that
  //    starts its answer within the time-out and sends it at the line's
  //    pace is always in time; a line that keeps trickling bytes or noise
  //    is not waited on for longer. (The firmware query, time-out value 20
  //    and no payload, may take 2 s + (17 + 17 + 1024 + 2) bytes at 19200
  //    baud = 2.553 s; a 512-byte memory read with time-out value 100,
  //    1 s + 0.286 s.);
  //  - at once when a header of the request's command announces more
  //    payload than AnswerRoom(): that is its answer, and it cannot be right.
  PanelAnswer Ask(const RequestHeader& header, std::span<const uint8_t> payload, std::span<uint8_t> answer,
                  int timeoutValue);
  // The most payload bytes an answer to `request` may announce, its payload
  // going to a buffer of `bufferSize` bytes (with the zero after it): the
  // asked length for a memory read, kMaxOtherAnswer for any other request;
  // never more than the buffer or the link's receive buffer hold.
  static uint32_t AnswerRoom(const RequestHeader& request, size_t bufferSize);
  // Milliseconds (rounded up) that a request with `payloadLength` payload
  // bytes and an answer with `answerPayload` take on the line together.
  static qint64 LineTimeMs(int payloadLength, uint32_t answerPayload);
  // No answer but a memory read's carries more payload than this: the
  // panel's texts (firmware, IMEI, signal, credit), its clock and its
  // history records are far shorter. Frames the link did not ask for are
  // held to it too.
  static constexpr uint32_t kMaxOtherAnswer = 1024;

  // Waits in a nested event loop until no byte has come for `timeoutValue`
  // * 10 ticks, the silence after which Ask() gives up an answer: the end of
  // frames the panel streams without an end mark (the history's records,
  // which go on after their request's answer). Frames and lines that come
  // meanwhile are handled as always. False when the port is closed or lost
  // before the line fell quiet, or when the line kept sending without a
  // whole frame or line for that silence plus the line time of the longest
  // frame the link takes unasked (a line gone bad never falls quiet).
  bool WaitForQuiet(int timeoutValue);
  // The port search's probe: the request goes out without a wait; whatever
  // frame or line comes back is offered to onSearchFrame.
  void SendProbe(const RequestHeader& header);

  // Hooks of the owner.
  // Runs in the middle of every tick (the port search); returns whether it
  // needs further ticks.
  std::function<bool()> onSearchTick;
  // Asked first for every frame and line; returning true means the port
  // search took it.
  std::function<bool()> onSearchFrame;

  // Reads the waiting bytes into the parser and handles every frame and line
  // they complete.
  void Drain();

  // One tick of the main timer (public so tests can step it). The timer
  // runs only while something needs it: a request's wait, the port search,
  // a held frame. In between the program sleeps; the tick counters catch up
  // by the time that passed when the timer starts again or bytes arrive.
  void Tick();
  // Starts the ticks (the port search starting).
  void WakeTicks();

  // The port was lost (adapter pulled out, line hung up) since it was last
  // opened: it is closed, and every request fails at once until it is
  // opened again.
  bool hasLostPort() const { return portLost_ && !uart_.IsOpen(); }

  QTimer& timer() { return timer_; }
  // Length of one tick (tests shorten it to run time-outs quickly).
  void SetTickInterval(int ms);

  // The request in progress gives up at the next tick (the client's quick
  // probe of a searched port).
  void GiveUp();

  // One command at a time: a command (a page's read or write, a walk over
  // several blocks) holds the link busy from its first request to its last.
  // Holds nest: a walk holds the link across the commands of its units, and
  // the link is free again when the outermost hold ends. busyChanged follows
  // the outermost hold only.
  void HoldBusy();
  void ReleaseBusy();
  bool busy() const { return busyDepth_ > 0; }

 signals:
  // A "WRL: <code>" line: the panel learnt a wireless detector's code.
  void learntCode(const QByteArray& code);
  // A history record frame's payload (command 9), answer or not.
  void historyRecord(const QByteArray& record);
  // The open port reported a hang-up or a failed read or write; `path` was
  // its device path. The port is closed already.
  void portLost(const QString& path);
  // The link became busy with a command (true) or free again (false).
  void busyChanged(bool busy);

 private:
  void HandleArrival();
  void LosePort();
  void CatchUpTicks();
  bool NeedsTicks() const;
  int TicksUntilDue() const;
  void NoticeSlowLine();
  bool PauseWatching();
  void ResumeWatching();
  void WaitForOwedAnswers(const RequestHeader& next, std::span<const uint8_t> payload);
  bool SameRequest(const RequestHeader& header, std::span<const uint8_t> payload) const;
  bool AcceptHeader(const RequestHeader& frame);
  int TicksOf(qint64 ms) const;

  Cuart uart_;
  Cfin codec_;
  QTimer timer_;
  QTimer pause_;           // the end of a pause in watching the port
  bool paused_ = false;    // the port is not watched until pause_ fires
  bool arrived_ = false;  // the parser completed a frame or line during this drain
  bool portLost_ = false;
  bool searchTicking_ = false;
  bool owedWait_ = false;
  bool quietWait_ = false;  // WaitForQuiet() runs
  int quietLimit_ = 0;      // its silence, in ticks
  int quietFrameLimit_ = 0; // ticks without a whole frame or line after which it gives up
  int tickMs_ = kTickMs;
  int tickSpan_ = 1;     // ticks per timer fire; above 1 they are counted by the clock
  qint64 carryMs_ = 0;   // part of a tick counted at the next catch-up
  int waitLimit_ = 0;    // ticks without a byte after which the awaited answer is given up
  bool slowLine_ = false;  // the awaited answer came slower than the line's pace
  int busyDepth_ = 0;
  QElapsedTimer sinceTick_;  // time since the last tick or catch-up

  // Answers still owed by the panel: sends of the last request (`owedHeader_`
  // with `owedPayload_`) that no frame has answered yet. See Ask().
  int owed_ = 0;
  RequestHeader owedHeader_;
  QByteArray owedPayload_;
  QString owedPort_;
  int owedTimeoutTicks_ = 0;
  uint32_t owedRoom_ = kMaxOtherAnswer;  // AnswerRoom() of the last request
  // The last request's deadline in ticks; its owed sends are written off
  // once that many have passed since it ended.
  int owedDeadlineTicks_ = 0;
  int quietTicks_ = 0;  // ticks since the last request ended
  QElapsedTimer askClock_;  // since the request started
  qint64 deadlineMs_ = 0;   // its deadline on askClock_
  int frameTicks_ = 0;  // ticks since the last whole frame or line

  // The request a wait is for, and what it got.
  bool waiting_ = false;
  bool giveUp_ = false;
  bool refused_ = false;  // its answer's header announced more than its room
  RequestHeader waitHeader_;
  std::span<uint8_t> waitBuffer_;
  PanelAnswer answer_;
};
