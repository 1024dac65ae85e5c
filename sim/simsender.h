// The panel's transmitter: a queue of byte runs written to the pseudo-
// terminal's master side, paced like a serial line when a baud rate is set,
// with optional pauses before a run and gaps between its bytes. Waiting is
// done with a single-shot timer and, when the terminal is full, a write
// notifier; nothing spins.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>

class QSocketNotifier;

class SimSender : public QObject {
  Q_OBJECT
 public:
  struct Shape {
    int delayMs = 0;         // quiet time before the run's first byte
    int gapMs = 0;           // quiet time between its bytes (0: back to back)
    qint64 notBeforeNs = 0;  // the run starts no earlier than this (nowNs() clock)
    bool endless = false;    // the run starts over after its last byte, for ever
  };

  SimSender(int fd, QObject* parent = nullptr);

  void Enqueue(const QByteArray& bytes, const Shape& shape);
  // Marks the point in the queue where the line goes dead: when every run
  // ahead of it has left the line and the shape's wait is over, hangUpDue()
  // is emitted and the queue is thrown away; nothing is written after it,
  // runs enqueued later included.
  void EnqueueHangUp(const Shape& shape);
  // 0 sends as fast as the terminal takes bytes; otherwise each byte takes
  // 10 bit times (start, 8 data bits, stop).
  void SetBaud(int baud);
  int baud() const { return baud_; }
  qint64 byteNs() const { return byteNs_; }
  qint64 nowNs() const { return clock_.nsecsElapsed(); }
  bool idle() const { return queue_.empty(); }

 signals:
  void hangUpDue();

 private:
  struct Run {
    QByteArray bytes;
    Shape shape;
    bool hangUp = false;  // the line goes dead here
  };

  void Pump();
  void WakeAt(qint64 dueNs, qint64 nowNs);

  int fd_;
  QElapsedTimer clock_;
  QTimer timer_;
  QSocketNotifier* writable_;
  std::deque<Run> queue_;
  qsizetype pos_ = 0;          // next byte of the front run
  bool started_ = false;       // the front run's start time is fixed
  bool hungUp_ = false;        // a hang-up was due: the line is dead
  qint64 readyNs_ = 0;         // earliest time of the next byte
  qint64 lineFreeNs_ = 0;      // when the last byte written has left the line
  int baud_ = 0;
  qint64 byteNs_ = 0;
};
