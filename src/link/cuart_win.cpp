// The serial port on Windows: Win32 calls on \\.\COMn, opened exclusively
// for overlapped reads and writes. A reader thread of the port's own waits in
// ReadFile for what the line delivers, keeps it for the GUI thread and tells
// it with a queued readyRead(); it sleeps while the line is quiet (no
// polling) and ends when the port closes. The reader has no read waiting
// either while one would only wake it for nothing: while the program does
// not watch the port (SetWatching), until the program has taken what it was
// told of and says what it awaits next, and for the line time of the bytes
// it awaits (SetReadThreshold), which cannot be there sooner. What comes
// meanwhile stays in the port's own buffer and is taken in one read. Under
// Wine that matters: a waiting read wakes wineserver and the reader at every
// piece the line delivers. A read or a write that fails (an adapter pulled
// out) is told as lost(), as on Linux.
#include <windows.h>

#include <QLocale>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "link/cuart.h"

namespace {

constexpr int kHighestPort = 256;  // COM1 to COM256 are tried
// What one read asks for while bytes are still to come: an answer's header,
// 9 ms of the line.
// A read ends when it is full or the line pauses, and one that waits when
// the program stops watching goes on until then: a short one lets the
// reader rest soon after an answer's header.
constexpr DWORD kReadChunk = 17;
// What a read takes at most of bytes the port holds already: more than
// come in the longest pause in watching (500 ms of the line, 960 bytes), so
// the read after a pause takes all of them at once and returns at once.
constexpr DWORD kMaxRead = 4096;
// A read ends this long after the last byte when the line goes quiet (and
// waits as long as it takes for its first byte).
constexpr DWORD kGapMs = 5;
// Bytes taken from the port that the program has not read yet (a frame held
// back): beyond this the reader takes no more, and they wait in the port.
constexpr qsizetype kMaxUnread = 1 << 20;
// Reads that come back empty, this many in a row: the port delivers nothing
// any more (a driver whose adapter went away). A read never ends empty
// otherwise.
constexpr int kMaxEmptyReads = 3;

// The system's text for `error`, in the language brenta speaks when Windows
// has it, else in Windows' own; without the final full stop, as the texts
// around it go on.
QString SystemText(DWORD error) {
  const LANGID wanted = QLocale().language() == QLocale::Czech ? MAKELANGID(LANG_CZECH, SUBLANG_DEFAULT)
                                                                : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  for (const LANGID language : {wanted, LANGID(0)}) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (n == 0 || !text) continue;
    QString s = QString::fromWCharArray(text, int(n)).trimmed();
    ::LocalFree(text);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    if (!s.isEmpty()) return s;
  }
  return QStringLiteral("Windows error %1").arg(error);
}

Cuart::OpenProblem ProblemOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return Cuart::OpenProblem::kNoSuchPort;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return Cuart::OpenProblem::kInUse;
    default:
      return Cuart::OpenProblem::kOther;
  }
}

// 12 for "COM12" (any case), 0 for any other name.
int ComNumber(const QString& name) {
  if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) return 0;
  bool ok = false;
  const int n = name.mid(3).toInt(&ok);
  return ok && n > 0 ? n : 0;
}

// The ports Windows lists as present (HARDWARE\DEVICEMAP\SERIALCOMM), by number.
QStringList ListedPorts() {
  QStringList ports;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS)
    return ports;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLength = DWORD(std::size(name));
    wchar_t data[256];
    DWORD dataBytes = sizeof data;
    DWORD type = 0;
    const LONG r = ::RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS || type != REG_SZ) continue;
    const QString port = QString::fromWCharArray(data, int(dataBytes / sizeof(wchar_t))).section(QChar(0), 0, 0).trimmed();
    if (!port.isEmpty() && !ports.contains(port, Qt::CaseInsensitive)) ports << port;
  }
  ::RegCloseKey(key);
  std::sort(ports.begin(), ports.end(), [](const QString& a, const QString& b) {
    const int na = ComNumber(a), nb = ComNumber(b);
    if ((na == 0) != (nb == 0)) return na != 0;  // COMn first, then other names
    return na != nb ? na < nb : a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return ports;
}

}  // namespace

