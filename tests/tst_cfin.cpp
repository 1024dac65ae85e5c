// The receive parser: frames, learnt-code lines, corrupt input, pauses and
// destinations that are too small.
#include <QByteArray>
#include <QList>
#include <QTest>
#include <cstring>

#include "link/cfin.h"
#include "link/linkstate.h"

namespace {

// The sum of all bytes modulo 256, used for header and payload alike: 01 02 03 gives 06.
uint8_t Sum(const QByteArray& bytes) {
  unsigned s = 0;
  for (char c : bytes) s += static_cast<uint8_t>(c);
  return static_cast<uint8_t>(s);
}

// Least significant byte first, so 0xB000 becomes 00 B0 00 00.
QByteArray U32(uint32_t v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(v >> (8 * i));
  return b;
}

// A response header as the panel sends it (17 bytes, correct checksum).
QByteArray Header(uint8_t command, uint32_t address, uint32_t length, char status = 'a',
                  const QByteArray& password = "1234") {
  // Byte positions that tests rely on when they cut or damage a header: 0 start, 1 to 4 password,
  // 5 command, 6 to 9 address, 10 to 13 length, 14 status, 15 checksum, 16 LF. A password of
  // another length would shift them.
  QByteArray h;
  h += '\xaa';
  h += password;
  h += static_cast<char>(command);
  h += U32(address);
  h += U32(length);
  h += status;
  // Taken over the 15 bytes before it, start byte included, so it has to be added after the status
  // and before the LF.
  h += static_cast<char>(Sum(h));
  h += '\n';
  return h;
}

// A whole response: header announcing payload.size() bytes, then the payload
// section when there is one.
QByteArray Response(const QByteArray& payload, uint8_t command = 1, char status = 'a',
                    uint32_t address = 0xB000) {
  // The payload begins at index 17. With three bytes its checksum is at 20 and its LF at 21, the
  // positions damaged further down. An empty payload has no checksum and LF of its own, so the
  // frame ends with the header.
  QByteArray f = Header(command, address, static_cast<uint32_t>(payload.size()), status);
  if (!payload.isEmpty()) {
    f += payload;
    f += static_cast<char>(Sum(payload));
    f += '\n';
  }
  return f;
}

// Five prefix bytes, the code, then CR LF: a line is seven bytes longer than its code.
QByteArray TextLine(const QByteArray& code) { return "WRL: " + code + "\r\n"; }

// Runs through A to Z and starts again, so a lost or shifted character changes the text, which a
// run of one letter would hide.
QByteArray Code(int n) {
  QByteArray c;
  for (int i = 0; i < n; ++i) c += static_cast<char>('A' + i % 26);
  return c;
}

// Destination of 64 bytes; everything the parser may not touch stays 0xEE.
constexpr int kDestSize = 64;
// A fill value that differs from the terminating zero, so a zero written by the parser can be told
// from a byte it left alone.
constexpr char kUntouched = '\xee';

}  // namespace

// The tests feed bytes to a parser and then read three things: the arrival count, the shared link
// state and the destination buffer. The link state lives outside the class and outlasts a row, so
// init has to restore it.
class CfinTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before every test row, not just once per test function.
  void init();

  void stateSequence_data();
  void stateSequence();
  void frames_data();
  void frames();
  void publishedHeader_data();
  void publishedHeader();
  void textLines_data();
  void textLines();
  void textLineKeepsPreviousHeader_data();
  void textLineKeepsPreviousHeader();
  void tickCounters_data();
  void tickCounters();
  void interruptions_data();
  void interruptions();
  void headerIndexStaysBounded_data();
  void headerIndexStaysBounded();
  void smallDestination_data();
  void smallDestination();
  void refusedHeader_data();
  void refusedHeader();

 private:
  void Feed(const QByteArray& bytes);
  QByteArray Dest(int n) const { return QByteArray(reinterpret_cast<const char*>(dest_), n); }

  // A plain pointer to the parser that owner_ holds; it is valid until the next init replaces that
  // object.
  Cfin* cfin_ = nullptr;
  std::unique_ptr<Cfin> owner_;
  int arrivals_ = 0;
  uint8_t dest_[kDestSize] = {};
};

