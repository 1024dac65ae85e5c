// The simulated panel's own rules: how it takes requests apart, what it
// answers, the faults it shows (on its line too) and its control commands.
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <unistd.h>

#include "link/frame.h"
#include "simcommands.h"
#include "simframes.h"
#include "simlog.h"
#include "simmodel.h"
#include "simpanel.h"
#include "simrequest.h"
#include "simthread.h"

// Checks the simulated panel at three depths, on frames these helpers build and take apart byte by
// byte. The parser and model tests call straight in: bytes go through a parser to a request, the
// model turns it into answer frames, and Decode reads those back, with time passed in rather than
// waited for. The command tests run text lines against a panel that was never opened. The line
// tests talk over a real terminal device, either in this thread's event loop or, where the reader
// blocks, to a panel on its own thread. Faults travel in one SimFaults object that answering
// changes, so the tests look at it again afterwards.
Q_DECLARE_METATYPE(SimFaults)

namespace {

// Builds the bare header with the checksum at index 15 and the line feed at index 16. The length
// is written as given, not worked out from a payload, so a caller that adds one with WithPayload
// has to pass the matching number. The same layout serves for answers, with the status letter in
// place of the operation.
QByteArray Header(uint8_t command, uint8_t op, uint32_t address, uint32_t length,
                  const char* password = "7590") {
  RequestHeader h;
  h.command = command;
  h.operation = op;
  h.address = address;
  h.length = length;
  for (int i = 0; i < 4 && password[i]; ++i) h.password[i] = uint8_t(password[i]);
  QByteArray bytes(kHeaderSize, '\0');
  EncodeHeader(h, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

// Adds the payload and its two-byte trailer: a checksum over the payload alone, then a line feed.
// A 4-byte payload thus adds 6 bytes. An empty payload would still get a trailer, which is why
// frames of length 0 are built with Header alone.
QByteArray WithPayload(QByteArray header, const QByteArray& payload) {
  header += payload;
  header += char(Checksum(reinterpret_cast<const uint8_t*>(payload.constData()), size_t(payload.size())));
  header += '\n';
  return header;
}

// Stops at the first complete request and ignores what follows it. Bytes that hold no valid
// request give a default SimRequest, not a failure, so a badly built test request shows up only in
// the answer it gets.
SimRequest Parsed(const QByteArray& bytes) {
  SimRequestParser parser;
  for (char c : bytes)
    if (parser.Feed(uint8_t(c)) == SimRequestParser::Result::kRequest) return parser.request();
  return {};
}

// Header fields and payload of one answer frame.
struct Answer {
  RequestHeader header;
  QByteArray payload;
  // Both flags start false, and payloadSumOk stays so for an answer that is a bare header. Tests
  // therefore look at it only when the answer has a payload.
  bool headerSumOk = false;
  bool payloadSumOk = false;
};

// Reads the header without checking the size, so the frame must hold at least a full header. The
// payload is cut by the length the header announces, while its checksum is taken from the second
// last byte of the frame; the sum is checked over the announced bytes.
Answer Decode(const QByteArray& frame) {
  Answer a;
  const auto* b = reinterpret_cast<const uint8_t*>(frame.constData());
  a.header = DecodeHeader(b);
  a.headerSumOk = b[15] == Checksum(b, 15) && b[16] == '\n';
  a.payload = frame.mid(kHeaderSize, qsizetype(a.header.length));
  if (frame.size() > kHeaderSize)
    a.payloadSumOk = uint8_t(frame[frame.size() - 2]) ==
                         Checksum(b + kHeaderSize, size_t(a.payload.size())) &&
                     frame.endsWith('\n');
  return a;
}

// A fixed moment handed to the model as the current time, so that results do not depend on when
// the tests run.
const QDateTime kNow(QDate(2014, 3, 12), QTime(10, 0, 0));

constexpr int kWaitMs = 10000;  // upper bound for the panel to answer, never a measured time

// The tool's end of the panel's line: writes requests, collects what comes
// back and when its first and last bytes came, on a clock started before
// the requests went out.
class ToolEnd {
 public:
  // Non-blocking, because Read() empties the line until nothing is left and would otherwise freeze
  // the event loop on the last round. O_NOCTTY keeps the terminal from becoming this process's
  // controlling one. If the open fails there is no notifier, and the test has to ask isOpen()
  // before it writes.
  explicit ToolEnd(const QString& path)
      : fd_(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
    if (fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    // The notifier is also the context object of the connection, so the lambda holding this goes
    // away together with it.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Read(); });
  }
  ~ToolEnd() {
    // The notifier has to go before the descriptor is closed, or it would still be watching a
    // number that is no longer open.
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
  }
  bool isOpen() const { return fd_ >= 0; }

  // Requests are far shorter than the terminal's buffer: one write takes them.
  bool Write(const QByteArray& bytes) {
    // Started ahead of the write, so a time measured from here can only be longer than the panel's
    // own delay, never shorter. That makes lower bounds on firstMs and lastMs sound. A second
    // Write would restart the clock but leave firstMs as it was.
    clock_.start();
    return ::write(fd_, bytes.constData(), size_t(bytes.size())) == bytes.size();
  }
  bool WaitFor(qsizetype count) {
    // Runs the event loop while waiting, which is what lets the notifier fire and lets a panel
    // living in this same thread do its work. It returns as soon as enough bytes are in; more than
    // asked for also counts, so the caller compares the whole of received.
    return QTest::qWaitFor([&] { return received.size() >= count; }, kWaitMs);
  }

  QByteArray received;
  // Stays -1 until a byte arrives, which makes a check such as firstMs >= 0 fail on a silent line.
  qint64 firstMs = -1;
  qint64 lastMs = -1;

 private:
  // One signal may stand for several chunks, so this reads until the line is empty. Only the first
  // chunk sets firstMs, while each chunk moves lastMs on. An empty line and a read error end the
  // round alike.
  void Read() {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      if (firstMs < 0) firstMs = clock_.elapsed();
      lastMs = clock_.elapsed();
      received.append(buf, n);
    }
  }

  int fd_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QElapsedTimer clock_;
};

// What a tool reads from the serial side at path after writing request,
// until the line hangs up or kWaitMs pass with nothing new.
struct Hearing {
  QByteArray received;
  bool hungUp = false;         // poll() reported POLLHUP
  bool readEnded = false;      // read() then returned 0 or failed with EIO
  int writeErrno = 0;          // errno of a write() after the hang-up
};

// Blocks in poll() and runs no event loop, so the panel must be working on another thread, or it
// would never get to answer. If the open or the write fails, or the wait runs out, hungUp stays
// false and the caller's check on it fails.
Hearing HearUntilHangUp(const QString& path, const QByteArray& request) {
  Hearing h;
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return h;
  if (::write(fd, request.constData(), size_t(request.size())) != request.size()) {
    ::close(fd);
    return h;
  }
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The time limit starts anew on each round, so it bounds the silence between bytes and not the
    // whole exchange; a slowly paced answer is still heard to its end.
    const int ready = ::poll(&p, 1, kWaitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // Data comes before the hang-up: poll() can report both at once, and bytes already on the line
    // must be collected before the end is believed. Only a read that brings nothing leads on to
    // the checks below.
    if (n > 0) {
      h.received.append(buf, n);
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // POLLHUP is reported without being asked for in events, so POLLIN alone is enough in the
    // request.
    h.hungUp = p.revents & POLLHUP;
    // Must come before the write below, which may overwrite errno. When read() returned 0, errno
    // says nothing about it, hence the test of n first.
    h.readEnded = n == 0 || errno == EIO;
    if (::write(fd, "x", 1) < 0) h.writeErrno = errno;
    break;
  }
  ::close(fd);
  return h;
}

}  // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus _data. Each row builds its own model or panel, so no row depends on what another left
// behind.
class SimTest : public QObject {
  Q_OBJECT

 private slots:
  void requestParser_data();
  void requestParser();
  void passwordRule_data();
  void passwordRule();
  void memoryAnswers_data();
  void memoryAnswers();
  void clock_data();
  void clock();
  void textAnswers_data();
  void textAnswers();
  void faults_data();
  void faults();
  void historyClear_data();
  void historyClear();
  void noiseNeverStartsAFrame();
  void logHidesPassword();
  void commands_data();
  void commands();
  void lineFaults_data();
  void lineFaults();
  void historyAndLineCommands_data();
  void historyAndLineCommands();
  void unplug_data();
  void unplug();
};

// dropped counts frames that were begun and then given up, not stray bytes: garbage without a
// start byte gives 0. lastPayload is the payload of the last request only, so it is empty wherever
// a read comes last.
void SimTest::requestParser_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("requests");
  QTest::addColumn<int>("dropped");
  QTest::addColumn<QByteArray>("lastPayload");

  const QByteArray read = Header(1, 'r', 0xB000, 564);
  const QByteArray write = WithPayload(Header(1, 'w', 0, 4), "\x01\x02\x03\x04");
  QByteArray badHeaderSum = read;
  // One more than the right sum, modulo 256, so it is wrong whatever the right sum is.
  badHeaderSum[15] = char(badHeaderSum[15] + 1);
  QByteArray badHeaderEnd = read;
  badHeaderEnd[16] = '\r';
  QByteArray badPayloadSum = write;
  badPayloadSum[badPayloadSum.size() - 2] = 0;
  QByteArray badPayloadEnd = write;
  badPayloadEnd[badPayloadEnd.size() - 1] = 0;

  QTest::newRow("read, no payload") << read << 1 << 0 << QByteArray();
  QTest::newRow("write with payload") << write << 1 << 0 << QByteArray("\x01\x02\x03\x04");
  QTest::newRow("write of length 0") << Header(1, 'w', 0, 0) << 1 << 0 << QByteArray();
  // The size is given because the garbage begins with a zero byte, which would otherwise end the
  // string at once.
  QTest::newRow("garbage before") << QByteArray("\x00\x41\x0D", 3) + write << 1 << 0
                                  << QByteArray("\x01\x02\x03\x04");
  // The extra 0xAA opens a false frame that takes in the start of the real one. Giving up the
  // false frame must not lose those bytes: one drop, and the write is still found whole.
  QTest::newRow("stray start byte before") << "\xAA" + write << 1 << 1
                                           << QByteArray("\x01\x02\x03\x04");
  QTest::newRow("header checksum") << badHeaderSum << 0 << 1 << QByteArray();
  QTest::newRow("header end") << badHeaderEnd << 0 << 1 << QByteArray();
  QTest::newRow("payload checksum") << badPayloadSum << 0 << 1 << QByteArray();
  QTest::newRow("payload end") << badPayloadEnd << 0 << 1 << QByteArray();
  QTest::newRow("payload checksum, then a request") << badPayloadSum + read << 1 << 1
                                                    << QByteArray();
  // Only a header is fed, and it is dropped at once rather than after waiting for 16366 bytes of
  // payload. With the row below this pins the limit from both sides: 17 header bytes, 16365 of
  // payload and 2 of trailer make 16384.
  QTest::newRow("length beyond any request") << Header(1, 'w', 0, 16366) << 0 << 1 << QByteArray();
  QTest::newRow("largest request") << WithPayload(Header(1, 'w', 0, 16365), QByteArray(16365, 'x'))
                                   << 1 << 0 << QByteArray(16365, 'x');
  // The write's payload must not cling to the read that follows it, so the expected last payload
  // is empty.
  QTest::newRow("two in a row") << write + read << 2 << 0 << QByteArray();
}

void SimTest::requestParser() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, requests);
  QFETCH(int, dropped);
  QFETCH(QByteArray, lastPayload);

