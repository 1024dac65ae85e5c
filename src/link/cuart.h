// The serial port to the panel: 19200 baud, 8N1, no flow control.
// Ports are addressed by index into a port table of device paths: first the
// paths in BRENTA_PORTS (colon-separated), then the system's serial ports.
#pragma once

#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <vector>

class Cuart {
 public:
  static constexpr int kBaud = 19200;
  // Time one byte takes on the line (start bit, 8 data bits, stop bit).
  static constexpr qint64 kByteNs = 10'000'000'000LL / kBaud;

  enum Result {
    kOpened = 0,
    kNoSuchIndex = 1,
    kCannotOpen = 2,
    kCannotReadSettings = 3,
    kCannotApplySettings = 4,
  };

  Cuart();
  ~Cuart();

  // BRENTA_PORTS entries in order, then the system's serial ports by name.
  static QStringList ScanPortTable();

  const QStringList& portTable() const { return table_; }
  void SetPortTable(const QStringList& table) { table_ = table; }
  void RefreshPortTable() { table_ = ScanPortTable(); }

  // Opens table entry `index`. Does not close an open port; callers do.
  int Open(int index);
  // Break state, then close.
  void Close();
  bool IsOpen() const { return port_.isOpen(); }
  // How many times Open() was called: tells one opening of a port from the next.
  quint64 openings() const { return openings_; }

  // Writes one request frame; returns when the bytes are written or after a
  // bounded wait. Errors are not reported (the transaction times out).
  void WriteFrame(const uint8_t* bytes, int count);

  // Asks the system to report the port readable only once `bytes` bytes
  // (1 to 255) are waiting, instead of at every byte: a long answer then
  // wakes the program a few times rather than once per byte or two. A read
  // still returns whatever is there. 1 is the usual byte-by-byte wake-up.
  void SetReadThreshold(int bytes);
  int readThreshold() const { return readThreshold_; }
  // Bytes the system has received that the program has not read yet.
  int BytesWaiting() const;

  // Whether the event loop watches the port for bytes (readyRead). Off, the
  // program is not woken by bytes at all: the system wakes a watcher of a
  // terminal at every piece the line delivers, whatever the threshold, and
  // a long answer comes in hundreds of pieces. Reading from the port turns
  // the watch on again, as does opening it.
  void SetWatching(bool on);

  // Plain-words reason of the last failed Open (system's reason).
  QString lastError() const { return lastError_; }
  QSerialPort::SerialPortError lastErrorCode() const { return lastErrorCode_; }
  // The table entry last opened (a whole device path).
  QString openPath() const { return openPath_; }

  QSerialPort& port() { return port_; }

 private:
  QSerialPort port_;
  QStringList table_;
  QString openPath_;
  quint64 openings_ = 0;
  QString lastError_;
  QSerialPort::SerialPortError lastErrorCode_ = QSerialPort::NoError;
  int readThreshold_ = 1;  // as the port is opened (byte by byte)
};