void CfinTest::init() {
  // Clears the shared state before the destination is set; done afterwards, the reset could undo
  // the pointers assigned below.
  ResetLink();
  owner_ = std::make_unique<Cfin>();
  cfin_ = owner_.get();
  arrivals_ = 0;
  // Counts completed input of both kinds, frames and text lines.
  cfin_->onFrameArrived = [this] { ++arrivals_; };
  std::memset(dest_, static_cast<uint8_t>(kUntouched), sizeof dest_);
  Link().writePos = dest_;
  // The end is one past the last usable byte. Tests with a smaller room move this pointer and
  // leave the buffer itself at 64 bytes.
  Link().writeEnd = dest_ + kDestSize;
}

void CfinTest::Feed(const QByteArray& bytes) {
  for (char c : bytes) cfin_->Feed(static_cast<uint8_t>(c));
}

// ---------------------------------------------------------------------------

void CfinTest::stateSequence_data() {
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QList<int>>("states");  // state after each byte
  QTest::addColumn<int>("arrivalAt");      // index of the byte that completes, -1 for none

  // States after the header's first 16 bytes: 1 until the password is complete, 2 after its last
  // character, 3 from the command through the length, 4 after the status and 5 after the checksum.
  // The LF is left out because the next state depends on the length.
  const QList<int> header = {1, 1, 1, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 5};
  QTest::newRow("frame without payload") << Response("") << (header + QList<int>{0}) << 16;
  // The header's LF leads to 6, which lasts while payload is due. The third byte gives 7, the
  // checksum 8 and the LF 0, so completion falls on index 17 + 3 + 1 = 21.
  QTest::newRow("frame with payload")
      << Response("xyz") << (header + QList<int>{6, 6, 6, 7, 8, 0}) << 21;
  QTest::newRow("text line") << TextLine("1A")
                             << QList<int>{100, 100, 100, 100, 101, 101, 101, 103, 0} << 8;
  QTest::newRow("empty text line") << TextLine("") << QList<int>{100, 100, 100, 100, 101, 103, 0}
                                   << 6;
  // After the prefix, 31 characters keep state 101. The 32nd moves to 102, where just a CR is
  // accepted, then 103 waits for the LF.
  QList<int> full = {100, 100, 100, 100, 101};
  for (int i = 0; i < 31; ++i) full << 101;
  full << 102 << 103 << 0;
  QTest::newRow("text line of 32 characters") << TextLine(Code(32)) << full << 38;
  QTest::newRow("garbage") << QByteArray("\x00\x41\x0d\x0a", 4) << QList<int>{0, 0, 0, 0} << -1;
  // The drop happens at the checksum byte itself, index 15. The LF behind it arrives in idle and
  // is ignored.
  QTest::newRow("header checksum off by one")
      << Header(1, 0xB000, 0).chopped(2) + char(Sum(Header(1, 0xB000, 0).left(15)) + 1) + '\n'
      << (header.mid(0, 15) + QList<int>{0, 0}) << -1;
  QTest::newRow("header end is CR") << Header(1, 0xB000, 0).chopped(1) + '\r'
                                    << (header + QList<int>{0}) << -1;
}

void CfinTest::stateSequence() {
  QFETCH(QByteArray, input);
  QFETCH(QList<int>, states);
  QFETCH(int, arrivalAt);
  // The loop below indexes the states by input position, so the two lists must have the same
  // length.
  QCOMPARE(input.size(), states.size());

  QCOMPARE(cfin_->state(), int(Cfin::kIdle));
  for (int i = 0; i < input.size(); ++i) {
    cfin_->Feed(static_cast<uint8_t>(input[i]));
    QVERIFY2(cfin_->state() == states[i],
             qPrintable(QStringLiteral("byte %1: state %2, expected %3")
                            .arg(i).arg(cfin_->state()).arg(states[i])));
    // Checked after every byte: the callback may fire neither before the completing byte nor a
    // second time after it.
    QCOMPARE(arrivals_, arrivalAt >= 0 && i >= arrivalAt ? 1 : 0);
  }
}

// ---------------------------------------------------------------------------