  SimRequestParser parser;
  int gotRequests = 0;
  int gotDropped = 0;
  QByteArray payload;
  for (char c : bytes) {
    switch (parser.Feed(uint8_t(c))) {
      case SimRequestParser::Result::kRequest:
        ++gotRequests;
        // Copied at the moment the request is reported, since the parser goes on to take the next
        // bytes. A later request replaces the copy, even with an empty payload.
        payload = QByteArray(reinterpret_cast<const char*>(parser.request().payload.data()),
                             qsizetype(parser.request().payload.size()));
        break;
      case SimRequestParser::Result::kDropped: ++gotDropped; break;
      case SimRequestParser::Result::kNone: break;
    }
  }
  QCOMPARE(gotRequests, requests);
  QCOMPARE(gotDropped, dropped);
  QCOMPARE(payload, lastPayload);
  // After the last byte the parser must be waiting for a new frame. A parser still in the middle
  // of one would swallow the next request.
  QVERIFY(parser.idle());
}

// The rule the rows describe: the panel's password is cut or zero-padded to four bytes, one from
// the low byte of each character, and compared with the four bytes in the header.
void SimTest::passwordRule_data() {
  QTest::addColumn<QString>("panelPassword");
  QTest::addColumn<QByteArray>("sent");
  QTest::addColumn<bool>("matches");

  QTest::newRow("same four") << "7590" << QByteArray("7590") << true;
  QTest::newRow("other four") << "7590" << QByteArray("7591") << false;
  QTest::newRow("two characters, zero-padded") << "75" << QByteArray("75\0\0", 4) << true;
  QTest::newRow("longer password cut to four") << "759012" << QByteArray("7590") << true;
  QTest::newRow("empty password") << "" << QByteArray(4, '\0') << true;
  // U+010D has the low byte 0x0D. The expected bytes are written as two joined literals because
  // the digits 123 would otherwise be read as part of the hex escape.
  QTest::newRow("low byte of a wide character") << QString::fromUtf16(u"\u010D123") << QByteArray("\x0D" "123")
                                                << true;
}

