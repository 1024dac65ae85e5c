// Transactions over a real pseudo-terminal: PanelLink with its serial port
// on one side, the simulated panel on its own thread on the other.
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <vector>

#include "link/frame.h"
#include "link/linkstate.h"
#include "link/panellink.h"
#include "link/transferpolicy.h"
#include "simframes.h"
#include "simthread.h"

Q_DECLARE_METATYPE(SimFaults)

namespace {

const QString kPassword = QStringLiteral("7590");

RequestHeader Request(uint8_t command, uint8_t operation, uint32_t address, uint32_t length,
                      const QString& password = kPassword) {
  RequestHeader h;
  h.command = command;
  h.operation = operation;
  h.address = address;
  h.length = length;
  PasswordBytes(h, std::u16string_view(reinterpret_cast<const char16_t*>(password.utf16()),
                                       size_t(password.size())));
  return h;
}

QByteArray Bytes(const uint8_t* data, qsizetype count) {
  return QByteArray(reinterpret_cast<const char*>(data), count);
}

// The zero-terminated text at the start of a buffer.
QByteArray CText(const uint8_t* data) { return QByteArray(reinterpret_cast<const char*>(data)); }

}  // namespace

class TransactionTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void memoryTransfer_data();
  void memoryTransfer();
  void textQuery_data();
  void textQuery();
  void lostAnswer_data();
  void lostAnswer();
  void spoiledButAnswered_data();
  void spoiledButAnswered();
  void learntCodeIsNoAnswer_data();
  void learntCodeIsNoAnswer();
  void trickle_data();
  void trickle();
  void deadline_data();
  void deadline();
  void neverQuiet();
  void chunkedRead64K_data();
  void chunkedRead64K();
  void requestOnTheWire_data();
  void requestOnTheWire();
  void overLongAnswerDropped_data();
  void overLongAnswerDropped();
  void historyRecords();
  void historyClear_data();
  void historyClear();
  void errorOfTheDeadPortSpareTheNext();
  void openProblems_data();
  void openProblems();

 private:
  // One request: the first payloadLength bytes of `buffer` go out, the
  // answer's payload comes back into it; `last` is the answer.
  bool Run(const RequestHeader& h, int payloadLength, std::span<uint8_t> buffer, int timeout) {
    const std::vector<uint8_t> payload(buffer.begin(), buffer.begin() + payloadLength);
    last = link->Ask(h, payload, buffer, timeout);
    return last.arrived;
  }

  PanelAnswer last;

  std::unique_ptr<SimPanelThread> sim;
  std::unique_ptr<PanelLink> link;
};

void TransactionTest::init() {
  ResetLink();
  sim = std::make_unique<SimPanelThread>();
  QVERIFY2(sim->isOpen(), qPrintable(sim->errorString()));
  link = std::make_unique<PanelLink>();
  link->uart().SetPortTable({sim->slavePath()});
  QCOMPARE(link->uart().Open(0), int(Cuart::kOpened));
}

void TransactionTest::cleanup() {
  link.reset();
  sim.reset();
}

// Why a port does not open, as the window's hint and brenta-cli tell it: a
// port another opening holds, one that is not there, one that is no serial
// port. The reason is the system's own text in each case.
void TransactionTest::openProblems_data() {
  QTest::addColumn<QString>("path");  // "{sim}": the panel's port, held by this test's link
  QTest::addColumn<int>("result");
  QTest::addColumn<int>("problem");
  QTest::newRow("held by another opening") << "{sim}" << int(Cuart::kCannotOpen) << int(Cuart::OpenProblem::kInUse);
  QTest::newRow("no such device") << "/nonexistent/brenta-port" << int(Cuart::kCannotOpen)
                                  << int(Cuart::OpenProblem::kNoSuchPort);
  QTest::newRow("no serial port") << "/dev/null" << int(Cuart::kCannotOpen) << int(Cuart::OpenProblem::kOther);
}

void TransactionTest::openProblems() {
  QFETCH(QString, path);
  QFETCH(int, result);
  QFETCH(int, problem);
  Cuart other;
  other.SetPortTable({QString(path).replace(QStringLiteral("{sim}"), sim->slavePath())});
  QCOMPARE(other.Open(0), result);
  QCOMPARE(int(other.lastProblem()), problem);
  QVERIFY(!other.IsOpen());
  QVERIFY(!other.lastError().isEmpty());
  QVERIFY(other.lastDeviceGroup().isEmpty());
  // The link's own opening is not disturbed.
  QVERIFY(link->uart().IsOpen());
}

