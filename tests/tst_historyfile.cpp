// History records and *.hst file bytes.
#include <QTest>

#include "panel/historyfile.h"

// Drives HistoryRecord, HistoryFileBytes and HistoryFromFile with tables of bytes and texts and
// compares each result with the expected one. Qt Test calls a test slot once for every row its
// matching _data slot adds. QFETCH finds values by column name, so the names in the two slots must
// agree.
class HistoryFileTest : public QObject {
  Q_OBJECT

 private slots:
  void record_data();
  void record();
  void fileBytes_data();
  void fileBytes();
  void fromFile_data();
  void fromFile();
};

void HistoryFileTest::record_data() {
  QTest::addColumn<QByteArray>("buffer");  // receive buffer start, zero after the payload
  QTest::addColumn<uint>("length");
  QTest::addColumn<QString>("text");

  // The explicit size 4 copies just the three letters and the zero, while the length column counts
  // the payload without that zero.
  QTest::newRow("plain") << QByteArray("ABC\0", 4) << 3u << "ABC";
  // Length 5 covers "AB", the zero and "CD", but the expected text ends at the zero, at index 2.
  QTest::newRow("zero in the middle") << QByteArray("AB\0CD\0", 6) << 5u << "AB";
  QTest::newRow("length 0 ignores old buffer text") << QByteArray("OLD\0", 4) << 0u << "";
  QTest::newRow("Czech letters") << QByteArray("\xE1\xE8\0", 3) << 2u << QString::fromUtf8("áč");
  // No zero stands in these six bytes, so only the length, 2, can end the text.
  QTest::newRow("stops at the length") << QByteArray("ABCDEF", 6) << 2u << "AB";
}

void HistoryFileTest::record() {
  QFETCH(QByteArray, buffer);
  QFETCH(uint, length);
  QFETCH(QString, text);
  QCOMPARE(HistoryRecord(reinterpret_cast<const uint8_t*>(buffer.constData()), length), text);
}

void HistoryFileTest::fileBytes_data() {
  QTest::addColumn<QString>("history");
  QTest::addColumn<QByteArray>("bytes");

  QTest::newRow("ABC and DEF") << "ABC\nDEF\n" << QByteArray::fromHex("41 42 43 0A 44 45 46 0A");
  QTest::newRow("á as E1") << QString::fromUtf8("á\n") << QByteArray::fromHex("E1 0A");
  QTest::newRow("č as E8") << QString::fromUtf8("č\n") << QByteArray::fromHex("E8 0A");
  // The euro sign has a byte of its own, 80, while the second character has none and becomes 3F,
  // the question mark.
  QTest::newRow("outside the code page as ?") << QString::fromUtf8("€日\n") << QByteArray::fromHex("80 3F 0A");
  QTest::newRow("empty") << "" << QByteArray();
}

void HistoryFileTest::fileBytes() {
  QFETCH(QString, history);
  QFETCH(QByteArray, bytes);
  QCOMPARE(HistoryFileBytes(history).toHex(' '), bytes.toHex(' '));
}

void HistoryFileTest::fromFile_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("history");

  QTest::newRow("CR LF kept") << QByteArray("A\r\nB\r\n") << "A\r\nB\r\n";
  QTest::newRow("empty file") << QByteArray() << "";
  // Without the size 5 the QByteArray itself would end at the zero, and "CD" would never reach
  // HistoryFromFile.
  QTest::newRow("up to the first zero") << QByteArray("AB\0CD", 5) << "AB";
  QTest::newRow("Czech letters") << QByteArray("\xE1\xE8\n") << QString::fromUtf8("áč\n");
  QTest::newRow("larger than the receive buffer")
      << QByteArray(200000, 'x') << QString(200000, QLatin1Char('x'));
}

void HistoryFileTest::fromFile() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, history);
  QCOMPARE(HistoryFromFile(bytes), history);
}

QTEST_GUILESS_MAIN(HistoryFileTest)
#include "tst_historyfile.moc"