void SimTest::passwordRule() {
  QFETCH(QString, panelPassword);
  QFETCH(QByteArray, sent);
  QFETCH(bool, matches);
  SimModel model;
  model.SetPassword(panelPassword);
  RequestHeader h;
  // Copies without a bound into the four-byte field, so each row must send exactly four bytes;
  // that is why shorter passwords are spelled out with their zeros.
  std::copy(sent.begin(), sent.end(), h.password);
  QCOMPARE(model.PasswordMatches(h), matches);
}

// The status is 'a' for an answered request and 'h' for a wrong password, which comes without a
// payload and leaves the memory alone. memoryAt100 is looked at after the answer, so reads are
// checked for side effects too.
void SimTest::memoryAnswers_data() {
  QTest::addColumn<QByteArray>("request");
  QTest::addColumn<char>("status");
  QTest::addColumn<QByteArray>("payload");
  QTest::addColumn<QByteArray>("memoryAt100");

  const QByteArray four("\x11\x22\x33\x44");
  QTest::newRow("read") << Header(1, 'r', 0x100, 4) << 'a' << QByteArray("\xA0\xA1\xA2\xA3")
                        << QByteArray("\xA0\xA1\xA2\xA3");
  QTest::newRow("read of length 0") << Header(1, 'r', 0x100, 0) << 'a' << QByteArray()
                                    << QByteArray("\xA0\xA1\xA2\xA3");
  QTest::newRow("read, wrong password") << Header(1, 'r', 0x100, 4, "7591") << 'h' << QByteArray()
                                        << QByteArray("\xA0\xA1\xA2\xA3");
  // Memory ends at 0x2FFFF, so a read of 4 from 0x2FFFE gets two stored bytes and then two zeros.
  // The answer keeps the length asked for instead of being cut or refused.
  QTest::newRow("read past the end") << Header(1, 'r', 0x2FFFE, 4) << 'a'
                                     << QByteArray("\xFE\xFF\0\0", 4)
                                     << QByteArray("\xA0\xA1\xA2\xA3");
  QTest::newRow("write") << WithPayload(Header(1, 'w', 0x100, 4), four) << 'a' << QByteArray()
                         << four;
  QTest::newRow("write, wrong password") << WithPayload(Header(1, 'w', 0x100, 4, "0000"), four)
                                         << 'h' << QByteArray() << QByteArray("\xA0\xA1\xA2\xA3");
}

void SimTest::memoryAnswers() {
  QFETCH(QByteArray, request);
  QFETCH(char, status);
  QFETCH(QByteArray, payload);
  QFETCH(QByteArray, memoryAt100);
  SimModel model;
  model.SetMemory(0x100, "\xA0\xA1\xA2\xA3");
  // Were the bytes 01 02 kept somewhere, the read past the end would show them instead of zeros.
  model.SetMemory(0x2FFFE, "\xFE\xFF\x01\x02");  // the last two bytes lie outside
  SimFaults none;

  const SimRequest r = Parsed(request);
  const QList<QByteArray> frames = model.Answer(r, none, kNow);
  QCOMPARE(frames.size(), 1);
  const Answer a = Decode(frames[0]);
  QVERIFY(a.headerSumOk);
  QCOMPARE(char(a.header.operation), status);
  // An answer repeats the command and address of its request, also when the password was wrong,
  // and its length tells the payload it carries, not the length that was asked for.
  QCOMPARE(a.header.command, r.header.command);
  QCOMPARE(a.header.address, r.header.address);
  QCOMPARE(a.header.length, uint32_t(payload.size()));
  QCOMPARE(a.payload, payload);
  if (!payload.isEmpty()) QVERIFY(a.payloadSumOk);
  QCOMPARE(model.memory(0x100, 4), memoryAt100);
}