void TransactionTest::memoryTransfer_data() {
  QTest::addColumn<char>("op");
  QTest::addColumn<uint>("address");
  QTest::addColumn<int>("length");
  QTest::addColumn<QString>("password");
  QTest::addColumn<int>("baud");
  QTest::addColumn<char>("status");

  QTest::newRow("outputs block read") << 'r' << 0xB000u << 564 << kPassword << 0 << 'a';
  QTest::newRow("read at 19200 baud") << 'r' << 0x100u << 48 << kPassword << 19200 << 'a';
  QTest::newRow("read, wrong password") << 'r' << 0xB000u << 64 << "1234" << 0 << 'h';
  QTest::newRow("read up to the last address") << 'r' << 0x2FFF0u << 16 << kPassword << 0 << 'a';
  QTest::newRow("basic block write") << 'w' << 0x0u << 26 << kPassword << 0 << 'a';
  QTest::newRow("write at 19200 baud") << 'w' << 0x1D040u << 64 << kPassword << 19200 << 'a';
  QTest::newRow("write, wrong password") << 'w' << 0x11000u << 512 << "759" << 0 << 'h';
}

void TransactionTest::memoryTransfer() {
  QFETCH(char, op);
  QFETCH(uint, address);
  QFETCH(int, length);
  QFETCH(QString, password);
  QFETCH(int, baud);
  QFETCH(char, status);

  sim->FillFromSeed(7);
  sim->SetBaud(baud);
  const QByteArray before = sim->memory(address, length);
  std::vector<uint8_t> buffer(size_t(length) + 1, 0xEE);
  const QByteArray written = SeedBytes(99, length);
  if (op == 'w') std::copy(written.begin(), written.end(), buffer.begin());

  QVERIFY(Run(Request(kCmdMemory, op, address, length, password), op == 'w' ? length : 0, buffer,
              100));
  QCOMPARE(char(last.status), status);
  const bool carriedOut = status == 'a';
  if (op == 'r') {
    QCOMPARE(last.length, carriedOut ? uint32_t(length) : 0u);
    if (carriedOut) {
      QCOMPARE(Bytes(buffer.data(), length), before);
      QCOMPARE(buffer[length], uint8_t(0));
    }
  } else {
    QCOMPARE(last.length, 0u);
    QCOMPARE(sim->memory(address, length), carriedOut ? written : before);
  }
}

void TransactionTest::textQuery_data() {
  QTest::addColumn<int>("command");
  QTest::addColumn<char>("op");
  QTest::addColumn<QByteArray>("payload");
  QTest::addColumn<QByteArray>("text");

  QTest::newRow("firmware") << int(kCmdFirmware) << 'r' << QByteArray() << QByteArray("V 2.31");
  QTest::newRow("IMEI") << int(kCmdImei) << 'r' << QByteArray() << QByteArray("490154203237518");
  QTest::newRow("signal") << int(kCmdSignal) << 'r' << QByteArray() << QByteArray("+CSQ: 9,0");
  QTest::newRow("8-bit text") << int(kCmdFirmware) << 'r' << QByteArray()
                              << QByteArray("verze \xE1\x9A");
  QTest::newRow("credit names the code")
      << int(kCmdCredit) << 'w' << QByteArray("*104*#", 7) << SimModel::CreditText("*104*#");
}

void TransactionTest::textQuery() {
  QFETCH(int, command);
  QFETCH(char, op);
  QFETCH(QByteArray, payload);
  QFETCH(QByteArray, text);

  sim->SetText(uint8_t(command), text);
  std::vector<uint8_t> buffer(PanelLink::kScratchSize + 1);
  std::copy(payload.begin(), payload.end(), buffer.begin());
  QVERIFY(Run(Request(uint8_t(command), op, 0, uint32_t(payload.size())), int(payload.size()), buffer, 20));
  QCOMPARE(char(last.status), 'a');
  QCOMPARE(CText(buffer.data()), text);
}

