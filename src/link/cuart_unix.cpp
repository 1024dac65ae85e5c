// The serial port on Linux: QSerialPort on the device path, and the
// terminal's own settings for the wake-up threshold.
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSocketNotifier>
#include <algorithm>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "link/cuart.h"

class Cuart::Port {
 public:
  QSerialPort serial;
};

namespace {

// The group that owns the device at `path`; the usual one for serial ports
// when the device cannot be looked at.
QString DeviceGroup(const QString& path) {
  struct stat st {};
  if (::stat(path.toLocal8Bit().constData(), &st) == 0)
    if (const struct group* g = ::getgrgid(st.st_gid)) return QString::fromLocal8Bit(g->gr_name);
  return QStringLiteral("dialout");
}

}  // namespace

Cuart::Cuart(QObject* parent) : QObject(parent), port_(std::make_unique<Port>()) {
  table_ = ScanPortTable();
  QSerialPort& serial = port_->serial;
  connect(&serial, &QSerialPort::readyRead, this, &Cuart::readyRead);
  // A pulled-out adapter or a hung-up line shows as a resource error, or as
  // reads and writes that fail over and over. Closing a dead port raises one
  // too, and the next port may be open before it is handled: the error
  // belongs to the opening that was open when it came.
  connect(&serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError)
      LostLater(openings_);
  });
}

Cuart::~Cuart() {
  if (IsOpen()) Close();
}

QStringList Cuart::SystemPorts() {
  QStringList ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) ports << info.systemLocation();
  std::sort(ports.begin(), ports.end());
  return ports;
}

int Cuart::OpenEntry(const QString& entry) {
  QSerialPort& serial = port_->serial;
  serial.setPortName(entry);
  if (!serial.open(QIODevice::ReadWrite)) {
    switch (serial.error()) {
      case QSerialPort::PermissionError:
        // Refused although the user may read and write the device: another
        // program holds it (its lock file, or the device kept exclusive).
        if (::access(entry.toLocal8Bit().constData(), R_OK | W_OK) == 0)
          Fail(OpenProblem::kInUse, serial.errorString());
        else
          Fail(OpenProblem::kNoAccess, serial.errorString(), DeviceGroup(entry));
        break;
      case QSerialPort::DeviceNotFoundError:
        Fail(OpenProblem::kNoSuchPort, serial.errorString());
        break;
      default:
        Fail(OpenProblem::kOther, serial.errorString());
    }
    return kCannotOpen;
  }
  const bool ok = serial.setBaudRate(kBaud) && serial.setDataBits(QSerialPort::Data8) &&
                  serial.setParity(QSerialPort::NoParity) && serial.setStopBits(QSerialPort::OneStop) &&
                  serial.setFlowControl(QSerialPort::NoFlowControl);
  if (!ok) {
    Fail(OpenProblem::kOther, serial.errorString());
    return kCannotApplySettings;  // stays open; the next Close() closes it
  }
  // A pseudo-terminal has no modem lines; failing here is not an error.
  serial.setDataTerminalReady(false);
  serial.setRequestToSend(false);
  serial.clearError();
  return kOpened;
}

bool Cuart::IsOpen() const { return port_->serial.isOpen(); }

void Cuart::Close() {
  QSerialPort& serial = port_->serial;
  if (!serial.isOpen()) return;
  serial.setBreakEnabled(true);
  serial.close();
  serial.clearError();
}

void Cuart::CloseLost() {
  QSerialPort& serial = port_->serial;
  if (!serial.isOpen()) return;
  serial.clear();  // request bytes still queued are dropped
  serial.close();
  serial.clearError();
}

void Cuart::WriteFrame(const uint8_t* bytes, int count) {
  QSerialPort& serial = port_->serial;
  if (!serial.isOpen() || count <= 0) return;
  serial.write(reinterpret_cast<const char*>(bytes), count);
  // Bounded: the longest request (16384 bytes) needs about 8.5 s at 19200.
  const int budgetMs = 500 + count;
  while (serial.bytesToWrite() > 0) {
    if (!serial.waitForBytesWritten(budgetMs)) break;
  }
}

qint64 Cuart::BytesAvailable() const { return port_->serial.bytesAvailable(); }

qint64 Cuart::Read(char* data, qint64 max) { return port_->serial.read(data, max); }

void Cuart::SetReadThreshold(int bytes) {
  bytes = std::clamp(bytes, 1, 255);
  if (bytes == readThreshold_ || !IsOpen()) return;
  // With VTIME 0, a terminal in raw mode reports itself readable to poll()
  // only when VMIN bytes are waiting; reads stay non-blocking. Changing the
  // settings wakes a waiting poll(), so lowering the threshold delivers what
  // is already there.
  termios tio{};
  const int fd = static_cast<int>(port_->serial.handle());
  if (::tcgetattr(fd, &tio) != 0) return;
  tio.c_cc[VMIN] = static_cast<cc_t>(bytes);
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) return;
  readThreshold_ = bytes;
}

int Cuart::BytesWaiting() const {
  int bytes = 0;
  if (IsOpen() && ::ioctl(static_cast<int>(port_->serial.handle()), TIOCINQ, &bytes) != 0) bytes = 0;
  return bytes;
}

void Cuart::SetWatching(bool on) {
  QSerialPort& serial = port_->serial;
  if (!serial.isOpen()) return;
  // The port's read watch is its read notifier; QSerialPort turns it on
  // again itself whenever the program reads.
  for (QSocketNotifier* n : serial.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly))
    if (n->type() == QSocketNotifier::Read) n->setEnabled(on);
}