class Cuart::Port {
 public:
  explicit Port(Cuart* owner) : owner_(owner) {
    stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    writeEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    watchEvent_ = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  }
  ~Port() {
    if (stopEvent) ::CloseHandle(stopEvent);
    if (writeEvent) ::CloseHandle(writeEvent);
    if (watchEvent_) ::CloseHandle(watchEvent_);
  }

  // GUI thread: the reader for the port just opened as `opening`.
  void StartReader(quint64 opening);
  // GUI thread: stops the reader and closes the port.
  void Shut(bool withBreak, bool dropOutput);
  // Any thread: a queued readyRead() when the watch is on and the threshold
  // is reached, unless one is on its way.
  void Offer();
  qsizetype Unread() const {
    std::lock_guard<std::mutex> lock(mutex);
    return unread.size() - head;
  }
  qint64 Take(char* data, qint64 max);
  // Any thread: the watch on or off. On, a reader that waits for it reads
  // again.
  void Watch(bool on);
  // GUI thread: a resting reader looks again at what the program waits for.
  void Wake();
  // What the port holds that the reader has not taken.
  qsizetype InQueue() const;

  HANDLE handle = INVALID_HANDLE_VALUE;
  HANDLE writeEvent = nullptr;
  std::atomic<int> threshold{1};

 private:
  void ReadLoop(quint64 opening);
  // Reader thread: returns once a read is worth waiting for (see the top of
  // this file), false when the port closes first.
  bool Rest();

  Cuart* const owner_;
  HANDLE stopEvent = nullptr;  // set while the port closes
  std::thread reader_;
  quint64 opening_ = 0;
  std::atomic<bool> readyPosted_{false};
  std::atomic<bool> watching_{true};
  // The reader rests: Wake() sets watchEvent_. Only then, as the program
  // reads byte by byte and each read turns the watch on.
  std::atomic<bool> parked_{false};
  HANDLE watchEvent_ = nullptr;

  mutable std::mutex mutex;
  std::condition_variable roomFreed_;  // the program read some
  bool stopping_ = false;
  QByteArray unread;  // taken from the port, not read by the program yet, from `head` on
  qsizetype head = 0;
};

void Cuart::Port::StartReader(quint64 opening) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping_ = false;
    unread.resize(0);
    head = 0;
  }
  ::ResetEvent(stopEvent);
  ::ResetEvent(watchEvent_);
  opening_ = opening;
  watching_ = true;
  parked_ = false;
  threshold = 1;
  reader_ = std::thread([this, opening] { ReadLoop(opening); });
}

void Cuart::Port::ReadLoop(quint64 opening) {
  OVERLAPPED ov{};
  ov.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!ov.hEvent || !watchEvent_) {
    if (ov.hEvent) ::CloseHandle(ov.hEvent);
    owner_->LostLater(opening);
    return;
  }
  char chunk[kMaxRead];
  int empty = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      roomFreed_.wait(lock, [this] { return stopping_ || unread.size() - head < kMaxUnread; });
      if (stopping_) break;
    }
    if (!Rest()) break;
    // As much as the port holds (the read ends at once), or a chunk that
    // ends at a pause of the line.
    const DWORD want = DWORD(std::clamp<qsizetype>(InQueue(), kReadChunk, kMaxRead));
    DWORD got = 0;
    BOOL ok = ::ReadFile(handle, chunk, want, nullptr, &ov);
    if (!ok && ::GetLastError() == ERROR_IO_PENDING) {
      const HANDLE events[2] = {ov.hEvent, stopEvent};
      if (::WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
        // The port closes: the read is cancelled and over before its buffer goes.
        ::CancelIoEx(handle, &ov);
        ::GetOverlappedResult(handle, &ov, &got, TRUE);
        break;
      }
      ok = TRUE;
    }
    if (ok) ok = ::GetOverlappedResult(handle, &ov, &got, FALSE);
    if (!ok) {
      if (::WaitForSingleObject(stopEvent, 0) != WAIT_OBJECT_0) owner_->LostLater(opening);
      break;
    }
    if (got == 0) {
      if (++empty < kMaxEmptyReads) continue;
      owner_->LostLater(opening);
      break;
    }
    empty = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      unread.append(chunk, qsizetype(got));
    }
    Offer();
  }
  ::CloseHandle(ov.hEvent);
}