// The two directions use different orders: setting sends year, month, day, reading returns day,
// month, year, and the time follows as hour, minute, second in both. So 0D 0C 1F 17 3B 3A, which
// is 31 December 2013 23:59:58, reads back as 1F 0C 0D 17 3B 3A.
void SimTest::clock_data() {
  QTest::addColumn<QByteArray>("set");
  QTest::addColumn<int>("secondsLater");
  QTest::addColumn<QByteArray>("read");

  QTest::newRow("as set") << QByteArray("\x0D\x0C\x1F\x17\x3B\x3A") << 0
                          << QByteArray("\x1F\x0C\x0D\x17\x3B\x3A");
  // Three seconds after 23:59:58 on 31 December 13 is 00:00:01 on 1 January 14, so second, minute,
  // hour, day, month and year all have to carry.
  QTest::newRow("runs on into the new year") << QByteArray("\x0D\x0C\x1F\x17\x3B\x3A") << 3
                                             << QByteArray("\x01\x01\x0E\x00\x00\x01", 6);
  QTest::newRow("29 February of a leap year") << QByteArray("\x0C\x02\x1D\x08\x07\x03") << 0
                                              << QByteArray("\x1D\x02\x0C\x08\x07\x03");
  // A time that does not exist stops the clock at those bytes.
  QTest::newRow("PC without a time") << QByteArray("\x30\x00\x00\xFF\xFF\xFF", 6) << 10
                                     << QByteArray("\x00\x00\x30\xFF\xFF\xFF", 6);
  // Year 0x0D is 2013, which has no 29 February. Ten seconds later the same bytes come back, only
  // with day and year in the reading order.
  QTest::newRow("29 February of another year") << QByteArray("\x0D\x02\x1D\x08\x07\x03") << 10
                                               << QByteArray("\x1D\x02\x0D\x08\x07\x03");
}

void SimTest::clock() {
  QFETCH(QByteArray, set);
  QFETCH(int, secondsLater);
  QFETCH(QByteArray, read);
  SimModel model;
  SimFaults none;

  const QList<QByteArray> setAnswer = model.Answer(Parsed(WithPayload(Header(2, 'w', 0, 6), set)), none, kNow);
  QCOMPARE(setAnswer.size(), 1);
  QCOMPARE(char(Decode(setAnswer[0]).header.operation), 'a');
  QCOMPARE(Decode(setAnswer[0]).header.length, 0u);

  // The later moment is passed in, so the clock moves on without any waiting. The request has
  // length 0 and still gets six bytes, because the length of a clock answer does not follow the
  // request.
  const QList<QByteArray> frames = model.Answer(Parsed(Header(2, 'r', 0, 0)), none, kNow.addSecs(secondsLater));
  QCOMPARE(frames.size(), 1);
  QCOMPARE(Decode(frames[0]).payload, read);
}

void SimTest::textAnswers_data() {
  QTest::addColumn<QByteArray>("request");
  QTest::addColumn<QByteArray>("text");

  QTest::newRow("firmware") << Header(4, 'r', 0, 0) << QByteArray("BRENTA-SIM 1.00");
  // Size 5 takes in the literal's own terminating zero, to match the length 5 in the header.
  QTest::newRow("credit *22#") << WithPayload(Header(5, 'w', 0, 5), QByteArray("*22#", 5))
                               << QByteArray("Kredit *22#: 250,00 Kc");
  // The code ends at its first zero: of the 8 bytes sent, the panel uses the five of *104# and
  // ignores the zz behind the zero.
  QTest::newRow("credit code cut at its zero")
      << WithPayload(Header(5, 'w', 0, 8), QByteArray("*104#\0zz", 8))
      << QByteArray("Kredit *104#: 250,00 Kc");
}

// Text answers carry the text and a terminating zero.
void SimTest::textAnswers() {
  QFETCH(QByteArray, request);
  QFETCH(QByteArray, text);
  SimModel model;
  SimFaults none;
  const QList<QByteArray> frames = model.Answer(Parsed(request), none, kNow);
  QCOMPARE(frames.size(), 1);
  QCOMPARE(Decode(frames[0]).payload, text + '\0');
}