void TransactionTest::lostAnswer_data() {
  QTest::addColumn<SimFaults>("faults");

  SimFaults f;
  f.silence = 1;
  QTest::newRow("silence") << f;
  f = {};
  f.badHeaderChecksum = true;
  QTest::newRow("header checksum") << f;
  f = {};
  f.badPayloadChecksum = true;
  QTest::newRow("payload checksum") << f;
  f = {};
  f.badHeaderChecksum = true;
  f.noise = 40;
  QTest::newRow("noise and header checksum") << f;
}

// A lost or corrupt answer ends the wait by time-out; the next request is
// answered as usual.
void TransactionTest::lostAnswer() {
  QFETCH(SimFaults, faults);
  sim->FillFromSeed(3);
  sim->SetFaults(faults);
  std::vector<uint8_t> buffer(65);

  QVERIFY(!Run(Request(kCmdMemory, 'r', 0x1000, 64), 0, buffer, 1));

  QVERIFY(Run(Request(kCmdMemory, 'r', 0x1000, 64), 0, buffer, 100));
  QCOMPARE(Bytes(buffer.data(), 64), sim->memory(0x1000, 64));
}

void TransactionTest::spoiledButAnswered_data() {
  QTest::addColumn<SimFaults>("faults");
  QTest::addColumn<char>("status");
  QTest::addColumn<int>("length");

  SimFaults f;
  f.noise = 1;
  QTest::newRow("1 noise byte") << f << 'a' << 64;
  f.noise = 7;
  QTest::newRow("7 noise bytes") << f << 'a' << 64;
  f.noise = 300;
  QTest::newRow("300 noise bytes") << f << 'a' << 64;
  f = {};
  f.pauseMs = 150;
  QTest::newRow("pause inside the header") << f << 'a' << 64;
  f = {};
  f.shortBy = 10;
  QTest::newRow("short answer") << f << 'a' << 54;
  f = {};
  f.wrongPassword = true;
  QTest::newRow("refused") << f << 'h' << 0;
}

void TransactionTest::spoiledButAnswered() {
  QFETCH(SimFaults, faults);
  QFETCH(char, status);
  QFETCH(int, length);
  sim->FillFromSeed(5);
  sim->SetFaults(faults);
  std::vector<uint8_t> buffer(512, 0xEE);

  QVERIFY(Run(Request(kCmdMemory, 'r', 0x4000, 64), 0, buffer, 100));
  QCOMPARE(char(last.status), status);
  QCOMPARE(last.length, uint32_t(length));
  QCOMPARE(Bytes(buffer.data(), length), sim->memory(0x4000, length));
}

void TransactionTest::learntCodeIsNoAnswer_data() {
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<QByteArray>("received");
  QTest::newRow("four characters") << QByteArray("1A2B") << QByteArray("1A2B");
  // An empty code leaves the line's prefix in the text buffer.
  QTest::newRow("empty") << QByteArray() << QByteArray("WRL: ");
  QTest::newRow("32 characters") << QByteArray("0123456789ABCDEF0123456789ABCDEF")
                                 << QByteArray("0123456789ABCDEF0123456789ABCDEF");
}

// While a request waits for an answer that never comes, a learnt-code line
// goes out as its signal and answers nothing: the wait ends by time-out,
// and the next request gets its own answer.
void TransactionTest::learntCodeIsNoAnswer() {
  QFETCH(QByteArray, code);
  QFETCH(QByteArray, received);
  QList<QByteArray> codes;
  connect(link.get(), &PanelLink::learntCode, this, [&codes](const QByteArray& c) { codes << c; });
  std::vector<uint8_t> buffer(65);

  QVERIFY(Run(Request(kCmdMemory, 'r', 0, 64, QStringLiteral("xxxx")), 0, buffer, 100));
  QCOMPARE(char(last.status), 'h');

  sim->Silence(1);
  QTimer::singleShot(0, [this, code] { sim->SendLearntCode(code); });
  QVERIFY(!Run(Request(kCmdMemory, 'r', 0, 64), 0, buffer, 5));
  QCOMPARE(codes, QList<QByteArray>{received});

  sim->FillFromSeed(9);
  QVERIFY(Run(Request(kCmdMemory, 'r', 0, 64), 0, buffer, 100));
  QCOMPARE(char(last.status), 'a');
  QCOMPARE(Bytes(buffer.data(), 64), sim->memory(0, 64));
}

