#include "simpanel.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

#include "simframes.h"
#include "simsender.h"

SimPanel::SimPanel(QObject* parent) : QObject(parent), unplugLook_(new QTimer(this)) {
  unplugLook_->setSingleShot(true);
  connect(unplugLook_, &QTimer::timeout, this, &SimPanel::HangUpWhenTaken);
}

SimPanel::~SimPanel() { Close(); }

// Closing the master hangs the line up: the kernel turns every open file of
// the serial side into a hung-up one (poll() reports POLLHUP, read() returns
// 0, write() fails with EIO) and removes its path.
void SimPanel::Close() {
  unplugLook_->stop();
  lineDead_ = false;
  parser_.Reset();
  lastByteNs_ = rxLineFreeNs_ = 0;  // on the clock of the sender, which goes with the line
  delete readable_;
  readable_ = nullptr;
  delete sender_;
  sender_ = nullptr;
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  slave_ = master_ = -1;
}

bool SimPanel::Open() {
  if (isOpen()) return true;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) {
    error_ = QStringLiteral("posix_openpt: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  char name[128] = {};
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
      ::ptsname_r(master, name, sizeof name) != 0) {
    error_ = QStringLiteral("pseudo-terminal setup: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(master);
    return false;
  }
  const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    error_ = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(name),
                                          QString::fromLocal8Bit(std::strerror(errno)));
    ::close(master);
    return false;
  }
  // Raw from the start: no echo of the answers back to the panel, no line
  // editing, all 256 byte values passed through.
  termios tio{};
  if (::tcgetattr(slave, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

  master_ = master;
  slave_ = slave;
  slavePath_ = QString::fromLocal8Bit(name);
  sender_ = new SimSender(master_, this);
  sender_->SetBaud(baud_);
  connect(sender_, &SimSender::hangUpDue, this, [this] {
    lineDead_ = true;  // a dead line carries no more requests
    readable_->setEnabled(false);
    unplugGiveUp_ = QDeadlineTimer(kUnplugTakeMs);
    unplugLook_->start(0);  // not from inside the sender, which goes with the line
  });
  readable_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
  connect(readable_, &QSocketNotifier::activated, this, &SimPanel::ReadMaster);
  return true;
}

bool SimPanel::Replug() {
  Close();
  return Open();
}

// The hang-up throws away what the tool has not read yet, so the panel holds
// it back until the bytes that went out are taken, for the tool to get just
// the part of the answer the fault lets through. The kernel tells nobody when
// a terminal's input is read, so the panel looks again every kUnplugLookMs;
// poll() on its own hold of the serial side also hands over the bytes still
// on their way through the terminal. A tool that reads nothing loses them
// after kUnplugTakeMs.
void SimPanel::HangUpWhenTaken() {
  pollfd unread{slave_, POLLIN, 0};
  const int ready = ::poll(&unread, 1, 0);
  if ((ready < 0 || (unread.revents & POLLIN)) && !unplugGiveUp_.hasExpired()) {
    unplugLook_->start(kUnplugLookMs);
    return;
  }
  Close();
}

void SimPanel::SetBaud(int baud) {
  baud_ = baud > 0 ? baud : 0;
  if (sender_) sender_->SetBaud(baud_);
}

void SimPanel::SendLearntCode(const QByteArray& code) {
  if (sender_) sender_->Enqueue(LearntCodeLine(code), {});
}

void SimPanel::ReadMaster() {
  uint8_t buf[4096];
  while (!lineDead_) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      // Should not happen while the panel holds the serial side open; if it
      // does, look again a little later instead of spinning on the error.
      readable_->setEnabled(false);
      QTimer::singleShot(100, readable_, [r = readable_] { r->setEnabled(true); });
      return;
    }
    if (n <= 0) return;  // drained

    const qint64 now = sender_->nowNs();
    if (!parser_.idle() && now - lastByteNs_ > qint64(kStaleRequestMs) * 1'000'000) parser_.Reset();
    lastByteNs_ = now;

    for (ssize_t i = 0; i < n; ++i) {
      // At a set baud rate a request takes its line time to arrive.
      rxLineFreeNs_ = std::max(rxLineFreeNs_, now) + sender_->byteNs();
      switch (parser_.Feed(buf[i])) {
        case SimRequestParser::Result::kRequest:
          Handle(parser_.request(), rxLineFreeNs_);
          if (lineDead_) return;  // the rest never reached the panel
          break;
        case SimRequestParser::Result::kDropped:
          ++dropped_;
          break;
        case SimRequestParser::Result::kNone:
          break;
      }
    }
  }
}