// The fault object is reused from row to row and emptied in between, so that each row carries one
// fault. Where no frame is expected, the columns after frames are placeholders that are not
// compared.
void SimTest::faults_data() {
  QTest::addColumn<SimFaults>("faults");
  QTest::addColumn<QByteArray>("request");
  QTest::addColumn<int>("frames");
  QTest::addColumn<char>("status");
  QTest::addColumn<int>("length");
  QTest::addColumn<bool>("headerSumOk");
  QTest::addColumn<bool>("payloadSumOk");

  const QByteArray read = Header(1, 'r', 0, 64);
  const QByteArray history = Header(9, 'r', 0, 0);
  SimFaults f;
  f.silence = 1;
  QTest::newRow("silence") << f << read << 0 << 'a' << 0 << true << true;
  f = {};
  f.wrongPassword = true;
  QTest::newRow("wrong password") << f << read << 1 << 'h' << 0 << true << true;
  f = {};
  f.badHeaderChecksum = true;
  QTest::newRow("header checksum") << f << read << 1 << 'a' << 64 << false << true;
  f = {};
  f.badPayloadChecksum = true;
  QTest::newRow("payload checksum") << f << read << 1 << 'a' << 64 << true << false;
  f = {};
  f.shortBy = 10;
  // The shortened answer is sound in itself: 64 - 10 = 54 bytes, announced as 54 and with a
  // matching checksum. Only a reader that compares the length with what it asked for can notice.
  QTest::newRow("short") << f << read << 1 << 'a' << 54 << true << true;
  f.shortBy = 100;
  // Taking 100 from 64 stops at 0 and must not wrap around to a huge length.
  QTest::newRow("short to nothing") << f << read << 1 << 'a' << 0 << true << true;
  f = {};
  f.longBy = 10;
  QTest::newRow("long") << f << read << 1 << 'a' << 74 << true << true;
  f = {};
  f.badPayloadChecksum = true;
  // Each history record is a frame of its own, so two records give two frames; the length 4 is
  // three letters and a terminating zero. The fault is looked for in the first of them.
  QTest::newRow("payload checksum of a history record") << f << history << 2 << 'a' << 4 << true
                                                        << false;
}

// A fault spoils one answer and is used up by it: the next answer is sound.
void SimTest::faults() {
  QFETCH(SimFaults, faults);
  QFETCH(QByteArray, request);
  QFETCH(int, frames);
  QFETCH(char, status);
  QFETCH(int, length);
  QFETCH(bool, headerSumOk);
  QFETCH(bool, payloadSumOk);
  SimModel model;
  model.FillFromSeed(1);
  model.SetHistory({"ABC", "DEF"});
  const SimRequest r = Parsed(request);

  // Answer() takes the faults by reference and clears what it used. The same object goes into the
  // second call below, which is how the test sees that the fault is spent.
  const QList<QByteArray> spoiled = model.Answer(r, faults, kNow);
  QCOMPARE(spoiled.size(), frames);
  if (frames > 0) {
    const Answer a = Decode(spoiled[0]);
    QCOMPARE(char(a.header.operation), status);
    QCOMPARE(a.header.length, uint32_t(length));
    QCOMPARE(a.headerSumOk, headerSumOk);
    if (length > 0) QCOMPARE(a.payloadSumOk, payloadSumOk);
  }

  const QList<QByteArray> next = model.Answer(r, faults, kNow);
  QVERIFY(!next.isEmpty());
  for (const QByteArray& frame : next) {
    const Answer a = Decode(frame);
    QCOMPARE(char(a.header.operation), 'a');
    QVERIFY(a.headerSumOk);
    if (a.header.length > 0) QVERIFY(a.payloadSumOk);
  }
  // Full length again: 64 bytes of memory, or the 4 of the first history record. Reading the
  // history does not use it up, so the second request gets both records anew.
  QCOMPARE(Decode(next[0]).header.length, r.header.command == kCmdHistory ? 4u : 64u);
}

void SimTest::lineFaults_data() {
  QTest::addColumn<SimFaults>("faults");
  QTest::addColumn<int>("baud");
  QTest::addColumn<bool>("setWhileHandled");  // set from onRequest for the first request
  QTest::addColumn<QByteArray>("before");      // what comes ahead of the first answer

  const QByteArray record("12.3. 10:00  poplach");
  // Built just like an answer to command 9, although nobody asked for the history; the tool has to
  // tell it from the answer it is waiting for. The length counts the terminating zero: 20 + 1 =
  // 21.
  const QByteArray historyFrame = WithPayload(Header(9, 'a', 0, uint32_t(record.size() + 1)), record + '\0');
  SimFaults f;
  f.lateMs = 150;
  QTest::newRow("late") << f << 0 << false << QByteArray();
  QTest::newRow("late, paced") << f << 19200 << false << QByteArray();
  QTest::newRow("late, set while its request is handled") << f << 0 << true << QByteArray();
  f = {};
  f.learntCodeBeforeAnswer = "1A2B3C";
  QTest::newRow("learnt code") << f << 0 << false << QByteArray("WRL: 1A2B3C\r\n");
  QTest::newRow("learnt code, paced") << f << 19200 << false << QByteArray("WRL: 1A2B3C\r\n");
  f = {};
  f.historyBeforeAnswer = record;
  QTest::newRow("history record") << f << 0 << false << historyFrame;
  QTest::newRow("history record, paced") << f << 19200 << false << historyFrame;
  QTest::newRow("history record, set while its request is handled") << f << 0 << true << historyFrame;
}