void TransactionTest::trickle_data() {
  QTest::addColumn<int>("gapMs");
  QTest::addColumn<char>("op");
  QTest::addColumn<int>("length");
  QTest::addColumn<int>("timeout");
  QTest::addColumn<bool>("answered");

  // 17 header bytes 50 ms apart take 0.85 s, far more than the line time
  // and the usual answer, but less than the time-out of 2 s.
  QTest::newRow("write answer, 50 ms gaps") << 50 << 'w' << 4 << 20 << true;
  QTest::newRow("8-byte read, 50 ms gaps") << 50 << 'r' << 8 << 20 << true;
  // Time-out value 2: 20 ticks of silence end the wait.
  QTest::newRow("gaps longer than the time-out") << 400 << 'r' << 8 << 2 << false;
  // No gap reaches the time-out of 0.2 s, but the whole answer takes 4 s.
  QTest::newRow("gaps inside the time-out, answer past the deadline") << 150 << 'r' << 8 << 2 << false;
}

// An answer that trickles in is taken while its gaps stay shorter than the
// time-out and it is whole by the request's deadline.
void TransactionTest::trickle() {
  QFETCH(int, gapMs);
  QFETCH(char, op);
  QFETCH(int, length);
  QFETCH(int, timeout);
  QFETCH(bool, answered);
  sim->FillFromSeed(11);
  sim->Trickle(gapMs);
  std::vector<uint8_t> buffer(size_t(length) + 1);

  QCOMPARE(Run(Request(kCmdMemory, op, 0x200, length), op == 'w' ? length : 0, buffer, timeout),
           answered);
  if (answered && op == 'r') QCOMPARE(Bytes(buffer.data(), length), sim->memory(0x200, length));
}

namespace {
enum class Outcome { kAnswered, kRefused, kDeadline };
}
Q_DECLARE_METATYPE(Outcome)

void TransactionTest::deadline_data() {
  QTest::addColumn<SimFaults>("faults");
  QTest::addColumn<int>("baud");
  QTest::addColumn<int>("command");
  QTest::addColumn<char>("op");
  QTest::addColumn<uint>("length");  // the asked length of a memory request
  QTest::addColumn<int>("timeout");
  QTest::addColumn<Outcome>("outcome");

  // A long answer at the line's pace takes far more than its time-out.
  QTest::newRow("4096-byte read at 19200 baud, 0.3 s time-out")
      << SimFaults() << 19200 << int(kCmdMemory) << 'r' << 4096u << 3 << Outcome::kAnswered;
  QTest::newRow("read: header announcing 0xFFFFFFF0 bytes, then a byte every 500 ms")
      << FaultEndless(500, 0xFFFFFFF0) << 19200 << int(kCmdMemory) << 'r' << 512u << 20 << Outcome::kRefused;
  QTest::newRow("firmware: header announcing 0xFFFFFFF0 bytes, then garbage")
      << FaultEndless(0, 0xFFFFFFF0) << 19200 << int(kCmdFirmware) << 'r' << 0u << 20 << Outcome::kRefused;
  SimFaults longer;
  longer.longBy = 10;
  QTest::newRow("read: answer 10 bytes longer than asked")
      << longer << 0 << int(kCmdMemory) << 'r' << 64u << 20 << Outcome::kRefused;
  QTest::newRow("read: header announcing one byte more than asked")
      << FaultAnnounced(513) << 0 << int(kCmdMemory) << 'r' << 512u << 20 << Outcome::kRefused;
  QTest::newRow("write: header announcing more than any answer")
      << FaultAnnounced(PanelLink::kMaxOtherAnswer + 1) << 0 << int(kCmdMemory) << 'w' << 26u << 20
      << Outcome::kRefused;
  QTest::newRow("signal: header announcing more than the link's buffers")
      << FaultAnnounced(uint32_t(kRxBufferSize) + 1) << 0 << int(kCmdSignal) << 'r' << 0u << 20
      << Outcome::kRefused;
  QTest::newRow("read: header announcing the asked length, then a byte every 500 ms")
      << FaultEndless(500, 512) << 19200 << int(kCmdMemory) << 'r' << 512u << 20 << Outcome::kDeadline;
  QTest::newRow("read: garbage at the line's pace")
      << FaultEndless(0) << 19200 << int(kCmdMemory) << 'r' << 512u << 20 << Outcome::kDeadline;
  QTest::newRow("firmware: garbage as fast as the terminal takes it")
      << FaultEndless(0) << 0 << int(kCmdFirmware) << 'r' << 0u << 5 << Outcome::kDeadline;
}