void SimPanel::Handle(const SimRequest& request, qint64 arrivedNs) {
  const bool silent = faults_.silence > 0;
  const bool matched = model_.PasswordMatches(request.header);
  const QList<QByteArray> frames = model_.Answer(request, faults_, QDateTime::currentDateTime());

  if (log_.size() >= kMaxLogEntries) log_.removeFirst();
  log_.append(MaskedLogEntry(request, matched, !silent));
  if (onRequest) onRequest(log_.constLast());
  Send(request.header, frames, arrivedNs);
}

// Puts an answer on the line with the line faults that are pending: held
// back when late; a learnt-code line, a history record frame and noise ahead
// of it, in the same run so they come in one burst; a pause inside its first
// header; a trickle of single bytes; cut short by an unplug; its header alone
// with a false length, or a line that never falls quiet in its place. History records
// go out one frame at a time, the set gap apart. Answers leave in the order
// of their requests, so a late one holds back the ones after it.
void SimPanel::Send(const RequestHeader& request, const QList<QByteArray>& frames, qint64 notBeforeNs) {
  if (frames.isEmpty() || !sender_) return;
  SimSender::Shape shape;
  shape.notBeforeNs = notBeforeNs;
  shape.delayMs = std::exchange(faults_.lateMs, 0);
  shape.gapMs = std::exchange(faults_.trickleGapMs, 0);
  QByteArray lead;
  if (const QByteArray code = std::exchange(faults_.learntCodeBeforeAnswer, {}); !code.isEmpty())
    lead += LearntCodeLine(code);
  if (const QByteArray record = std::exchange(faults_.historyBeforeAnswer, {}); !record.isEmpty())
    lead += HistoryRecordFrame(request, record);
  lead += NoiseBytes(std::exchange(faults_.noise, 0));
  const int pauseMs = std::exchange(faults_.pauseMs, 0);
  const int unplugAfter = std::exchange(faults_.unplugAfter, -1);
  const uint32_t announced = std::exchange(faults_.announcedLength, 0);
  const int endlessGapMs = std::exchange(faults_.endlessGapMs, -1);
  if (announced > 0 || endlessGapMs >= 0) {
    if (announced > 0) lead += AnnouncingHeader(frames.constFirst(), announced);
    if (!lead.isEmpty()) sender_->Enqueue(lead, shape);
    if (endlessGapMs < 0) return;
    SimSender::Shape endless;
    endless.gapMs = endlessGapMs;
    endless.endless = true;
    if (lead.isEmpty()) endless.delayMs = shape.delayMs;
    endless.notBeforeNs = shape.notBeforeNs;
    sender_->Enqueue(GarbageBytes(kGarbageRun), endless);
    return;
  }

  struct Run {
    QByteArray bytes;
    SimSender::Shape shape;
  };
  QList<Run> runs;
  for (qsizetype i = 0; i < frames.size(); ++i) {
    QByteArray run = frames[i];
    if (i == 0) {
      run.prepend(lead);
    } else {
      shape.delayMs = std::max(historyGapMs_, shape.gapMs);
    }
    if (i == 0 && pauseMs > 0) {
      const qsizetype split = lead.size() + kPauseSplitOffset;
      runs.append({run.left(split), shape});
      SimSender::Shape rest = shape;
      rest.delayMs = pauseMs;
      runs.append({run.mid(split), rest});
    } else {
      runs.append({run, shape});
    }
  }

  if (unplugAfter < 0) {
    for (const Run& run : runs) sender_->Enqueue(run.bytes, run.shape);
    return;
  }
  // The line goes dead right after the last byte let through; with none let
  // through, when the answer's first byte would have gone out.
  if (unplugAfter == 0) {
    sender_->EnqueueHangUp(runs.constFirst().shape);
    return;
  }
  qsizetype left = unplugAfter;
  for (const Run& run : runs) {
    if (left == 0) break;
    const qsizetype take = std::min(left, run.bytes.size());
    sender_->Enqueue(run.bytes.left(take), run.shape);
    left -= take;
  }
  sender_->EnqueueHangUp({});
}