// Two requests in one go: the fault's bytes come right before the first
// answer, a late first answer comes no earlier than it is due, and the
// second answer always comes after the first, sound.
void SimTest::lineFaults() {
  QFETCH(SimFaults, faults);
  QFETCH(int, baud);
  QFETCH(bool, setWhileHandled);
  QFETCH(QByteArray, before);

  SimPanel panel;
  QVERIFY2(panel.Open(), qPrintable(panel.errorString()));
  panel.SetBaud(baud);
  panel.model().SetMemory(0x100, "\x01\x02\x03\x04");
  if (setWhileHandled) {
    // Runs once for each request, before its answer is made, so a fault set here must still hit
    // that very answer. The counter lives inside the lambda and lets only the first request set
    // it.
    panel.onRequest = [&panel, faults, seen = 0](const SimLogEntry&) mutable {
      if (seen++ == 0) panel.faults() = faults;
    };
  } else {
    panel.faults() = faults;
  }
  ToolEnd tool(panel.slavePath());
  QVERIFY(tool.isOpen());

  const QByteArray firmwareAnswer = WithPayload(Header(4, 'a', 0, 16), QByteArray("BRENTA-SIM 1.00", 16));
  const QByteArray memoryAnswer = WithPayload(Header(1, 'a', 0x100, 4), "\x01\x02\x03\x04");
  const QByteArray expected = before + firmwareAnswer + memoryAnswer;
  // Both requests are on the line before either is answered, so while a late first answer is held
  // back the second one is already waiting and must not overtake it.
  QVERIFY(tool.Write(Header(4, 'r', 0, 0) + Header(1, 'r', 0x100, 4)));
  QVERIFY(tool.WaitFor(expected.size()));

  QCOMPARE(tool.received, expected);
  QVERIFY2(tool.firstMs >= faults.lateMs, qPrintable(QString::number(tool.firstMs)));
  // At a set baud rate every byte, the fault's too, takes its line time.
  const qint64 lineMs = baud > 0 ? qint64(expected.size()) * 10'000 / baud : 0;
  // A byte takes 10 bits on the line with its start and stop bit, hence 10000 / baud milliseconds
  // each. The two answers are 35 + 23 = 58 bytes, which at 19200 baud is at least 30 ms. Without a
  // baud rate the bound is 0 and shows only that something came.
  QVERIFY2(tool.lastMs >= lineMs, qPrintable(QString::number(tool.lastMs)));
  // The faults are spent once used; left in place, they would also spoil the answers to later
  // requests.
  QCOMPARE(panel.faults().lateMs, 0);
  QVERIFY(panel.faults().learntCodeBeforeAnswer.isEmpty());
  QVERIFY(panel.faults().historyBeforeAnswer.isEmpty());
}

// As the rows show, a write clears the history when it reaches the two bytes from 0x20000 on and
// what it puts there is zero. A write that only touches the neighbouring bytes does not.
void SimTest::historyClear_data() {
  QTest::addColumn<uint>("address");
  QTest::addColumn<QByteArray>("payload");
  QTest::addColumn<bool>("cleared");

  QTest::newRow("two zeros at 0x20000") << 0x20000u << QByteArray(2, '\0') << true;
  QTest::newRow("zeros across 0x20000") << 0x1FFFFu << QByteArray(4, '\0') << true;
  // Two bytes from 0x1FFFF cover 0x1FFFF and 0x20000, so just the first byte of the pair is
  // written, and that is enough.
  QTest::newRow("one zero at the last byte") << 0x1FFFFu << QByteArray(2, '\0') << true;
  QTest::newRow("non-zero second byte") << 0x20000u << QByteArray("\0\x01", 2) << false;
  QTest::newRow("zeros just before") << 0x1FFFEu << QByteArray(2, '\0') << false;
  QTest::newRow("zeros just after") << 0x20002u << QByteArray(2, '\0') << false;
}

void SimTest::historyClear() {
  QFETCH(uint, address);
  QFETCH(QByteArray, payload);
  QFETCH(bool, cleared);
  SimModel model;
  model.SetHistory({"ABC"});
  SimFaults none;
  model.Answer(Parsed(WithPayload(Header(1, 'w', address, uint32_t(payload.size())), payload)), none,
               kNow);
  QCOMPARE(model.history().isEmpty(), cleared);
}

void SimTest::noiseNeverStartsAFrame() {
  const QByteArray noise = NoiseBytes(1000);
  QCOMPARE(noise.size(), 1000);
  // 0xAA begins a frame and W begins a "WRL:" line. Noise holding either could be taken for the
  // start of a real message, and the result of a noise test would then depend on chance.
  QVERIFY(!noise.contains('\xAA'));
  QVERIFY(!noise.contains('W'));
}

void SimTest::logHidesPassword() {
  const SimRequest r = Parsed(WithPayload(Header(1, 'w', 0xB000, 3, "7590"), "abc"));
  const SimLogEntry e = MaskedLogEntry(r, true, true);
  // The stars are already in the entry, not put in when it is formatted, so whoever receives or
  // keeps an entry does not hold the password.
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(e.header.password), 4), QByteArray("****"));
  const QString line = FormatLogEntry(e);
  QVERIFY2(!line.contains("7590"), qPrintable(line));
  QCOMPARE(line, QStringLiteral("cmd 1 w addr 0x0000b000 len 3 pw **** ok payload 3: 61 62 63"));
}

