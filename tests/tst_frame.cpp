// Request frames as they go on the wire, and the password rule.
#include <QByteArray>
#include <QString>
#include <QTest>

#include "link/frame.h"

namespace {

// Copies the vector's bytes, so the result stays valid after a temporary frame is gone, as in
// requestBytes().
QByteArray Bytes(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// QString already holds UTF-16, so its units are viewed in place without conversion. The view owns
// nothing, and the string must outlive it.
std::u16string_view View(const QString& s) {
  return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())};
}

}  // namespace

class FrameTest : public QObject {
  Q_OBJECT

 private slots:
  void requestBytes_data();
  void requestBytes();
  void passwordRule_data();
  void passwordRule();
  void headerRoundTrip_data();
  void headerRoundTrip();
  void payloadIsClamped_data();
  void payloadIsClamped();
};

// The expected frames are spelled out byte by byte: start byte, four password bytes, command,
// address and length with the low byte first, operation, checksum and newline, 17 bytes in all. A
// payload adds its own checksum and newline.
void FrameTest::requestBytes_data() {
  QTest::addColumn<QString>("password");
  QTest::addColumn<int>("command");
  QTest::addColumn<uint>("address");
  QTest::addColumn<uint>("length");
  QTest::addColumn<char>("operation");
  QTest::addColumn<int>("payloadLength");  // payload bytes are 0, 1, 2, ...
  QTest::addColumn<QByteArray>("expected");

  // The checksum is the sum of the 15 bytes before it, modulo 256: here 717 - 512 = 205, which is
  // 0xcd. The length 564 is 0x234 and goes out as 34 02 00 00.
  QTest::newRow("outputs block read") << "1234" << 1 << 0xB000u << 564u << 'r' << 0
      << QByteArray::fromHex("aa 31323334 01 00b00000 34020000 72 cd 0a");
  // The payload has a separate sum: 0 + 1 + ... + 25 = 325, and 325 - 256 = 69, or 0x45.
  QTest::newRow("basic block write of 26 bytes") << "1234" << 1 << 0u << 26u << 'w' << 26
      << QByteArray::fromHex(
             "aa 31323334 01 00000000 1a000000 77 06 0a"
             "000102030405060708090a0b0c0d0e0f10111213141516171819 45 0a");
  QTest::newRow("probe with empty password") << "" << 4 << 0u << 0u << 'r' << 0
      << QByteArray::fromHex("aa 00000000 04 00000000 00000000 72 20 0a");
  // The bytes add up to 2335, and 2335 - 9 * 256 = 31, or 0x1f. It also shows that password units
  // up to 0xFF go out unchanged.
  QTest::newRow("checksum wraps past 255") << "\u00ff\u00ff\u00ff\u00ff" << 1 << 0xFFFFFFFFu
      << 0x01020304u << 'r' << 0
      << QByteArray::fromHex("aa ffffffff 01 ffffffff 04030201 72 1f 0a");
  // The header announces 512 bytes while two are sent. The builder copies the length field as
  // given and takes the payload size from its own argument.
  QTest::newRow("length field independent of payload") << "7590" << 1 << 0x12D00u << 512u
      << 'w' << 2 << QByteArray::fromHex("aa 37353930 01 002d0100 00020000 77 27 0a 0001 01 0a");
}

void FrameTest::requestBytes() {
  QFETCH(QString, password);
  QFETCH(int, command);
  QFETCH(uint, address);
  QFETCH(uint, length);
  QFETCH(char, operation);
  QFETCH(int, payloadLength);
  QFETCH(QByteArray, expected);

  RequestHeader h;
  h.command = static_cast<uint8_t>(command);
  h.address = address;
  h.length = length;
  h.operation = static_cast<uint8_t>(operation);
  PasswordBytes(h, View(password));
  std::vector<uint8_t> payload(static_cast<size_t>(payloadLength));
  for (int i = 0; i < payloadLength; ++i) payload[i] = static_cast<uint8_t>(i);

  const QByteArray frame = Bytes(BuildRequestFrame(h, payloadLength, payload.data()));
  QCOMPARE(frame.toHex(' '), expected.toHex(' '));
  // Without a payload the frame is the 17-byte header alone; otherwise two more bytes follow the
  // payload, its checksum and the newline.
  QCOMPARE(frame.size(), payloadLength > 0 ? payloadLength + 19 : 17);
}

