// The serial port to the panel: 19200 baud, 8N1, no flow control.
// Ports are addressed by index into a port table: first the entries of
// BRENTA_PORTS, then the system's serial ports. On Linux an entry is a
// device path (/dev/ttyUSB0) and BRENTA_PORTS separates them with ':'; on
// Windows an entry is a port name (COM3), BRENTA_PORTS separates them with
// ';' (as PATH does there), and after the ports Windows lists come COM1 to
// COM256.
//
// One class, one implementation per system beside this file, chosen by the
// build: cuart_unix.cpp (QSerialPort, termios for the wake-up threshold) and
// cuart_win.cpp (Win32 calls, a reader thread that blocks in ReadFile).
// cuart.cpp holds what they share. Nothing above src/link/ knows which one
// it got.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class Cuart : public QObject {
  Q_OBJECT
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
    kCannotReadTimeouts = 5,
    kCannotApplyTimeouts = 6,
  };

  // Why the last Open failed, as far as the system says.
  enum class OpenProblem {
    kNone,
    kNoAccess,    // the user may not use the device (Linux: not in its group)
    kInUse,       // another program holds the port
    kNoSuchPort,  // no such port now: adapter not plugged in, or no driver for it
    kOther,
  };

  explicit Cuart(QObject* parent = nullptr);
  ~Cuart() override;

  // BRENTA_PORTS entries in order, then the system's serial ports.
  static QStringList ScanPortTable();

  const QStringList& portTable() const { return table_; }
  void SetPortTable(const QStringList& table) { table_ = table; }
  void RefreshPortTable() { table_ = ScanPortTable(); }

  // Opens table entry `index`. Does not close an open port; callers do.
  int Open(int index);
  // Break state, then close.
  void Close();
  // Closes a port that was lost, without the break; what was still to be
  // sent is dropped.
  void CloseLost();
  bool IsOpen() const;
  // How many times Open() was called: tells one opening of a port from the next.
  quint64 openings() const { return openings_; }

  // Writes one request frame; returns when the bytes are written or after a
  // bounded wait. A failed write is told as lost(); nothing else is reported
  // (the transaction times out).
  void WriteFrame(const uint8_t* bytes, int count);

  // Received bytes the program can read now, and reading them (up to `max`
  // into `data`; returns how many).
  qint64 BytesAvailable() const;
  qint64 Read(char* data, qint64 max);

  // Asks for readyRead only once `bytes` bytes (1 to 255) are waiting,
  // instead of at every byte: a long answer then wakes the program a few
  // times rather than once per byte or two. A read still returns whatever is
  // there. 1 is the usual byte-by-byte wake-up.
  void SetReadThreshold(int bytes);
  int readThreshold() const { return readThreshold_; }
  // Bytes received that wait below the threshold and are not available to
  // read yet.
  int BytesWaiting() const;

  // Whether readyRead is sent at all. Off, the program is not woken by bytes:
  // the system wakes a watcher of a terminal at every piece the line
  // delivers, whatever the threshold, and a long answer comes in hundreds of
  // pieces. Reading from the port turns the watch on again, as does opening it.
  void SetWatching(bool on);

  // Plain-words reason of the last failed Open (the system's text).
  QString lastError() const { return lastError_; }
  OpenProblem lastProblem() const { return lastProblem_; }
  // For kNoAccess: the group that owns the device, when the system has one.
  QString lastDeviceGroup() const { return lastDeviceGroup_; }
  // The table entry last opened.
  QString openPath() const { return openPath_; }

 signals:
  // Bytes can be read (as far as the threshold and the watch allow).
  void readyRead();
  // The open port reported a hang-up or failing reads or writes (an adapter
  // pulled out). Sent once the call that saw it is over, and only while the
  // opening that saw it is still the open one.
  void lost();

 private:
  class Port;  // the system's side: cuart_unix.cpp or cuart_win.cpp

  // The system's serial ports in the order they are tried.
  static QStringList SystemPorts();
  // Opens and sets up `entry`; a Result, with lastError_ and the rest set on
  // failure.
  int OpenEntry(const QString& entry);
  void Fail(OpenProblem problem, const QString& reason, const QString& group = QString());
  // Thread-safe: sends lost() once the running call is over, if `opening`
  // is still the open one then.
  void LostLater(quint64 opening);

  std::unique_ptr<Port> port_;
  QStringList table_;
  QString openPath_;
  quint64 openings_ = 0;
  QString lastError_;
  OpenProblem lastProblem_ = OpenProblem::kNone;
  QString lastDeviceGroup_;
  int readThreshold_ = 1;  // as the port is opened (byte by byte)
};