void CfinTest::frames_data() {
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<int>("arrivals");
  QTest::addColumn<bool>("frameComplete");
  QTest::addColumn<QByteArray>("written");  // expected start of the destination

  const QByteArray none(4, kUntouched);
  QByteArray badHeader = Header(1, 0xB000, 0);
  badHeader[15] = static_cast<char>(badHeader[15] + 1);
  QByteArray badPayloadSum = Response("\x01\x02\x03");
  badPayloadSum[20] = static_cast<char>(badPayloadSum[20] + 1);
  QByteArray badPayloadEnd = Response("\x01\x02\x03");
  badPayloadEnd[21] = '\r';
  // This header announces three bytes but ends wrongly. Its row appends a well-formed payload
  // section, which must be skipped since the header was never accepted.
  QByteArray badHeaderEnd = Header(1, 0xB000, 3);
  badHeaderEnd[16] = '\r';

  QTest::newRow("no payload") << Response("") << 1 << true << none;
  // The fourth expected byte is a zero that the parser puts behind the payload; the fill value was
  // there before.
  QTest::newRow("payload of three bytes")
      << Response("\x01\x02\x03") << 1 << true << QByteArray("\x01\x02\x03\x00", 4);
  // The third zero is the terminator; the byte after it must still hold the fill value.
  QTest::newRow("payload of zero bytes") << Response(QByteArray(2, '\0')) << 1 << true
                                         << QByteArray(3, '\0') + kUntouched;
  QTest::newRow("wrong header checksum") << badHeader << 0 << false << none;
  QTest::newRow("wrong header end") << badHeaderEnd + "\x01\x02\x03\x06\n" << 0 << false << none;
  // Payload bytes go to the destination as they arrive, so a failed checksum cannot take them
  // back. The completion flag, not the buffer's content, says whether the data counts.
  QTest::newRow("wrong payload checksum keeps the bytes")
      << badPayloadSum << 0 << false << QByteArray("\x01\x02\x03\x00", 4);
  QTest::newRow("wrong payload end keeps the bytes")
      << badPayloadEnd << 0 << false << QByteArray("\x01\x02\x03\x00", 4);
  QTest::newRow("garbage before a frame") << QByteArray("\x00\x41\x0d", 3) + Response("\x07")
                                          << 1 << true << QByteArray("\x07\x00", 2);
  QTest::newRow("bytes after a dropped header are skipped")
      << badHeader + "\x10\x0a\x33" + Response("\x09") << 1 << true << QByteArray("\x09\x00", 2);
  // The write position moves on by the payload alone, so the second frame overwrites the first
  // one's zero: "abcd" and a zero, not two terminated strings.
  QTest::newRow("two frames write one after the other")
      << Response("ab") + Response("cd") << 2 << true << QByteArray("abcd\x00", 5);
  QTest::newRow("truncated header") << Response("").left(10) << 0 << false << none;
  // 19 bytes are the header and two payload characters. A zero already follows them, so the
  // terminator does not wait for the end of the frame.
  QTest::newRow("truncated payload") << Response("abc").left(19) << 0 << false
                                     << QByteArray("ab\x00", 3) + kUntouched;
}

void CfinTest::frames() {
  QFETCH(QByteArray, input);
  QFETCH(int, arrivals);
  QFETCH(bool, frameComplete);
  QFETCH(QByteArray, written);

  Feed(input);
  QCOMPARE(arrivals_, arrivals);
  QCOMPARE(Link().frameComplete, frameComplete);
  // Compared as hex so that zeros and fill bytes stay readable in a failure message.
  QCOMPARE(Dest(written.size()).toHex(' '), written.toHex(' '));
}

// ---------------------------------------------------------------------------

void CfinTest::publishedHeader_data() {
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<int>("command");
  QTest::addColumn<uint>("address");
  QTest::addColumn<uint>("length");
  QTest::addColumn<char>("status");

  QTest::newRow("accepted, no payload") << Response("") << 1 << 0xB000u << 0u << 'a';
  // A refusal is published like any other answer; the status letter is what tells it apart.
  QTest::newRow("wrong password") << Response("", 1, 'h') << 1 << 0xB000u << 0u << 'h';
  QTest::newRow("history record") << Response("record", 9, 'a', 0) << 9 << 0u << 6u << 'a';
  QTest::newRow("byte order of the fields")
      << Response("", 2, 'a', 0x12345678) << 2 << 0x12345678u << 0u << 'a';
  // The second header replaces each field, including the length, which falls from 1 back to 0.
  QTest::newRow("last of two frames") << Response("x", 4) + Response("", 6, 'h', 7) << 6 << 7u
                                      << 0u << 'h';
}