// A request ends by its deadline whatever the line sends, and at once on a
// header that announces more than the request can get; a long answer at the
// line's pace is still in time. A line that fell quiet again carries the
// next read (sent again as brenta-cli does: the payload a refused header
// announced is skipped as it comes, and one that never comes may hold up
// the first send).
void TransactionTest::deadline() {
  QFETCH(SimFaults, faults);
  QFETCH(int, baud);
  QFETCH(int, command);
  QFETCH(char, op);
  QFETCH(uint, length);
  QFETCH(int, timeout);
  QFETCH(Outcome, outcome);
  sim->FillFromSeed(17);
  sim->SetBaud(baud);
  sim->SetFaults(faults);
  std::vector<uint8_t> buffer(PanelLink::kScratchSize + 1, 0xEE);
  const RequestHeader h = Request(uint8_t(command), op, 0x1000, command == kCmdMemory ? length : 0);
  const int payload = op == 'w' ? int(length) : 0;
  const qint64 deadlineMs =
      timeout * 100 + PanelLink::LineTimeMs(payload, PanelLink::AnswerRoom(h, buffer.size()));

  QElapsedTimer clock;
  clock.start();
  const bool answered = Run(h, payload, buffer, timeout);
  const qint64 tookMs = clock.elapsed();
  qInfo("gave up or got the answer after %lld ms; deadline %lld ms", tookMs, deadlineMs);
  QCOMPARE(answered, outcome == Outcome::kAnswered);
  if (outcome == Outcome::kAnswered) {
    QCOMPARE(Bytes(buffer.data(), length), sim->memory(0x1000, length));
    return;
  }
  // Generous bounds: the refusal comes before the time-out's silence could
  // end the wait; the deadline, with room for a busy computer.
  if (outcome == Outcome::kRefused) QVERIFY2(tookMs < timeout * 100, qPrintable(QString::number(tookMs)));
  if (outcome == Outcome::kDeadline) {
    QVERIFY2(tookMs >= timeout * 90, qPrintable(QString::number(tookMs)));
    QVERIFY2(tookMs < deadlineMs + 1000, qPrintable(QString::number(tookMs)));
  }
  if (faults.endlessGapMs >= 0) return;  // that line never comes right again
  TransferPolicy policy(*link, [](RequestHeader& r) { r = Request(r.command, r.operation, r.address, r.length); },
                        TransferPolicy::kResends);
  QCOMPARE(policy.ReadChunk(0x2000, 64, buffer, 20), ChunkResult::kDone);
  QCOMPARE(Bytes(buffer.data(), 64), sim->memory(0x2000, 64));
}

// A line gone bad never falls quiet: the wait for quiet after a history
// read says so once no whole frame came for its silence and the line time
// of the longest one.
void TransactionTest::neverQuiet() {
  sim->SetHistory({"ABC"});  // garbage instead of the record
  sim->SetBaud(19200);
  sim->SetFaults(FaultEndless(0));
  std::vector<uint8_t> buffer(PanelLink::kScratchSize + 1);
  QVERIFY(!Run(Request(kCmdHistory, 'r', 0, 0), 0, buffer, 5));
  const qint64 boundMs = 20 * 100 + PanelLink::LineTimeMs(0, PanelLink::kMaxOtherAnswer) + 1000;
  QElapsedTimer clock;
  clock.start();
  QVERIFY(!link->WaitForQuiet(20));
  QVERIFY2(clock.elapsed() < boundMs, qPrintable(QString::number(clock.elapsed())));
  QVERIFY(link->uart().IsOpen());
}

void TransactionTest::chunkedRead64K_data() {
  QTest::addColumn<uint>("base");
  QTest::newRow("from 0") << 0x0u;
  QTest::newRow("up to the end of memory") << 0x20000u;
}