// Blank lines and comments get an empty reply. A line that is refused must leave the faults at
// their defaults, so those rows carry an untouched SimFaults.
void SimTest::commands_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("reply");
  QTest::addColumn<SimFaults>("faults");
  QTest::addColumn<bool>("quit");

  SimFaults f;
  QTest::newRow("empty line") << "  " << QString() << f << false;
  QTest::newRow("comment") << "# silence 3" << QString() << f << false;
  QTest::newRow("learnt code") << "wrl 1A2B" << "ok" << f << false;
  QTest::newRow("quit") << "quit" << "ok" << f << true;
  QTest::newRow("unknown") << "reboot" << "error: unknown command \"reboot\"" << f << false;
  QTest::newRow("count missing") << "silence" << "error: silence takes one whole number" << f
                                 << false;
  QTest::newRow("negative count") << "noise -3" << "error: noise takes one whole number" << f
                                  << false;
  QTest::newRow("badsum of what") << "badsum trailer"
                                  << "error: badsum takes \"header\" or \"payload\"" << f << false;
  f.silence = 3;
  QTest::newRow("silence") << "silence 3" << "ok" << f << false;
  f = {};
  f.badHeaderChecksum = true;
  QTest::newRow("header checksum") << "badsum header" << "ok" << f << false;
  f = {};
  f.badPayloadChecksum = true;
  // The command word is accepted in capitals as well.
  QTest::newRow("payload checksum") << "BADSUM payload" << "ok" << f << false;
  f = {};
  f.noise = 5;
  QTest::newRow("noise, extra blanks") << "  noise   5 " << "ok" << f << false;
  f = {};
  f.pauseMs = 600;
  QTest::newRow("pause") << "pause 600" << "ok" << f << false;
  f = {};
  f.trickleGapMs = 20;
  QTest::newRow("trickle") << "trickle 20" << "ok" << f << false;
  f = {};
  f.shortBy = 10;
  QTest::newRow("short") << "short 10" << "ok" << f << false;
  f = {};
  f.longBy = 2;
  QTest::newRow("long") << "long 2" << "ok" << f << false;
  f = {};
  f.wrongPassword = true;
  QTest::newRow("wrong password") << "wrongpw" << "ok" << f << false;
  f = {};
  f.lateMs = 300;
  QTest::newRow("late") << "late 300" << "ok" << f << false;
  f = {};
  f.learntCodeBeforeAnswer = "1A2B";
  QTest::newRow("learnt code before the answer") << "wrlbefore 1A2B" << "ok" << f << false;
  f = {};
  f.historyBeforeAnswer = "12.3. 10:00  zapnuto";
  // The blank at the end of the line is dropped, but the two blanks inside the record stay, since
  // they belong to its text.
  QTest::newRow("history record before the answer") << "historybefore 12.3. 10:00  zapnuto " << "ok"
                                                    << f << false;
  f = {};
  f.unplugAfter = 0;
  // 0 is a real setting here, hanging up before the first byte; the fault is off at -1.
  QTest::newRow("unplug before the answer") << "unplug 0" << "ok" << f << false;
  f.unplugAfter = 20;
  QTest::newRow("unplug inside the answer") << "unplug 20" << "ok" << f << false;
  f = {};
  QTest::newRow("unplug where") << "unplug" << "error: unplug takes one whole number" << f << false;
  QTest::newRow("learnt code missing") << "wrlbefore" << "error: wrlbefore takes a code" << f << false;
  f = {};
  f.endlessGapMs = 500;
  QTest::newRow("endless line") << "endless 500" << "ok" << f << false;
  f.endlessGapMs = 0;
  QTest::newRow("endless line, back to back") << "endless 0" << "ok" << f << false;
  f = {};
  f.announcedLength = 0xFFFFFFF0u;
  QTest::newRow("announced length in hex") << "announce 0xFFFFFFF0" << "ok" << f << false;
  // 4294967295 is the largest value of 32 bits. The next number, tried below, has to be refused
  // and not wrap around to 0.
  f.announcedLength = 4294967295u;
  QTest::newRow("largest announced length") << "announce 4294967295" << "ok" << f << false;
  f = {};
  const QString announceError = QStringLiteral("error: announce takes a length from 0 to 4294967295");
  QTest::newRow("announced length too large") << "announce 4294967296" << announceError << f << false;
  QTest::newRow("announced length not a number") << "announce lots" << announceError << f << false;
}

void SimTest::commands() {
  QFETCH(QString, line);
  QFETCH(QString, reply);
  QFETCH(SimFaults, faults);
  QFETCH(bool, quit);
  SimPanel panel;  // not opened: commands must not need the line
  bool gotQuit = false;

  QCOMPARE(RunSimCommand(panel, line, &gotQuit), reply);
  QCOMPARE(gotQuit, quit);
  // Compared field by field, so that a failure names the field. A field added to SimFaults goes
  // unchecked until it gets a line here.
  const SimFaults& got = panel.faults();
  QCOMPARE(got.silence, faults.silence);
  QCOMPARE(got.wrongPassword, faults.wrongPassword);
  QCOMPARE(got.badHeaderChecksum, faults.badHeaderChecksum);
  QCOMPARE(got.badPayloadChecksum, faults.badPayloadChecksum);
  QCOMPARE(got.shortBy, faults.shortBy);
  QCOMPARE(got.longBy, faults.longBy);
  QCOMPARE(got.noise, faults.noise);
  QCOMPARE(got.pauseMs, faults.pauseMs);
  QCOMPARE(got.trickleGapMs, faults.trickleGapMs);
  QCOMPARE(got.lateMs, faults.lateMs);
  QCOMPARE(got.learntCodeBeforeAnswer, faults.learntCodeBeforeAnswer);
  QCOMPARE(got.historyBeforeAnswer, faults.historyBeforeAnswer);
  QCOMPARE(got.unplugAfter, faults.unplugAfter);
  QCOMPARE(got.endlessGapMs, faults.endlessGapMs);
  QCOMPARE(got.announcedLength, faults.announcedLength);
}

void SimTest::historyAndLineCommands_data() {
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QList<QByteArray>>("records");
  QTest::addColumn<int>("gap");
  QTest::addColumn<int>("baud");

  QTest::newRow("records in order")
      << QStringList{"history add ABC", "history add 12.3. 10:00  zapnuto "}
      << QList<QByteArray>{"ABC", "12.3. 10:00  zapnuto"} << 0 << 0;
  // fromLatin1 turns each byte into one character, and the command must turn each back into the
  // same byte. Stored as UTF-8, the two bytes would become four.
  QTest::newRow("8-bit text kept byte for byte")
      << QStringList{QString::fromLatin1("history add \xE1\x9A")} << QList<QByteArray>{"\xE1\x9A"}
      << 0 << 0;
  QTest::newRow("clear") << QStringList{"history add ABC", "history clear", "history add DEF"}
                         << QList<QByteArray>{"DEF"} << 0 << 0;
  QTest::newRow("gap and baud") << QStringList{"history gap 250", "baud 19200"}
                                << QList<QByteArray>{} << 250 << 19200;
  // The replies are not looked at in this test, so a refused line shows only in the gap and baud
  // rate staying at 0.
  QTest::newRow("bad gap ignored") << QStringList{"history gap x", "baud -1"}
                                   << QList<QByteArray>{} << 0 << 0;
}