void CfinTest::publishedHeader() {
  QFETCH(QByteArray, input);
  QFETCH(int, command);
  QFETCH(uint, address);
  QFETCH(uint, length);
  QFETCH(char, status);

  Feed(input);
  const RequestHeader& p = Link().published;
  QCOMPARE(p.start, kStartByte);
  QCOMPARE(int(p.command), command);
  QCOMPARE(p.address, address);
  QCOMPARE(p.length, length);
  // The answer's status byte arrives in the field named operation.
  QCOMPARE(char(p.operation), status);
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(p.password), 4), QByteArray("1234"));
}

// ---------------------------------------------------------------------------

void CfinTest::textLines_data() {
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<int>("arrivals");
  QTest::addColumn<QByteArray>("text");  // text buffer after the input, when arrivals > 0
  QTest::addColumn<bool>("frameComplete");

  QTest::newRow("code 1A2B") << TextLine("1A2B") << 1 << QByteArray("1A2B") << false;
  // Prefix and code share one buffer. The first code character overwrites the prefix from the
  // start, so a line without a code still shows "WRL: ".
  QTest::newRow("no code leaves the prefix") << TextLine("") << 1 << QByteArray("WRL: ") << false;
  QTest::newRow("one character") << TextLine("7") << 1 << QByteArray("7") << false;
  QTest::newRow("31 characters") << TextLine(Code(31)) << 1 << Code(31) << false;
  QTest::newRow("32 characters") << TextLine(Code(32)) << 1 << Code(32) << false;
  // 32 characters are the limit. The next byte must be a CR, and anything else discards the whole
  // line instead of cutting it short.
  QTest::newRow("33rd character drops the line") << TextLine(Code(33)) << 0 << QByteArray() << false;
  QTest::newRow("33rd character where CR belongs, then LF")
      << "WRL: " + Code(32) + "X\n" << 0 << QByteArray() << false;
  QTest::newRow("32 characters, CR, then no LF") << "WRL: " + Code(32) + "\rX" << 0 << QByteArray() << false;
  QTest::newRow("CR without LF") << QByteArray("WRL: 12\r\r") << 0 << QByteArray() << false;
  QTest::newRow("prefix WRX") << TextLine("1A2B").replace("WRL", "WRX") << 0 << QByteArray() << false;
  QTest::newRow("prefix without blank") << QByteArray("WRL:X1A2B\r\n") << 0 << QByteArray() << false;
  QTest::newRow("lower-case prefix is never a start") << QByteArray("wrl: 1A2B\r\n") << 0
                                                      << QByteArray() << false;
  // The start byte arrives where "L" is due. It ends the line but is not looked at again as a
  // start, so the rest of the frame passes by in idle.
  QTest::newRow("start byte inside a wrong prefix is consumed")
      << "WR" + Response("") << 0 << QByteArray() << false;
  QTest::newRow("line after a wrong prefix") << "WRX: " + TextLine("9") << 1 << QByteArray("9") << false;
  QTest::newRow("blank and colon inside the code") << TextLine("a: b") << 1 << QByteArray("a: b") << false;
  // The frame leaves the text buffer alone, so "5" is still there after both arrivals.
  QTest::newRow("frame after a line") << TextLine("5") + Response("p") << 2 << QByteArray("5") << true;
}

void CfinTest::textLines() {
  QFETCH(QByteArray, input);
  QFETCH(int, arrivals);
  QFETCH(QByteArray, text);
  QFETCH(bool, frameComplete);

  Feed(input);
  QCOMPARE(arrivals_, arrivals);
  // Only frames set the flag; text lines never do.
  QCOMPARE(Link().frameComplete, frameComplete);
  if (arrivals > 0) {
    // This constructor reads up to a zero byte, so the comparison also depends on the parser
    // terminating the text.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(cfin_->textBuffer())), text);
    // Skipped when a frame came last, because its header has by then replaced the line's command.
    if (!frameComplete) QCOMPARE(int(Link().published.command), int(kCmdLearntCode));
  }
}

// ---------------------------------------------------------------------------

