#include "link/panellink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <cstring>

// Which frame answers which request
// ---------------------------------
// The panel need not echo the request's address in its answer, so an answer
// is known only by its command and by when it comes. The rule rests on two
// things a serial panel does: it answers each request it heard at most once,
// and in the order it heard them (a late answer delays the ones after it).
//
//  1. Bytes already waiting when a request is to go out are parsed first: a
//     learnt-code line or a history record among them goes out as its
//     signal; an answer frame among them pays an owed send (below) or, when
//     nothing is owed, belongs to no request; either way it is discarded.
//  2. Every send of a request is owed one answer. A frame of the owed
//     request's command pays one owed send; the first one that comes while
//     the request waits is its answer, later ones are discarded.
//  3. A request different from the last one is not sent while sends of the
//     last one are still owed (it timed out, or it was sent more than once
//     and only one answer came): the link waits, discarding the owed
//     answers as they come. Owed sends are written off once the line has
//     stayed quiet for the last request's own time-out after it ended, so
//     an answer up to twice its time-out late is still caught; one later
//     than that is taken as never coming. Whatever the line sends, they are
//     written off once the last request's deadline (see Ask() in the
//     header) has passed again since it ended: a line that never falls
//     quiet holds up the next request no longer than that.
//  4. A resend of the same request (same header and payload) goes out at
//     once: all its answers carry the same bytes, so whichever comes first
//     is taken.
// While a request waits, every owed send is therefore a copy of it, and the
// first frame of its command is its answer whatever address the frame
// carries. Owed sends are forgotten when the port changes.

namespace {

// One turn of a wait in a nested event loop: sleeps until something comes,
// handles it, and then also what was posted meanwhile, before the wait looks
// at its condition again. Qt's Windows event dispatcher sends posted events
// (the port's readyRead there, posted by its reader thread) at the start of
// processEvents() and then sleeps again when no window message is waiting:
// a posted answer would be looked at only after the next timer.
void WaitForEvents() {
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::sendPostedEvents();
}

}  // namespace

PanelLink::PanelLink(QObject* parent) : QObject(parent) {
  codec_.onFrameArrived = [this] { arrived_ = true; };
  codec_.acceptHeader = [this](const RequestHeader& h) { return AcceptHeader(h); };
  QObject::connect(&uart_, &Cuart::readyRead, this, &PanelLink::Drain);
  // A pulled-out adapter or a hung-up line: the port is given up at once,
  // once the call that saw it is over (Cuart::lost).
  QObject::connect(&uart_, &Cuart::lost, this, &PanelLink::LosePort);
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kTickMs);
  QObject::connect(&timer_, &QTimer::timeout, this, &PanelLink::Tick);
  pause_.setSingleShot(true);
  pause_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&pause_, &QTimer::timeout, this, &PanelLink::Drain);
  sinceTick_.start();
  WakeTicks();
}

void PanelLink::LosePort() {
  if (!uart_.IsOpen()) return;
  const QString path = uart_.openPath();
  ResumeWatching();
  uart_.CloseLost();  // request bytes still queued are dropped
  portLost_ = true;
  owed_ = 0;
  emit portLost(path);
}

void PanelLink::CatchUpTicks() {
  // Whole ticks that passed by the clock, the rest of a tick kept for later.
  const qint64 ms = sinceTick_.restart() + carryMs_;
  const qint64 ticks = ms / tickMs_;
  carryMs_ = ms % tickMs_;
  if (ticks <= 0) return;
  const int n = static_cast<int>(std::min<qint64>(ticks, 1000000));
  LinkState& link = Link();
  link.idleTicks = std::min(link.idleTicks, 1 << 29) + n;
  link.transactionTicks = std::min(link.transactionTicks, 1 << 29) + n;
  quietTicks_ = std::min(quietTicks_, 1 << 29) + n;
  frameTicks_ = std::min(frameTicks_, 1 << 29) + n;
}

bool PanelLink::NeedsTicks() const {
  return waiting_ || owedWait_ || quietWait_ || searchTicking_ || Link().frameComplete;
}

// The awaited answer's time-out is due while the system holds bytes that did
// not make up the read threshold: they came slower than the line's pace (a
// trickle, a pause inside the frame), and came since the last read. They count
// as bytes that arrived now, and the rest of the answer is read byte by byte,
// so a time-out still means that much silence on the line.
void PanelLink::NoticeSlowLine() {
  LinkState& link = Link();
  if (!waiting_ || link.transactionTicks < waitLimit_ || (uart_.readThreshold() <= 1 && !paused_)) return;
  if (uart_.BytesWaiting() <= 0) return;
  slowLine_ = true;
  ResumeWatching();
  uart_.SetReadThreshold(1);  // wakes the port's notifier for what is there
  link.transactionTicks = 0;
  link.idleTicks = 0;
}

