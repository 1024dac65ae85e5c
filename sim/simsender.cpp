#include "simsender.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

SimSender::SimSender(int fd, QObject* parent)
    : QObject(parent), fd_(fd), writable_(new QSocketNotifier(fd, QSocketNotifier::Write, this)) {
  clock_.start();
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &SimSender::Pump);
  writable_->setEnabled(false);
  connect(writable_, &QSocketNotifier::activated, this, [this] {
    writable_->setEnabled(false);
    // The line stood still while the terminal was full; do not catch up.
    lineFreeNs_ = std::max(lineFreeNs_, nowNs() - byteNs_);
    Pump();
  });
}

void SimSender::SetBaud(int baud) {
  baud_ = baud > 0 ? baud : 0;
  byteNs_ = baud_ > 0 ? 10'000'000'000LL / baud_ : 0;
}

void SimSender::Enqueue(const QByteArray& bytes, const Shape& shape) {
  if (bytes.isEmpty() || hungUp_) return;
  queue_.push_back({bytes, shape});
  if (queue_.size() == 1) Pump();
}

void SimSender::EnqueueHangUp(const Shape& shape) {
  if (hungUp_) return;
  queue_.push_back({{}, shape, true});
  if (queue_.size() == 1) Pump();
}

void SimSender::WakeAt(qint64 dueNs, qint64 nowNs) {
  const qint64 ms = (dueNs - nowNs + 999'999) / 1'000'000;
  timer_.start(static_cast<int>(std::clamp<qint64>(ms, 1, 1'000'000)));
}

// Writes every byte whose time has come, then sleeps until the next one.
// A byte is due when the line is free and it has waited its delay or gap;
// at a set baud rate it reaches the far end one byte time after it starts.
void SimSender::Pump() {
  if (writable_->isEnabled()) return;  // waiting for room in the terminal
  while (!queue_.empty()) {
    const qint64 now = nowNs();
    Run& run = queue_.front();
    if (!started_) {
      readyNs_ = std::max(now, run.shape.notBeforeNs) + qint64(run.shape.delayMs) * 1'000'000;
      started_ = true;
      pos_ = 0;
    }

    if (run.hangUp) {
      // Due once the last byte ahead of it has crossed the line.
      const qint64 due = std::max(readyNs_, lineFreeNs_);
      if (due > now) {
        WakeAt(due, now);
        return;
      }
      queue_.clear();
      started_ = false;
      hungUp_ = true;
      emit hangUpDue();
      return;
    }

    // Collect the bytes that are due now.
    qsizetype count = 0;
    qint64 ready = readyNs_;
    qint64 lineFree = lineFreeNs_;
    while (pos_ + count < run.bytes.size()) {
      const qint64 due = std::max(ready, lineFree) + byteNs_;
      if (due > now) break;
      lineFree = due;
      ready = due + qint64(run.shape.gapMs) * 1'000'000;
      ++count;
      if (run.shape.gapMs > 0) break;  // a trickle writes one byte per wake
    }

    if (count > 0) {
      const ssize_t n = ::write(fd_, run.bytes.constData() + pos_, size_t(count));
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
          writable_->setEnabled(true);
          return;
        }
        // The terminal is gone: nothing can be sent any more.
        queue_.clear();
        started_ = false;
        return;
      }
      // Times of the bytes actually written.
      for (ssize_t i = 0; i < n; ++i) {
        const qint64 due = std::max(readyNs_, lineFreeNs_) + byteNs_;
        lineFreeNs_ = due;
        readyNs_ = due + qint64(run.shape.gapMs) * 1'000'000;
      }
      pos_ += n;
      if (n < count) {
        writable_->setEnabled(true);
        return;
      }
    }

    if (pos_ >= run.bytes.size() && run.shape.endless) {
      pos_ = 0;
      continue;
    }
    if (pos_ >= run.bytes.size()) {
      queue_.pop_front();
      started_ = false;
      continue;
    }
    WakeAt(std::max(readyNs_, lineFreeNs_) + byteNs_, now);
    return;
  }
}