void SimTest::historyAndLineCommands() {
  QFETCH(QStringList, lines);
  QFETCH(QList<QByteArray>, records);
  QFETCH(int, gap);
  QFETCH(int, baud);
  SimPanel panel;
  // None of these rows quits, so no place for the quit flag is passed.
  for (const QString& line : lines) RunSimCommand(panel, line, nullptr);
  QCOMPARE(panel.model().history(), records);
  QCOMPARE(panel.historyGap(), gap);
  QCOMPARE(panel.baud(), baud);
}

// after counts bytes of the answer being sent when the fault is set, not of everything sent on the
// line. Set while request 1, the second, is handled, kHeaderSize + 3 lets the whole first answer
// through and then 20 bytes of the next: 23 + 20 = 43 bytes heard.
void SimTest::unplug_data() {
  QTest::addColumn<int>("after");
  QTest::addColumn<int>("atRequest");  // -1: set before; k: set while request k is handled
  QTest::addColumn<int>("baud");
  QTest::addColumn<QByteArray>("heard");

  // The requests go out in one write: a memory read, then the firmware.
  const QByteArray memoryAnswer = WithPayload(Header(1, 'a', 0x100, 4), "\x01\x02\x03\x04");
  const QByteArray firmwareAnswer = WithPayload(Header(4, 'a', 0, 16), QByteArray("BRENTA-SIM 1.00", 16));
  QTest::newRow("nothing of the answer") << 0 << -1 << 0 << QByteArray();
  QTest::newRow("inside the header") << 5 << -1 << 0 << memoryAnswer.left(5);
  QTest::newRow("inside the header, paced") << 5 << -1 << 19200 << memoryAnswer.left(5);
  QTest::newRow("inside the payload") << kHeaderSize + 2 << -1 << 0 << memoryAnswer.left(kHeaderSize + 2);
  // The memory answer goes out whole, yet the hang-up comes before the firmware answer, although
  // that request was already written.
  QTest::newRow("right after the whole answer") << int(memoryAnswer.size()) << -1 << 0 << memoryAnswer;
  QTest::newRow("nothing of the second answer, set while it is handled")
      << 0 << 1 << 0 << memoryAnswer;
  QTest::newRow("inside the second answer's payload, set while it is handled")
      << kHeaderSize + 3 << 1 << 0 << memoryAnswer + firmwareAnswer.left(kHeaderSize + 3);
  QTest::newRow("inside the second answer's payload, set while it is handled, paced")
      << kHeaderSize + 3 << 1 << 19200 << memoryAnswer + firmwareAnswer.left(kHeaderSize + 3);
}

// The tool gets just the bytes let through, then its port hangs up; the
// panel is off the line until it is plugged in again, on a new line that
// answers in full.
void SimTest::unplug() {
  QFETCH(int, after);
  QFETCH(int, atRequest);
  QFETCH(int, baud);
  QFETCH(QByteArray, heard);

  // On its own thread because HearUntilHangUp blocks this one until the line ends.
  SimPanelThread panel;
  QVERIFY2(panel.isOpen(), qPrintable(panel.errorString()));
  panel.SetBaud(baud);
  panel.SetMemory(0x100, "\x01\x02\x03\x04");
  if (atRequest < 0) {
    panel.Unplug(after);
  } else {
    panel.Call([after, atRequest](SimPanel& p) {
      // The handler outlives this call, so after and atRequest are captured by value; only the
      // panel itself is held by reference.
      p.onRequest = [&p, after, atRequest, seen = 0](const SimLogEntry&) mutable {
        if (seen++ == atRequest) p.faults().unplugAfter = after;
      };
    });
  }

  const Hearing h = HearUntilHangUp(panel.slavePath(), Header(1, 'r', 0x100, 4) + Header(4, 'r', 0, 0));
  QCOMPARE(h.received, heard);
  QVERIFY(h.hungUp);
  QVERIFY(h.readEnded);
  // Writing to a terminal that has hung up fails with EIO, which sets it apart from a line that
  // merely has nothing to say.
  QCOMPARE(h.writeErrno, EIO);
  QVERIFY(!panel.isOpen());
  // The fault is used up by the hang-up. Were it still set, the line opened by Replug() would be
  // cut as well.
  QCOMPARE(panel.faults().unplugAfter, -1);

  QVERIFY2(panel.Replug(), qPrintable(panel.errorString()));
  QVERIFY(panel.isOpen());
  // Replugging does not remove the handler, so it is taken off here and the new line is tried
  // without it.
  panel.Call([](SimPanel& p) { p.onRequest = nullptr; });
  // The path is asked for again because replugging opens a new line. The memory is not set again,
  // so the answer below also shows that it survived being unplugged.
  ToolEnd tool(panel.slavePath());
  QVERIFY(tool.isOpen());
  const QByteArray memoryAnswer = WithPayload(Header(1, 'a', 0x100, 4), "\x01\x02\x03\x04");
  QVERIFY(tool.Write(Header(1, 'r', 0x100, 4)));
  QVERIFY(tool.WaitFor(memoryAnswer.size()));
  QCOMPARE(tool.received, memoryAnswer);
}

// No window is needed, but an application object is: the notifiers and the waiting in ToolEnd
// depend on its event loop.
QTEST_GUILESS_MAIN(SimTest)
#include "tst_sim.moc"
