#include "link/panellink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

PanelLink::PanelLink(QObject* parent) : QObject(parent) {
  codec_.onFrameArrived = [this] {
    QMetaObject::invokeMethod(this, &PanelLink::Dispatch, Qt::QueuedConnection);
  };
  QObject::connect(&uart_.port(), &QSerialPort::readyRead, this, &PanelLink::Drain);
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kTickMs);
  QObject::connect(&timer_, &QTimer::timeout, this, &PanelLink::Tick);
  timer_.start();
}

PanelLink::~PanelLink() {
  timer_.stop();
  uart_.Close();
}

void PanelLink::Tick() {
  LinkState& link = Link();
  ++link.idleTicks;
  ++link.transactionTicks;

  if (onSearchTick) onSearchTick();

  // A completed frame holds back reading; release it on the 101st tick.
  if (link.frameComplete) {
    if (++link.frameFlagAge > 100) link.frameComplete = false;
  } else {
    link.frameFlagAge = 0;
  }

  Drain();
}

void PanelLink::Drain() {
  QSerialPort& port = uart_.port();
  if (!port.isOpen()) return;
  LinkState& link = Link();
  char c;
  while (!link.frameComplete && port.bytesAvailable() > 0) {
    if (port.read(&c, 1) != 1) break;
    codec_.Feed(static_cast<uint8_t>(c));
  }
}

void PanelLink::Dispatch() {
  if (onSearchFrame && onSearchFrame()) return;

  LinkState& link = Link();
  link.lastResponse = link.published;
  link.transactionDone = true;
  if (link.published.start != kStartByte) return;

  if (link.published.command == kCmdHistory) {
    if (onHistoryRecord) onHistoryRecord();
    link.frameComplete = false;
    link.PointAtRx();
    // Bytes of the next record may already wait in the port.
    QMetaObject::invokeMethod(this, &PanelLink::Drain, Qt::QueuedConnection);
  } else if (link.published.command == kCmdLearntCode) {
    if (onLearntCode) onLearntCode(QByteArray(reinterpret_cast<const char*>(codec_.textBuffer())));
  }
}

void PanelLink::SendRequest(const RequestHeader& header, int payloadLength,
                            std::span<uint8_t> buffer) {
  LinkState& link = Link();
  link.writePos = buffer.data();
  link.writeEnd = buffer.data() + buffer.size();
  codec_.Reset();
  link.transactionTicks = 0;
  link.transactionDone = false;
  // Reading pauses after a frame until the next transaction starts; this is
  // that start, so the answer is read as it arrives.
  link.frameComplete = false;

  const int n = std::clamp<int>(payloadLength, 0, static_cast<int>(buffer.size()));
  const std::vector<uint8_t> frame = BuildRequestFrame(header, n, buffer.data());
  uart_.WriteFrame(frame.data(), static_cast<int>(frame.size()));
  Drain();
}

bool PanelLink::RunTransaction(const RequestHeader& header, int payloadLength,
                               std::span<uint8_t> buffer) {
  LinkState& link = Link();
  SendRequest(header, payloadLength, buffer);

  while (!link.transactionDone && link.transactionTicks < link.timeoutValue * 10)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return link.transactionDone;
}

bool PanelLink::RunTransaction(const RequestHeader& header, int payloadLength) {
  LinkState& link = Link();
  return RunTransaction(header, payloadLength, {link.rx, sizeof link.rx});
}