void TransactionTest::chunkedRead64K() {
  QFETCH(uint, base);
  constexpr int kTotal = 65536;
  constexpr int kChunk = 512;
  sim->FillFromSeed(base + 1);
  std::vector<uint8_t> buffer(kTotal + 1);

  for (int offset = 0; offset < kTotal; offset += kChunk) {
    const std::span<uint8_t> chunk(buffer.data() + offset, kChunk + 1);
    QVERIFY2(Run(Request(kCmdMemory, 'r', base + offset, kChunk), 0, chunk, 100),
             qPrintable(QStringLiteral("chunk at %1").arg(offset)));
    QCOMPARE(last.length, uint32_t(kChunk));
  }
  QVERIFY(Bytes(buffer.data(), kTotal) == sim->memory(base, kTotal));
  QCOMPARE(sim->log().size(), kTotal / kChunk);
}

void TransactionTest::requestOnTheWire_data() {
  QTest::addColumn<int>("command");
  QTest::addColumn<char>("op");
  QTest::addColumn<uint>("address");
  QTest::addColumn<uint>("length");
  QTest::addColumn<QByteArray>("payload");
  QTest::addColumn<QString>("password");
  QTest::addColumn<bool>("matched");

  QTest::newRow("outputs read") << int(kCmdMemory) << 'r' << 0xB000u << 564u << QByteArray()
                                << kPassword << true;
  QTest::newRow("26-byte write") << int(kCmdMemory) << 'w' << 0x0u << 26u << SeedBytes(1, 26)
                                 << kPassword << true;
  QTest::newRow("history clear") << int(kCmdMemory) << 'w' << 0x20000u << 2u
                                 << QByteArray(2, '\0') << kPassword << true;
  QTest::newRow("clock set") << int(kCmdClock) << 'w' << 0u << 6u
                             << QByteArray("\x0D\x0C\x1F\x17\x3B\x3A") << kPassword << true;
  QTest::newRow("credit") << int(kCmdCredit) << 'w' << 0u << 5u << QByteArray("*22#", 5)
                          << kPassword << true;
  QTest::newRow("probe without password") << int(kCmdFirmware) << 'r' << 0u << 0u << QByteArray()
                                          << QString() << false;
  QTest::newRow("password cut after four") << int(kCmdSignal) << 'r' << 0u << 0u << QByteArray()
                                           << "7590abc" << true;
  QTest::newRow("two-character password") << int(kCmdImei) << 'r' << 0u << 0u << QByteArray()
                                          << "75" << false;
  QTest::newRow("history read") << int(kCmdHistory) << 'r' << 0u << 0u << QByteArray()
                                << kPassword << true;
}

// The sim logs what reached it, password masked: the request bytes as the
// tool put them on the line.
void TransactionTest::requestOnTheWire() {
  QFETCH(int, command);
  QFETCH(char, op);
  QFETCH(uint, address);
  QFETCH(uint, length);
  QFETCH(QByteArray, payload);
  QFETCH(QString, password);
  QFETCH(bool, matched);

  std::vector<uint8_t> buffer(1024);
  std::copy(payload.begin(), payload.end(), buffer.begin());
  Run(Request(uint8_t(command), op, address, length, password), int(payload.size()), buffer, 1);

  const QList<SimLogEntry> log = sim->log();
  QCOMPARE(log.size(), 1);
  const SimLogEntry& e = log.first();
  QCOMPARE(int(e.header.command), command);
  QCOMPARE(char(e.header.operation), op);
  QCOMPARE(e.header.address, address);
  QCOMPARE(e.header.length, length);
  QCOMPARE(e.payload, payload);
  QCOMPARE(e.passwordMatched, matched);
  QCOMPARE(Bytes(e.header.password, 4), QByteArray("****"));
  QCOMPARE(sim->droppedRequests(), 0);
}

void TransactionTest::overLongAnswerDropped_data() {
  QTest::addColumn<int>("asked");
  QTest::addColumn<int>("extra");
  QTest::addColumn<bool>("answered");

  QTest::newRow("exact fit") << 32 << 0 << true;
  QTest::newRow("one byte too many") << 32 << 1 << false;
  QTest::newRow("far too many") << 32 << 4000 << false;
  QTest::newRow("chunk-sized buffer") << 512 << 1 << false;
}