int PanelLink::TicksUntilDue() const {
  const LinkState& link = Link();
  // The search paces itself by single ticks, and a held frame is released on
  // its tick.
  if (searchTicking_ || link.frameComplete) return 1;
  int due = kMaxTickSpan;
  if (waiting_) due = std::min({due, waitLimit_ - link.transactionTicks, TicksOf(deadlineMs_ - askClock_.elapsed())});
  if (owedWait_)
    due = std::min({due, owedTimeoutTicks_ - std::min(quietTicks_, link.idleTicks), owedDeadlineTicks_ - quietTicks_});
  if (quietWait_) due = std::min({due, quietLimit_ - link.idleTicks, quietFrameLimit_ - frameTicks_});
  return std::clamp(due, 1, kMaxTickSpan);
}

void PanelLink::WakeTicks() {
  if (timer_.isActive()) return;
  CatchUpTicks();
  searchTicking_ = true;  // the search says at its next tick whether it goes on
  tickSpan_ = 1;
  timer_.start(tickMs_);
}

void PanelLink::SetTickInterval(int ms) {
  tickMs_ = std::max(1, ms);
  if (timer_.isActive()) timer_.setInterval(tickMs_ * tickSpan_);
}

PanelLink::~PanelLink() {
  timer_.stop();
  uart_.Close();
}

void PanelLink::Tick() {
  LinkState& link = Link();
  // A late timer delivers one tick, not the ones it missed: they are caught
  // up below only when the timer stood still.
  if (tickSpan_ > 1) {
    CatchUpTicks();
  } else {
    sinceTick_.restart();
    carryMs_ = 0;
    ++link.idleTicks;
    ++link.transactionTicks;
    ++quietTicks_;
    ++frameTicks_;
  }
  NoticeSlowLine();

  searchTicking_ = onSearchTick && onSearchTick();

  // A completed frame holds back reading; release it on the 101st tick.
  if (link.frameComplete) {
    if (++link.frameFlagAge > 100) link.frameComplete = false;
  } else {
    link.frameFlagAge = 0;
  }

  Drain();
  if (!NeedsTicks()) {
    timer_.stop();
    return;
  }
  const int span = TicksUntilDue();
  if (span != tickSpan_ || span > 1) {
    tickSpan_ = span;
    timer_.start(tickMs_ * span);
  }
}

void PanelLink::Drain() {
  LinkState& link = Link();
  // Ticks not counted one by one are counted now, before the bytes reset them.
  if (!timer_.isActive() || tickSpan_ > 1) {
    CatchUpTicks();
    NoticeSlowLine();
  }
  char c;
  bool read = false;
  while (uart_.IsOpen() && !link.frameComplete && uart_.BytesAvailable() > 0) {
    if (uart_.Read(&c, 1) != 1) break;
    read = true;
    arrived_ = false;
    codec_.Feed(static_cast<uint8_t>(c));
    if (arrived_) HandleArrival();
  }
  if (!uart_.IsOpen()) return;
  // A pause starts only after bytes came: a drain that found none (a pause's
  // end, a tick) leaves the port watched, so a hang-up is seen at once.
  if (read && PauseWatching()) return;
  ResumeWatching();
  // While an answer is awaited, wake only when the rest of the frame in
  // progress (or a good part of it) can be there. The cap keeps the gap
  // between wake-ups short at 19200 baud (64 bytes take 33 ms), well inside
  // the shortest time-out and the parser's pause rule.
  uart_.SetReadThreshold(waiting_ && !slowLine_ ? int(std::min<int64_t>(codec_.BytesToFrameEnd(), kMaxReadThreshold))
                                                : 1);
}

namespace {
// No pause in watching the port is longer than this: far inside the parser's
// pause rule, and a lost port is noticed soon.
constexpr int kMaxPauseMs = 500;
// A pause ends this much before the tail is due, for a timer or a wake-up
// that comes late on a busy computer. Every millisecond of it is watched
// piece by piece (a serial adapter delivers a piece about every
// millisecond), so it is no longer than a late timer usually is.
constexpr int kPauseMarginMs = 4;
}  // namespace