qsizetype Cuart::Port::InQueue() const {
  DWORD errors = 0;
  COMSTAT stat{};
  return ::ClearCommError(handle, &errors, &stat) ? qsizetype(stat.cbInQue) : 0;
}

bool Cuart::Port::Rest() {
  using Clock = std::chrono::steady_clock;
  // The end of the wait for the line time: never put off (what the program
  // changes meanwhile can only bring it nearer), and once it is over the
  // read waits, so a silent line (or a lost port) is not looked at again
  // and again.
  std::optional<Clock::time_point> due;
  for (;;) {
    // Parked before the look: whatever the program changes after it wakes
    // the wait below.
    parked_ = true;
    DWORD ms = INFINITE;
    if (watching_) {
      const int awaited = threshold;
      const qsizetype have = Unread();
      if (have == 0 || have < awaited) {
        if (awaited <= 1) break;  // every byte is worth a read
        const qsizetype missing = awaited - have - InQueue();
        if (missing <= qsizetype(kReadChunk)) break;
        const Clock::time_point now = Clock::now();
        const Clock::time_point end = now + std::chrono::nanoseconds(missing * kByteNs);
        if (!due || end < *due) due = end;
        if (*due <= now) break;
        ms = DWORD(std::chrono::ceil<std::chrono::milliseconds>(*due - now).count());
      }
      // else the program was told of what came: it says what it awaits next
      // once it has taken that (SetReadThreshold, SetWatching), and not
      // before; reading on would wake the reader for bytes the program may
      // not watch for (an answer's header tells how long its rest takes).
    }
    const HANDLE events[2] = {watchEvent_, stopEvent};
    const DWORD woke = ::WaitForMultipleObjects(2, events, FALSE, ms);
    if (woke == WAIT_OBJECT_0 + 1) {
      parked_ = false;
      return false;
    }
    if (woke == WAIT_TIMEOUT) break;
  }
  parked_ = false;
  return true;
}

void Cuart::Port::Wake() {
  if (parked_.exchange(false)) ::SetEvent(watchEvent_);
}

void Cuart::Port::Watch(bool on) {
  if (watching_.exchange(on) != on) Wake();
}

void Cuart::Port::Offer() {
  if (!watching_ || Unread() < threshold || readyPosted_.exchange(true)) return;
  const quint64 opening = opening_;
  QMetaObject::invokeMethod(
      owner_,
      [this, opening] {
        readyPosted_ = false;
        if (owner_->openings_ == opening && owner_->IsOpen()) emit owner_->readyRead();
      },
      Qt::QueuedConnection);
}

qint64 Cuart::Port::Take(char* data, qint64 max) {
  bool wasFull = false;
  qint64 n = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const qsizetype have = unread.size() - head;
    wasFull = have >= kMaxUnread;
    n = std::min<qint64>(max, have);
    if (n <= 0) return 0;
    std::memcpy(data, unread.constData() + head, size_t(n));
    head += n;
    if (head == unread.size()) {
      unread.resize(0);
      head = 0;
    } else if (head >= 65536) {
      unread.remove(0, head);
      head = 0;
    }
  }
  if (wasFull) roomFreed_.notify_one();
  return n;
}

void Cuart::Port::Shut(bool withBreak, bool dropOutput) {
  if (handle == INVALID_HANDLE_VALUE) return;
  if (dropOutput) ::PurgeComm(handle, PURGE_TXABORT | PURGE_TXCLEAR);
  if (withBreak) ::SetCommBreak(handle);
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping_ = true;
  }
  roomFreed_.notify_all();
  ::SetEvent(stopEvent);
  if (reader_.joinable()) reader_.join();
  ::CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
  std::lock_guard<std::mutex> lock(mutex);
  unread.resize(0);
  head = 0;
}

Cuart::Cuart(QObject* parent) : QObject(parent), port_(std::make_unique<Port>(this)) { table_ = ScanPortTable(); }

Cuart::~Cuart() {
  if (IsOpen()) Close();
}