void CfinTest::textLineKeepsPreviousHeader_data() {
  QTest::addColumn<QByteArray>("previous");
  QTest::addColumn<uint>("address");
  QTest::addColumn<uint>("length");
  QTest::addColumn<char>("status");

  QTest::newRow("after an accepted read") << Response("abc", 1, 'a', 0x1234) << 0x1234u << 3u
                                          << 'a';
  QTest::newRow("after a refused write") << Response("", 1, 'h', 0x20000) << 0x20000u << 0u
                                         << 'h';
  // A header dropped at its checksum has already stored its fields.
  QByteArray dropped = Header(1, 9, 9, 'h');
  dropped[15] = static_cast<char>(dropped[15] + 1);
  // The complete frame carries address 5, the dropped header 9. The expected 9 shows that the text
  // line publishes the fields received last, accepted or not.
  QTest::newRow("after a dropped header") << Response("", 4, 'a', 5) + dropped << 9u << 9u << 'h';
}

void CfinTest::textLineKeepsPreviousHeader() {
  QFETCH(QByteArray, previous);
  QFETCH(uint, address);
  QFETCH(uint, length);
  QFETCH(char, status);

  Feed(previous);
  Feed(TextLine("C0DE"));
  const RequestHeader& p = Link().published;
  QCOMPARE(p.start, kStartByte);
  // The line brings a command of its own; password, address, length and status come from the
  // header before it.
  QCOMPARE(int(p.command), int(kCmdLearntCode));
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(p.password), 4), QByteArray("1234"));
  QCOMPARE(p.address, address);
  QCOMPARE(p.length, length);
  QCOMPARE(char(p.operation), status);
}

// ---------------------------------------------------------------------------

void CfinTest::tickCounters_data() {
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QByteArray>("bytes");  // fed with both counters at 42
  QTest::addColumn<int>("ticks");         // both counters afterwards

  const QByteArray frame = Response("xy");
  const QByteArray line = TextLine("77");
  QByteArray badHeader = Header(1, 0, 0);
  badHeader[15] = static_cast<char>(badHeader[15] ^ 1);
  // Bytes ignored in idle leave the counters running, so noise on the line cannot hold off a
  // time-out.
  QTest::newRow("garbage in idle is not accepted") << QByteArray() << QByteArray("\x00\x41\x0d", 3)
                                                   << 42;
  QTest::newRow("start byte") << QByteArray() << QByteArray("\xaa") << 0;
  QTest::newRow("start of a text line") << QByteArray() << QByteArray("W") << 0;
  QTest::newRow("header byte") << QByteArray("\xaa") << QByteArray("1") << 0;
  // The byte resets the counters even though it makes the parser drop the header.
  QTest::newRow("wrong header checksum") << badHeader.left(15) << badHeader.mid(15, 1) << 0;
  QTest::newRow("payload byte") << frame.left(17) << frame.mid(17, 1) << 0;
  QTest::newRow("payload checksum") << frame.left(19) << frame.mid(19, 1) << 0;
  // The LF that completes a payload, and a wrong byte in its place, leave the counters alone,
  // unlike the LF of a header or text line below.
  QTest::newRow("final LF of a payload") << frame.chopped(1) << QByteArray("\n") << 42;
  QTest::newRow("wrong payload end") << frame.chopped(1) << QByteArray("\r") << 42;
  QTest::newRow("final LF of a header") << Response("").chopped(1) << QByteArray("\n") << 0;
  QTest::newRow("final LF of a text line") << line.chopped(1) << QByteArray("\n") << 0;
  QTest::newRow("wrong prefix byte") << QByteArray("WRL:") << QByteArray("-") << 0;
}

void CfinTest::tickCounters() {
  QFETCH(QByteArray, before);
  QFETCH(QByteArray, bytes);
  QFETCH(int, ticks);

  Feed(before);
  // Set after the preparatory bytes, which would reset the counters themselves. Any non-zero value
  // would show whether a reset took place.
  Link().idleTicks = 42;
  Link().transactionTicks = 42;
  Feed(bytes);
  QCOMPARE(Link().idleTicks, ticks);
  QCOMPARE(Link().transactionTicks, ticks);
}

// ---------------------------------------------------------------------------

enum Interruption { kPause499, kPause500, kPause1000, kReset };