// The rest of the awaited frame cannot cross the line sooner than its bytes'
// line time: the port is left unwatched for that time but the tail's, and
// never up to the answer's time-out (so a time-out still finds every byte
// that came read). The same holds for the payload of a frame nobody waits
// for (the history's records, which keep coming after their request's
// answer). Bytes that wait already and a slow line are watched as they come.
bool PanelLink::PauseWatching() {
  if (slowLine_ || giveUp_) return false;
  const bool awaited = waiting_ && !answer_.arrived;
  if (!awaited && !codec_.InPayload()) return false;
  const int64_t rest = codec_.BytesToFrameEnd() - kTailBytes;
  if (rest <= 0) return false;
  if (uart_.BytesWaiting() > 0) return false;
  qint64 ms = std::min<qint64>(rest * Cuart::kByteNs / 1'000'000 - kPauseMarginMs, kMaxPauseMs);
  if (awaited) {
    ms = std::min<qint64>(ms, qint64(waitLimit_ - Link().transactionTicks - 1) * tickMs_);
    ms = std::min<qint64>(ms, deadlineMs_ - askClock_.elapsed() - tickMs_);
  }
  if (ms < kMinPauseMs) return false;
  uart_.SetWatching(false);
  paused_ = true;
  pause_.start(int(ms));
  return true;
}

void PanelLink::ResumeWatching() {
  if (!paused_) return;
  paused_ = false;
  pause_.stop();
  uart_.SetWatching(true);
}

void PanelLink::HandleArrival() {
  LinkState& link = Link();
  const RequestHeader frame = link.published;
  frameTicks_ = 0;
  // The frame is handled here and now: its payload is copied out below, so
  // reading may go on at once.
  link.frameComplete = false;
  link.PointAtRx();

  if (onSearchFrame && onSearchFrame()) return;

  if (frame.command == kCmdLearntCode) {
    emit learntCode(QByteArray(reinterpret_cast<const char*>(codec_.textBuffer())));
    return;
  }
  const uint32_t length = std::min<uint32_t>(frame.length, kRxBufferSize);
  if (frame.command == kCmdHistory) emit historyRecord(QByteArray(reinterpret_cast<const char*>(link.rx), length));

  if (owed_ == 0 || frame.command != owedHeader_.command) return;  // nobody's answer
  --owed_;
  if (!waiting_ || answer_.arrived) return;  // an answer to an earlier send: discarded
  // The payload and its terminating zero must fit the caller's buffer; a
  // longer answer is dropped whole, never cut.
  if (uint64_t(frame.length) + 1 > waitBuffer_.size()) return;

  answer_.arrived = true;
  answer_.command = frame.command;
  answer_.status = frame.operation;
  answer_.length = frame.length;
  std::memcpy(waitBuffer_.data(), link.rx, frame.length);
  waitBuffer_[frame.length] = 0;
}

// A header that announces more payload than anything the link waits for can
// take is refused before its payload comes: a frame of the last request's
// command may carry that request's AnswerRoom(), while sends of it are owed
// an answer; any other frame kMaxOtherAnswer. Refused, a frame of the owed
// command still pays its send (the panel answered, wrongly), and fails the
// request that waits for it at once.
bool PanelLink::AcceptHeader(const RequestHeader& frame) {
  const bool owedCommand = owed_ > 0 && frame.command == owedHeader_.command;
  if (frame.length <= (owedCommand ? owedRoom_ : kMaxOtherAnswer)) return true;
  if (owedCommand) {
    --owed_;
    if (waiting_ && !answer_.arrived) refused_ = true;
  }
  return false;
}

uint32_t PanelLink::AnswerRoom(const RequestHeader& request, size_t bufferSize) {
  const uint64_t asked =
      request.command == kCmdMemory && request.operation == kOpRead ? request.length : kMaxOtherAnswer;
  const uint64_t fits = bufferSize > 0 ? bufferSize - 1 : 0;
  return uint32_t(std::min<uint64_t>({asked, fits, uint64_t(kRxBufferSize)}));
}