// The destination holds the asked bytes and their terminating zero. A longer
// answer is dropped whole: nothing written, not even inside the buffer, and
// no dispatch.
void TransactionTest::overLongAnswerDropped() {
  QFETCH(int, asked);
  QFETCH(int, extra);
  QFETCH(bool, answered);
  constexpr int kGuard = 64;
  sim->FillFromSeed(13);
  sim->LongAnswer(extra);
  std::vector<uint8_t> memory(size_t(asked) + 1 + kGuard, 0xEE);
  const std::span<uint8_t> buffer(memory.data(), size_t(asked) + 1);

  QCOMPARE(Run(Request(kCmdMemory, 'r', 0x3000, asked), 0, buffer, 1), answered);
  QCOMPARE(Bytes(memory.data() + asked + 1, kGuard), QByteArray(kGuard, '\xEE'));
  if (answered) {
    QCOMPARE(Bytes(memory.data(), asked), sim->memory(0x3000, asked));
  } else {
    QCOMPARE(Bytes(memory.data(), asked + 1), QByteArray(asked + 1, '\xEE'));
  }
}

// Every history record arrives as its own frame at the start of the receive
// buffer; the first one ends the wait, the rest follow it.
void TransactionTest::historyRecords() {
  const QList<QByteArray> records = {"12.3. 2014 10:00:01 zapnuto", "ABC", "DEF", "\xE1 konec"};
  sim->SetHistory(records);
  sim->SetHistoryGap(30);
  QList<QByteArray> received;
  connect(link.get(), &PanelLink::historyRecord, this, [&received](const QByteArray& r) {
    received << QByteArray(r.constData());  // the record's text ends at its zero
  });

  std::vector<uint8_t> buffer(PanelLink::kScratchSize + 1);
  QVERIFY(Run(Request(kCmdHistory, 'r', 0, 0), 0, buffer, 5));
  QVERIFY(!received.isEmpty());
  QTRY_COMPARE(received, records);
}

void TransactionTest::historyClear_data() {
  QTest::addColumn<QByteArray>("payload");
  QTest::addColumn<QString>("password");
  QTest::addColumn<bool>("cleared");

  QTest::newRow("two zero bytes") << QByteArray(2, '\0') << kPassword << true;
  QTest::newRow("not zeros") << QByteArray("\x00\x01", 2) << kPassword << false;
  QTest::newRow("wrong password") << QByteArray(2, '\0') << "0000" << false;
}

void TransactionTest::historyClear() {
  QFETCH(QByteArray, payload);
  QFETCH(QString, password);
  QFETCH(bool, cleared);
  const QList<QByteArray> records = {"ABC", "DEF"};
  sim->SetHistory(records);
  std::vector<uint8_t> buffer(payload.begin(), payload.end());

  QVERIFY(Run(Request(kCmdMemory, 'w', 0x20000, 2, password), 2, buffer, 100));
  QCOMPARE(sim->history(), cleared ? QList<QByteArray>() : records);
}

// The line dies right after an answer, and the panel is back on a new port
// before this side has heard of it. Closing the dead port raises its error;
// the port opened next (as the search does, close then open in one step)
// stays open and carries the next request.
void TransactionTest::errorOfTheDeadPortSpareTheNext() {
  sim->FillFromSeed(5);
  sim->Unplug(1 << 20);
  std::vector<uint8_t> buffer(65);
  QVERIFY(Run(Request(kCmdMemory, 'r', 0x1000, 64), 0, buffer, 100));
  QThread::msleep(300);  // this side's events wait while the line dies
  QVERIFY(!sim->isOpen());
  QVERIFY(sim->Replug());
  link->uart().SetPortTable({sim->slavePath()});
  link->uart().Close();
  QCOMPARE(link->uart().Open(0), int(Cuart::kOpened));
  QTest::qWait(100);  // errors are handled once the call that saw them is over
  QVERIFY(link->uart().IsOpen());
  QVERIFY(Run(Request(kCmdMemory, 'r', 0x1000, 64), 0, buffer, 100));
  QCOMPARE(Bytes(buffer.data(), 64), sim->memory(0x1000, 64));
}

QTEST_GUILESS_MAIN(TransactionTest)
#include "tst_transaction.moc"