void CfinTest::interruptions_data() {
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<int>("interruption");
  QTest::addColumn<QByteArray>("after");
  QTest::addColumn<int>("arrivals");

  const QByteArray frame = Response("payload");
  const QByteArray line = TextLine("1A2B");
  // The limit is exact: with 499 ticks the parser carries on with the header, with 500 it gives it
  // up.
  QTest::newRow("499 ticks inside a header") << frame.left(8) << int(kPause499) << frame.mid(8)
                                             << 1;
  QTest::newRow("500 ticks inside a header") << frame.left(8) << int(kPause500) << frame.mid(8)
                                             << 0;
  QTest::newRow("500 ticks inside a payload") << frame.left(20) << int(kPause500)
                                              << frame.mid(20) << 0;
  // One missing LF is enough to lose the frame if the pause comes before it; the late LF then
  // falls into idle.
  QTest::newRow("500 ticks before the final LF") << frame.chopped(1) << int(kPause500)
                                                 << QByteArray("\n") << 0;
  QTest::newRow("499 ticks before the final LF") << frame.chopped(1) << int(kPause499)
                                                 << QByteArray("\n") << 1;
  QTest::newRow("500 ticks inside a text line") << line.left(7) << int(kPause500) << line.mid(7)
                                                << 0;
  // The byte that ends the pause must itself count as a new start. If it were used up by dropping
  // the old frame, the new one would lose its start byte.
  QTest::newRow("first byte after the pause starts a frame")
      << frame.left(12) << int(kPause500) << Response("next") << 1;
  QTest::newRow("first byte after a long pause starts a line")
      << frame.left(18) << int(kPause1000) << line << 1;
  QTest::newRow("pause while idle changes nothing") << QByteArray() << int(kPause1000) << frame
                                                    << 1;
  QTest::newRow("reset inside a header") << frame.left(8) << int(kReset) << frame << 1;
  QTest::newRow("reset inside a text line") << line.left(7) << int(kReset) << frame << 1;
}

void CfinTest::interruptions() {
  QFETCH(QByteArray, before);
  QFETCH(int, interruption);
  QFETCH(QByteArray, after);
  QFETCH(int, arrivals);

  Feed(before);
  // Setting the counter stands for the elapsed time, so no test has to wait. The parser notices
  // the pause when the next byte is fed.
  switch (interruption) {
    case kPause499: Link().idleTicks = 499; break;
    case kPause500: Link().idleTicks = 500; break;
    case kPause1000: Link().idleTicks = 1000; break;
    case kReset: cfin_->Reset(); break;
  }
  Feed(after);
  QCOMPARE(arrivals_, arrivals);
  QCOMPARE(cfin_->state(), int(Cfin::kIdle));
}

// ---------------------------------------------------------------------------

void CfinTest::headerIndexStaysBounded_data() {
  QTest::addColumn<QByteArray>("stream");

  QByteArray noise(50000, '\0');
  // 131 is odd, so each run of 256 bytes contains every value once, including both bytes that
  // start something, 0xAA and "W".
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 131 + 7) % 256);
  QTest::newRow("50000 noise bytes") << noise;
  QTest::newRow("50000 start bytes") << QByteArray(50000, '\xaa');
  QTest::newRow("50000 W") << QByteArray(50000, 'W');
  QTest::newRow("endless code") << "WRL: " + QByteArray(50000, '7');
  QTest::newRow("endless header-like bytes") << QByteArray(50000, '\x0a');
}

void CfinTest::headerIndexStaysBounded() {
  QFETCH(QByteArray, stream);

  int highest = 0;
  for (char c : stream) {
    cfin_->Feed(static_cast<uint8_t>(c));
    // Sampled after each byte, since the index falls back whenever the parser drops something and
    // the final value would hide a peak.
    highest = std::max(highest, cfin_->headerIndex());
  }
  // One more than the 32 characters a code may have.
  QVERIFY2(highest <= 33, qPrintable(QString::number(highest)));

  // Whatever the stream left behind, a pause clears it and the next frame is read.
  const int before = arrivals_;
  // The pause makes the parser abandon whatever it was in. The flag and write position are
  // restored as well, because the stream may have completed frames and used up room.
  Link().idleTicks = 500;
  Link().frameComplete = false;
  Link().writePos = dest_;
  Feed(Response("ok"));
  QCOMPARE(arrivals_, before + 1);
}

// ---------------------------------------------------------------------------