qint64 PanelLink::LineTimeMs(int payloadLength, uint32_t answerPayload) {
  const qint64 request = kHeaderSize + (payloadLength > 0 ? qint64(payloadLength) + 2 : 0);
  const qint64 answer = kHeaderSize + (answerPayload > 0 ? qint64(answerPayload) + 2 : 0);
  return ((request + answer) * Cuart::kByteNs + 999'999) / 1'000'000;
}

int PanelLink::TicksOf(qint64 ms) const { return int(std::min<qint64>((ms + tickMs_ - 1) / tickMs_, 1 << 28)); }

bool PanelLink::SameRequest(const RequestHeader& h, std::span<const uint8_t> payload) const {
  const RequestHeader& o = owedHeader_;
  return h.command == o.command && h.operation == o.operation && h.address == o.address && h.length == o.length &&
         std::memcmp(h.password, o.password, sizeof h.password) == 0 &&
         QByteArray::fromRawData(reinterpret_cast<const char*>(payload.data()), qsizetype(payload.size())) ==
             owedPayload_;
}

void PanelLink::WaitForOwedAnswers(const RequestHeader& next, std::span<const uint8_t> payload) {
  if (owedPort_ != uart_.openPath()) owed_ = 0;
  if (owed_ == 0 || SameRequest(next, payload)) return;
  LinkState& link = Link();
  owedWait_ = true;
  WakeTicks();
  while (owed_ > 0 && uart_.IsOpen()) {
    if (quietTicks_ >= owedTimeoutTicks_ && link.idleTicks >= owedTimeoutTicks_) break;
    if (quietTicks_ >= owedDeadlineTicks_) break;
    WaitForEvents();
  }
  owedWait_ = false;
  owed_ = 0;
}

bool PanelLink::WaitForQuiet(int timeoutValue) {
  LinkState& link = Link();
  if (!uart_.IsOpen()) return false;
  quietLimit_ = std::clamp(timeoutValue, 0, 1 << 24) * 10;
  quietFrameLimit_ = quietLimit_ + TicksOf(LineTimeMs(0, kMaxOtherAnswer));
  quietWait_ = true;
  WakeTicks();
  frameTicks_ = 0;
  Drain();
  while (uart_.IsOpen() && link.idleTicks < quietLimit_ && frameTicks_ < quietFrameLimit_)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  quietWait_ = false;
  return uart_.IsOpen() && link.idleTicks >= quietLimit_;
}

void PanelLink::GiveUp() { giveUp_ = true; }

void PanelLink::HoldBusy() {
  if (busyDepth_++ == 0) emit busyChanged(true);
}

void PanelLink::ReleaseBusy() {
  if (busyDepth_ == 0) return;
  if (--busyDepth_ == 0) emit busyChanged(false);
}

PanelAnswer PanelLink::Ask(const RequestHeader& header, std::span<const uint8_t> payload, std::span<uint8_t> answer,
                           int timeoutValue) {
  LinkState& link = Link();
  if (!uart_.IsOpen()) return PanelAnswer();  // nothing to send on (lost or never opened)
  portLost_ = false;
  Drain();
  WaitForOwedAnswers(header, payload);
  if (!uart_.IsOpen()) return PanelAnswer();
  if (owed_ == 0 || !SameRequest(header, payload)) {
    owed_ = 0;
    owedHeader_ = header;
    owedPayload_ = QByteArray(reinterpret_cast<const char*>(payload.data()), qsizetype(payload.size()));
  }
  owedPort_ = uart_.openPath();
  const int n = std::min<int>(static_cast<int>(payload.size()), kMaxRequestPayload);
  const int timeoutTicks = std::clamp(timeoutValue, 0, 1 << 24) * 10;
  owedTimeoutTicks_ = timeoutTicks;
  owedRoom_ = AnswerRoom(header, answer.size());
  owedDeadlineTicks_ = timeoutTicks + TicksOf(LineTimeMs(n, owedRoom_));

  // Back to Idle for the answer, unless a frame is coming in this very tick
  // (a history record is not cut in two by the request).
  if (link.idleTicks > 0) codec_.Reset();
  link.PointAtRx();
  // Ticks not yet counted belong to the time before this request.
  if (!timer_.isActive() || tickSpan_ > 1) CatchUpTicks();
  link.transactionTicks = 0;
  // Reading pauses after a frame until the next transaction starts; this is
  // that start, so the answer is read as it arrives.
  link.frameComplete = false;

  answer_ = PanelAnswer();
  waitLimit_ = timeoutTicks;
  slowLine_ = false;
  waiting_ = true;
  WakeTicks();
  waitBuffer_ = answer;
  giveUp_ = false;
  refused_ = false;
  deadlineMs_ = qint64(timeoutTicks) * tickMs_ + LineTimeMs(n, owedRoom_);
  askClock_.start();
  const std::vector<uint8_t> frame = BuildRequestFrame(header, n, payload.data());
  uart_.WriteFrame(frame.data(), static_cast<int>(frame.size()));
  ++owed_;
  Drain();

  while (!answer_.arrived && !giveUp_ && !refused_ && link.transactionTicks < waitLimit_ &&
         askClock_.elapsed() < deadlineMs_ && uart_.IsOpen())
    WaitForEvents();

  waiting_ = false;
  ResumeWatching();
  uart_.SetReadThreshold(1);  // lines and late answers are read as they come
  waitBuffer_ = {};
  quietTicks_ = 0;
  return answer_;
}

void PanelLink::SendProbe(const RequestHeader& header) {
  LinkState& link = Link();
  codec_.Reset();
  link.PointAtRx();
  link.transactionTicks = 0;
  link.frameComplete = false;
  owed_ = 0;  // a probe's answer is the search's, never a request's
  WakeTicks();
  const std::vector<uint8_t> frame = BuildRequestFrame(header, 0, nullptr);
  uart_.WriteFrame(frame.data(), static_cast<int>(frame.size()));
  Drain();
}