QStringList Cuart::SystemPorts() {
  QStringList ports = ListedPorts();
  for (int n = 1; n <= kHighestPort; ++n) {
    const QString name = QStringLiteral("COM%1").arg(n);
    if (!ports.contains(name, Qt::CaseInsensitive)) ports << name;
  }
  return ports;
}

int Cuart::OpenEntry(const QString& entry) {
  const QString device = entry.startsWith(QLatin1String("\\\\.\\")) ? entry : QStringLiteral("\\\\.\\") + entry;
  const HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t*>(device.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    Fail(ProblemOf(error), SystemText(error));
    return kCannotOpen;
  }
  // Open from here on: a port whose settings fail stays open until the
  // next Close(), which every caller does before it opens again.
  port_->handle = h;
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(h, &dcb)) {
    Fail(OpenProblem::kOther, SystemText(::GetLastError()));
    return kCannotReadSettings;
  }
  // 19200 8N1, raw bytes: no flow control of any kind, no character
  // replaced or dropped, DTR and RTS held low, and errors abort nothing.
  dcb.BaudRate = kBaud;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  if (!::SetCommState(h, &dcb)) {
    Fail(OpenProblem::kOther, SystemText(::GetLastError()));
    return kCannotApplySettings;
  }
  COMMTIMEOUTS timeouts{};
  if (!::GetCommTimeouts(h, &timeouts)) {
    Fail(OpenProblem::kOther, SystemText(::GetLastError()));
    return kCannotReadTimeouts;
  }
  // A read waits for its first byte as long as it takes, and returns when
  // its buffer is full or the line has paused for kGapMs. (Wine does not
  // end a read at its first byte, the other way Windows offers.) A write
  // gives up when it takes twice its line time and half a second more.
  timeouts.ReadIntervalTimeout = kGapMs;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = 0;
  timeouts.WriteTotalTimeoutMultiplier = 1;
  timeouts.WriteTotalTimeoutConstant = 500;
  if (!::SetCommTimeouts(h, &timeouts)) {
    Fail(OpenProblem::kOther, SystemText(::GetLastError()));
    return kCannotApplyTimeouts;
  }
  port_->StartReader(openings_);
  return kOpened;
}

bool Cuart::IsOpen() const { return port_->handle != INVALID_HANDLE_VALUE; }

void Cuart::Close() { port_->Shut(true, false); }

void Cuart::CloseLost() { port_->Shut(false, true); }

void Cuart::WriteFrame(const uint8_t* bytes, int count) {
  if (!IsOpen() || count <= 0) return;
  OVERLAPPED ov{};
  ov.hEvent = port_->writeEvent;
  DWORD written = 0;
  BOOL ok = ::WriteFile(port_->handle, bytes, DWORD(count), nullptr, &ov);
  if (ok || ::GetLastError() == ERROR_IO_PENDING) ok = ::GetOverlappedResult(port_->handle, &ov, &written, TRUE);
  if (!ok) LostLater(openings_);
}

qint64 Cuart::BytesAvailable() const { return IsOpen() ? port_->Unread() : 0; }

qint64 Cuart::Read(char* data, qint64 max) {
  if (!IsOpen()) return -1;
  port_->Watch(true);  // reading turns the watch on again
  return port_->Take(data, max);
}

void Cuart::SetReadThreshold(int bytes) {
  if (!IsOpen()) return;
  bytes = std::clamp(bytes, 1, 255);
  if (bytes != readThreshold_) {
    readThreshold_ = bytes;
    port_->threshold = bytes;
    port_->Offer();  // a lower threshold delivers what is there already
  }
  // The program says again what it awaits once it has taken what came: a
  // resting reader looks at it.
  port_->Wake();
}

// What the reader holds, and what the port holds that the reader has not
// taken yet (while it rests, that is all that came meanwhile).
int Cuart::BytesWaiting() const {
  if (!IsOpen()) return 0;
  return int(std::min<qsizetype>(port_->Unread() + port_->InQueue(), 1 << 30));
}

void Cuart::SetWatching(bool on) {
  if (!IsOpen()) return;
  port_->Watch(on);
  if (on) port_->Offer();
}