void CfinTest::smallDestination_data() {
  QTest::addColumn<int>("capacity");  // bytes the transaction named
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<int>("arrivals");
  QTest::addColumn<QByteArray>("written");  // start of the destination afterwards

  // A payload needs its length plus one byte for the zero: 3 + 1 = 4.
  QTest::newRow("payload and zero fit exactly") << 4 << Response("abc") << 1
                                                << QByteArray("abc\0", 4);
  QTest::newRow("no room for the terminating zero") << 3 << Response("abc") << 0 << QByteArray();
  QTest::newRow("no room at all") << 0 << Response("a") << 0 << QByteArray();
  QTest::newRow("long answer, small buffer") << 16 << Response(QByteArray(300, 'z')) << 0
                                             << QByteArray();
  // Adding one for the zero to 0xFFFFFFFF in 32 bits gives 0, which would seem to fit any buffer.
  // The row demands that such a length is refused.
  QTest::newRow("length field near 4 GiB")
      << 16 << Header(1, 0, 0xFFFFFFFFu) + QByteArray(40, 'q') << 0 << QByteArray();
  // The first frame uses three of the eight bytes. Five remain, but "defgh" needs six with its
  // zero, so the first payload and its terminator stay as they were.
  QTest::newRow("second frame no longer fits the space left")
      << 8 << Response("abc") + Response("defgh") << 1 << QByteArray("abc\0", 4);
  // The skipped answer must not move the write position: "ok" has to land at the very start of the
  // destination.
  QTest::newRow("over-long answer, then one that fits")
      << 8 << Response("0123456789") + Response("ok") << 1 << QByteArray("ok\0", 3);
  QTest::newRow("frame without payload needs no room") << 0 << Response("") << 1 << QByteArray();
}

void CfinTest::smallDestination() {
  QFETCH(int, capacity);
  QFETCH(QByteArray, input);
  QFETCH(int, arrivals);
  QFETCH(QByteArray, written);

  // Narrows the room that init set up; the real buffer stays larger, so a write past the end can
  // be detected below.
  Link().writeEnd = dest_ + capacity;
  Feed(input);
  QCOMPARE(arrivals_, arrivals);
  QCOMPARE(Link().frameComplete, arrivals > 0);
  QVERIFY(Link().writePos >= dest_ && Link().writePos <= Link().writeEnd);
  QCOMPARE(Dest(written.size()), written);
  // Everything from the capacity to the end of the 64 bytes must still hold the fill value.
  QCOMPARE(Dest(kDestSize).mid(capacity), QByteArray(kDestSize - capacity, kUntouched));
}

// ---------------------------------------------------------------------------

void CfinTest::refusedHeader_data() {
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<int>("room");     // the owner takes headers announcing at most this many bytes
  QTest::addColumn<int>("asked");    // headers the owner was asked about
  QTest::addColumn<int>("arrivals");
  QTest::addColumn<QByteArray>("written");

  const QByteArray none(4, kUntouched);
  QTest::newRow("taken") << Response("abc") << 3 << 1 << 1 << QByteArray("abc\x00", 4);
  QTest::newRow("refused: the payload is skipped, never written") << Response("abcd") << 3 << 1 << 0 << none;
  // A refused payload is not looked at for a start: a frame inside it stays
  // part of it.
  QTest::newRow("a frame inside a refused payload") << Response(Response("x")) << 3 << 1 << 0 << none;
  QTest::newRow("the frame after a refused one")
      << Response("abcd") + Response("xy") << 3 << 2 << 1 << QByteArray("xy\x00", 3);
  // A room of 0 would still admit a length of 0, so the expected count of 0 proves that the owner
  // is not called at all.
  QTest::newRow("a header without payload is never asked about") << Response("") << 0 << 0 << 1 << none;
}

void CfinTest::refusedHeader() {
  QFETCH(QByteArray, input);
  QFETCH(int, room);
  QFETCH(int, asked);
  QFETCH(int, arrivals);
  QFETCH(QByteArray, written);
  int asks = 0;
  // Captures a local counter by reference, so the callback must not run after this test returns;
  // the next init replaces the parser.
  cfin_->acceptHeader = [&asks, room](const RequestHeader& h) {
    ++asks;
    return h.length <= uint32_t(room);
  };

  Feed(input);
  QCOMPARE(asks, asked);
  QCOMPARE(arrivals_, arrivals);
  // Idle at the end shows that a refused payload was skipped to its exact length, with its
  // checksum and LF.
  QCOMPARE(cfin_->state(), int(Cfin::kIdle));
  QCOMPARE(Dest(written.size()).toHex(' '), written.toHex(' '));
}

QTEST_APPLESS_MAIN(CfinTest)
#include "tst_cfin.moc"
