#include "link/cuart.h"

#include <QSerialPortInfo>
#include <QSocketNotifier>
#include <QtGlobal>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <termios.h>
#endif

Cuart::Cuart() { table_ = ScanPortTable(); }

Cuart::~Cuart() {
  if (port_.isOpen()) Close();
}

QStringList Cuart::ScanPortTable() {
  QStringList table;
  const QString env = qEnvironmentVariable("BRENTA_PORTS");
  for (const QString& p : env.split(':', Qt::SkipEmptyParts)) table << p;
  QStringList system;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    const QString path = info.systemLocation();
    if (!table.contains(path)) system << path;
  }
  std::sort(system.begin(), system.end());
  table << system;
  return table;
}

int Cuart::Open(int index) {
  lastError_.clear();
  lastErrorCode_ = QSerialPort::NoError;
  if (index < 0 || index >= table_.size()) return kNoSuchIndex;
  ++openings_;

  readThreshold_ = 1;
  port_.setPortName(table_[index]);
  openPath_ = table_[index];
  if (!port_.open(QIODevice::ReadWrite)) {
    lastErrorCode_ = port_.error();
    lastError_ = port_.errorString();
    return kCannotOpen;
  }
  const bool ok = port_.setBaudRate(kBaud) && port_.setDataBits(QSerialPort::Data8) &&
                  port_.setParity(QSerialPort::NoParity) &&
                  port_.setStopBits(QSerialPort::OneStop) &&
                  port_.setFlowControl(QSerialPort::NoFlowControl);
  if (!ok) {
    lastErrorCode_ = port_.error();
    lastError_ = port_.errorString();
    return kCannotApplySettings;  // stays open; the next Close() closes it
  }
  // A pseudo-terminal has no modem lines; failing here is not an error.
  port_.setDataTerminalReady(false);
  port_.setRequestToSend(false);
  port_.clearError();
  return kOpened;
}

void Cuart::Close() {
  if (!port_.isOpen()) return;
  port_.setBreakEnabled(true);
  port_.close();
  port_.clearError();
}

void Cuart::WriteFrame(const uint8_t* bytes, int count) {
  if (!port_.isOpen() || count <= 0) return;
  port_.write(reinterpret_cast<const char*>(bytes), count);
  // Bounded: the longest request (16384 bytes) needs about 8.5 s at 19200.
  const int budgetMs = 500 + count;
  while (port_.bytesToWrite() > 0) {
    if (!port_.waitForBytesWritten(budgetMs)) break;
  }
}

void Cuart::SetReadThreshold(int bytes) {
  bytes = std::clamp(bytes, 1, 255);
  if (bytes == readThreshold_ || !port_.isOpen()) return;
#ifdef Q_OS_UNIX
  // With VTIME 0, a terminal in raw mode reports itself readable to poll()
  // only when VMIN bytes are waiting; reads stay non-blocking. Changing the
  // settings wakes a waiting poll(), so lowering the threshold delivers what
  // is already there.
  termios tio{};
  const int fd = static_cast<int>(port_.handle());
  if (::tcgetattr(fd, &tio) != 0) return;
  tio.c_cc[VMIN] = static_cast<cc_t>(bytes);
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) return;
#endif
  readThreshold_ = bytes;
}

int Cuart::BytesWaiting() const {
  int bytes = 0;
#ifdef Q_OS_UNIX
  if (port_.isOpen() && ::ioctl(static_cast<int>(port_.handle()), TIOCINQ, &bytes) != 0) bytes = 0;
#endif
  return bytes;
}

void Cuart::SetWatching(bool on) {
  if (!port_.isOpen()) return;
  // The port's read watch is its read notifier; QSerialPort turns it on
  // again itself whenever the program reads.
  for (QSocketNotifier* n : port_.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly))
    if (n->type() == QSocketNotifier::Read) n->setEnabled(on);
}