// The password takes exactly four bytes: the first four UTF-16 units, each cut to its low byte,
// with zeros after a shorter text.
void FrameTest::passwordRule_data() {
  QTest::addColumn<QString>("password");
  QTest::addColumn<QByteArray>("expected");

  QTest::newRow("four characters") << "1234" << QByteArray::fromHex("31323334");
  QTest::newRow("two characters") << "ab" << QByteArray::fromHex("61620000");
  QTest::newRow("seven characters") << "7590123" << QByteArray::fromHex("37353930");
  QTest::newRow("empty") << "" << QByteArray::fromHex("00000000");
  QTest::newRow("above U+00FF keeps low byte") << "\u017d1\u01592" << QByteArray::fromHex("7d315932");
  // The emoji is the pair D83D DE00, which takes two of the four places and leaves 3d 00. The zero
  // in the middle does not end the password.
  QTest::newRow("surrogate pair counts as two units") << "a\U0001F600b"
      << QByteArray::fromHex("613d0062");
  QTest::newRow("Latin-1 characters") << "\u00e9\u00fd" << QByteArray::fromHex("e9fd0000");
}

void FrameTest::passwordRule() {
  QFETCH(QString, password);
  QFETCH(QByteArray, expected);

  RequestHeader h;
  // Leftovers of an earlier password must not survive.
  for (uint8_t& b : h.password) b = 0xEE;
  PasswordBytes(h, View(password));
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(h.password), 4).toHex(), expected.toHex());
}

void FrameTest::headerRoundTrip_data() {
  QTest::addColumn<int>("command");
  QTest::addColumn<uint>("address");
  QTest::addColumn<uint>("length");
  QTest::addColumn<char>("status");

  QTest::newRow("zeros") << 0 << 0u << 0u << '\0';
  QTest::newRow("history answer") << 9 << 0u << 120u << 'a';
  QTest::newRow("all high bits") << 255 << 0xFFFFFFFFu << 0x80000000u << '\xff';
  QTest::newRow("byte order") << 1 << 0x12345678u << 0x9ABCDEF0u << 'h';
}

// Encodes a header and decodes it again, so every field must survive the wire. The checksum at
// index 15 covers the 15 bytes before it, and the newline at index 16 ends the header.
void FrameTest::headerRoundTrip() {
  QFETCH(int, command);
  QFETCH(uint, address);
  QFETCH(uint, length);
  QFETCH(char, status);

  RequestHeader h;
  h.command = static_cast<uint8_t>(command);
  h.address = address;
  h.length = length;
  h.operation = static_cast<uint8_t>(status);
  PasswordBytes(h, u"pw\u00e1!");
  uint8_t wire[kHeaderSize];
  EncodeHeader(h, wire);
  QCOMPARE(wire[15], Checksum(wire, 15));
  QCOMPARE(wire[16], uint8_t('\n'));

  const RequestHeader back = DecodeHeader(wire);
  QCOMPARE(back.start, kStartByte);
  QCOMPARE(int(back.command), command);
  QCOMPARE(back.address, address);
  QCOMPARE(back.length, length);
  // Cast back to char because char may be signed: '\xff' would be -1 while the stored byte is 255.
  QCOMPARE(char(back.operation), status);
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(back.password), 4), QByteArray("pw\xe1!"));
}

void FrameTest::payloadIsClamped_data() {
  QTest::addColumn<int>("payloadLength");
  QTest::addColumn<int>("frameSize");

  QTest::newRow("negative length sends the header only") << -5 << kHeaderSize;
  QTest::newRow("largest payload") << kMaxRequestPayload << kSendBufferSize;
  QTest::newRow("one byte too many") << kMaxRequestPayload + 1 << kSendBufferSize;
}

void FrameTest::payloadIsClamped() {
  QFETCH(int, payloadLength);
  QFETCH(int, frameSize);

  // Eight bytes longer than the limit, so the row that asks for one byte too many still points at
  // real memory.
  std::vector<uint8_t> payload(kMaxRequestPayload + 8, 0x5A);
  RequestHeader h;
  h.operation = kOpWrite;
  const std::vector<uint8_t> frame = BuildRequestFrame(h, payloadLength, payload.data());
  QCOMPARE(int(frame.size()), frameSize);
  if (frameSize > kHeaderSize) {
    // The payload length that was really sent. For the oversized row this is the limit and not the
    // requested length, and the checksum has to cover just these bytes.
    const int n = frameSize - kHeaderSize - 2;
    QCOMPARE(frame[kHeaderSize + n], Checksum(payload.data(), n));
    QCOMPARE(frame.back(), uint8_t('\n'));
  }
}

QTEST_APPLESS_MAIN(FrameTest)
#include "tst_frame.moc"
