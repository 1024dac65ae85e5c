// The transfer plans of the seven *.cfg blocks: which pieces each page moves,
// in which chunks and with which time-outs, and that they cover every slice
// exactly once.
#include <QTest>
#include <vector>

#include "panel/cfgplan.h"

// Checks the plan tables at three levels: pieces, the chunks they are cut into, and the pieces
// grouped by unit. The coverage test replays a block's chunks onto a per-byte counter, while the
// other tests turn single entries into short texts and compare them with table rows. Expected
// addresses follow from the block's panel address plus the offset in its slice, so a changed
// layout shows up in several tables at once. The direction is registered as a metatype here
// because the rows store it in a typed column and fetch it back. No state passes from one test to
// the next.
Q_DECLARE_METATYPE(CfgDirection)

namespace {

// Address in hex without a prefix, length and chunk size in decimal; the expected strings must use
// the same mix.
QString PieceText(const CfgPiece& p) {
  return QStringLiteral("%1 %2 %3").arg(p.address, 0, 16).arg(p.length).arg(p.chunkSize);
}

// The middle number is the offset in the slice, not a chunk size as in PieceText, so the two texts
// are not interchangeable.
QString ChunkText(const CfgChunk& c) {
  return QStringLiteral("%1 %2 %3").arg(c.address, 0, 16).arg(c.sliceOffset).arg(c.length);
}

// Adds each piece's time-out after a "t" and joins with a comma and a blank. An empty plan gives
// an empty string, which is how rows expect "nothing to move".
QString PiecesText(const std::vector<CfgPiece>& pieces) {
  QStringList texts;
  for (const CfgPiece& p : pieces) texts << PieceText(p) + QStringLiteral(" t%1").arg(p.timeout);
  return texts.join(QStringLiteral(", "));
}

}  // namespace

class CfgPlanTest : public QObject {
  Q_OBJECT

 private slots:
  void coverage_data();
  void coverage();
  void pieces_data();
  void pieces();
  void chunks_data();
  void chunks();
  void unitPieces_data();
  void unitPieces();
};

void CfgPlanTest::coverage_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<CfgDirection>("direction");
  // Counts from the start of the slice, so this column can describe an unmoved tail but not a gap
  // in the middle.
  QTest::addColumn<int>("covered");     // bytes from the slice's start that move
  QTest::addColumn<int>("chunkCount");  // transactions
  QTest::addColumn<int>("largest");     // longest transaction

  const auto r = CfgDirection::kRead;
  const auto w = CfgDirection::kWrite;
  QTest::newRow("basic, read") << int(kCfgBasic) << r << 26 << 1 << 26;
  QTest::newRow("basic, write") << int(kCfgBasic) << w << 26 << 1 << 26;
  // 17 modules of 2410 bytes make 40970. Each is cut into four chunks of 512 and one of 362, so 17
  // * 5 = 85.
  QTest::newRow("wired, read") << int(kCfgWired) << r << 40970 << 85 << 512;
  QTest::newRow("wired, write") << int(kCfgWired) << w << 40970 << 85 << 512;
  // Four groups of 1488 bytes, each cut into 512 + 512 + 464, give 12 chunks.
  QTest::newRow("wireless, read") << int(kCfgWireless) << r << 5952 << 12 << 512;
  QTest::newRow("wireless, write") << int(kCfgWireless) << w << 5952 << 12 << 512;
  // The 564 bytes go in one transaction, so the longest here exceeds the 512 seen in other blocks.
  QTest::newRow("outputs, read") << int(kCfgOutputs) << r << 564 << 1 << 564;
  QTest::newRow("outputs, write") << int(kCfgOutputs) << w << 564 << 1 << 564;
  // The number list of 7424 bytes takes 15 chunks, the last of 256; 21 modules with two mask
  // halves of 512 add 42, together 57.
  QTest::newRow("numbers, read") << int(kCfgNumbers) << r << 28928 << 57 << 512;
  QTest::newRow("numbers, write") << int(kCfgNumbers) << w << 28928 << 57 << 512;
  QTest::newRow("subsystems, read") << int(kCfgSubsystems) << r << 4936 << 10 << 512;
  // Writing stops 64 bytes before the end that reading reaches. The count stays 10 because just
  // the last chunk shrinks, from 328 to 264 bytes.
  QTest::newRow("subsystems, write") << int(kCfgSubsystems) << w << 4872 << 10 << 512;
  // 16 groups of three pieces, 512 + 16 + 128 = 656 bytes each, give 48 transactions and 10496
  // bytes.
  QTest::newRow("keypad, read") << int(kCfgKeypad) << r << 10496 << 48 << 512;
  QTest::newRow("keypad, write") << int(kCfgKeypad) << w << 10496 << 48 << 512;
}

// Every byte of the slice moves exactly once (up to `covered`, none after),
// each chunk at the address that matches its place in the slice.
void CfgPlanTest::coverage() {
  QFETCH(int, block);
  QFETCH(CfgDirection, direction);
  QFETCH(int, covered);
  QFETCH(int, chunkCount);
  QFETCH(int, largest);

  const CfgSlice& slice = kCfgSlices[block];
  const std::vector<CfgChunk> chunks = CfgChunks(CfgSliceIndex(block), direction);
  QCOMPARE(int(chunks.size()), chunkCount);

  // One counter per slice byte: overlaps show as 2 and gaps as 0, which a comparison of total
  // lengths could miss.
  std::vector<int> moved(size_t(slice.size), 0);
  int longest = 0;
  for (const CfgChunk& c : chunks) {
    // An empty chunk would leave the counters untouched, so it has to be caught here.
    QVERIFY2(c.length > 0, qPrintable(ChunkText(c)));
    QCOMPARE(c.address, slice.panelAddress + c.sliceOffset);
    // The sum is formed in 64 bits so that it cannot wrap. This check must stay ahead of the loop
    // below, which uses the offsets as indexes into the counters.
    QVERIFY2(uint64_t(c.sliceOffset) + c.length <= uint64_t(slice.size), qPrintable(ChunkText(c)));
    for (uint32_t i = 0; i < c.length; ++i) ++moved[c.sliceOffset + i];
    longest = std::max(longest, int(c.length));
  }
  QCOMPARE(longest, largest);
  for (int i = 0; i < slice.size; ++i)
    QVERIFY2(moved[size_t(i)] == (i < covered ? 1 : 0),
             qPrintable(QStringLiteral("byte %1 moves %2 times").arg(i).arg(moved[size_t(i)])));
}

void CfgPlanTest::pieces_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<CfgDirection>("direction");
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("piece");  // "address length chunk", hex address

  const auto r = CfgDirection::kRead;
  const auto w = CfgDirection::kWrite;
  QTest::newRow("basic block") << int(kCfgBasic) << r << 1 << 0 << "0 26 512";
  QTest::newRow("wired module 0") << int(kCfgWired) << r << 17 << 0 << "1000 2410 512";
  // Module n starts at 0x1000 + n * 2410: for 5 that is 0x1000 + 0x2F12 = 0x3F12.
  QTest::newRow("wired module 5") << int(kCfgWired) << w << 17 << 5 << "3f12 2410 512";
  QTest::newRow("wired module 16") << int(kCfgWired) << r << 17 << 16 << "a6a0 2410 512";
  QTest::newRow("wireless group 0") << int(kCfgWireless) << r << 4 << 0 << "1b000 1488 512";
  QTest::newRow("wireless group 3") << int(kCfgWireless) << w << 4 << 3 << "1c170 1488 512";
  // The chunk size equals the length, which keeps the block in a single frame.
  QTest::newRow("outputs: one frame") << int(kCfgOutputs) << w << 1 << 0 << "b000 564 564";
  QTest::newRow("number list") << int(kCfgNumbers) << r << 43 << 0 << "11000 7424 512";
  // The masks follow the number list: 0x11000 + 7424 = 0x12D00. Index 0 is the list, so module n
  // has its halves at indexes 1 + 2n and 2 + 2n.
  QTest::newRow("masks of module 0, first half") << int(kCfgNumbers) << r << 43 << 1
                                                 << "12d00 512 512";
  // A module's halves are not adjacent. The first halves of all 21 modules come first, 21 * 512 =
  // 0x2A00 bytes, so the second halves start at 0x12D00 + 0x2A00 = 0x15700.
  QTest::newRow("masks of module 0, second half") << int(kCfgNumbers) << w << 43 << 2
                                                  << "15700 512 512";
  QTest::newRow("masks of module 20, first half") << int(kCfgNumbers) << w << 43 << 41
                                                  << "15500 512 512";
  QTest::newRow("masks of module 20, second half") << int(kCfgNumbers) << r << 43 << 42
                                                   << "17f00 512 512";
  QTest::newRow("subsystems read whole") << int(kCfgSubsystems) << r << 1 << 0
                                         << "19000 4936 512";
  QTest::newRow("subsystems written in part") << int(kCfgSubsystems) << w << 1 << 0
                                              << "19000 4872 512";
  // The block holds three arrays, starting at 0x22000, 0x24000 and 0x24100, with steps of 512, 16
  // and 128 bytes. The plan goes group by group, so group n owns indexes 3n to 3n + 2.
  QTest::newRow("users of group 0") << int(kCfgKeypad) << r << 48 << 0 << "22000 512 512";
  QTest::newRow("flags of group 0") << int(kCfgKeypad) << r << 48 << 1 << "24000 16 16";
  QTest::newRow("names of group 0") << int(kCfgKeypad) << w << 48 << 2 << "24100 128 128";
  QTest::newRow("users of group 15") << int(kCfgKeypad) << w << 48 << 45 << "23e00 512 512";
  QTest::newRow("flags of group 15") << int(kCfgKeypad) << r << 48 << 46 << "240f0 16 16";
  QTest::newRow("names of group 15") << int(kCfgKeypad) << r << 48 << 47 << "24880 128 128";
}

void CfgPlanTest::pieces() {
  QFETCH(int, block);
  QFETCH(CfgDirection, direction);
  QFETCH(int, count);
  QFETCH(int, index);
  QFETCH(QString, piece);

  const std::vector<CfgPiece> pieces = CfgPieces(CfgSliceIndex(block), direction);
  // The count is compared before the next line indexes the list.
  QCOMPARE(int(pieces.size()), count);
  QCOMPARE(PieceText(pieces[size_t(index)]), piece);
}

void CfgPlanTest::chunks_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<CfgDirection>("direction");
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("chunk");  // "address sliceOffset length", hex address

  const auto r = CfgDirection::kRead;
  const auto w = CfgDirection::kWrite;
  // The index counts chunks through the whole block. Module 0 uses 0 to 4, and its last chunk
  // holds the remaining 2410 - 2048 = 362 bytes.
  QTest::newRow("wired module 0, last chunk") << int(kCfgWired) << r << 4 << "1800 2048 362";
  QTest::newRow("wired module 1, first chunk") << int(kCfgWired) << r << 5 << "196a 2410 512";
  // Group 1 owns chunks 3 to 5. The last starts at 1488 + 1024 = 2512 and carries 464 bytes.
  QTest::newRow("wireless group 1, last chunk") << int(kCfgWireless) << w << 5
                                                << "1b9d0 2512 464";
  QTest::newRow("number list, last chunk") << int(kCfgNumbers) << r << 14 << "12c00 7168 256";
  // Chunks 0 to 14 are the number list and 15 is the module's first half. The offset is 0x15700 -
  // 0x11000 = 18176, so consecutive chunks can be far apart in the slice.
  QTest::newRow("masks of module 0, second half") << int(kCfgNumbers) << w << 16
                                                  << "15700 18176 512";
  QTest::newRow("subsystems, last read chunk") << int(kCfgSubsystems) << r << 9
                                               << "1a200 4608 328";
  QTest::newRow("subsystems, last write chunk") << int(kCfgSubsystems) << w << 9
                                                << "1a200 4608 264";
  QTest::newRow("flags of group 3") << int(kCfgKeypad) << r << 10 << "24030 8240 16";
  QTest::newRow("names of group 15") << int(kCfgKeypad) << w << 47 << "24880 10368 128";
}

void CfgPlanTest::chunks() {
  QFETCH(int, block);
  QFETCH(CfgDirection, direction);
  QFETCH(int, index);
  QFETCH(QString, chunk);

  const std::vector<CfgChunk> chunks = CfgChunks(CfgSliceIndex(block), direction);
  QVERIFY(size_t(index) < chunks.size());
  QCOMPARE(ChunkText(chunks[size_t(index)]), chunk);
}

void CfgPlanTest::unitPieces_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<CfgDirection>("direction");
  QTest::addColumn<int>("units");   // units the page moves one at a time
  // Units count from 0; -1 selects the lead pieces, which belong to no unit.
  QTest::addColumn<int>("unit");    // -1: the pieces before the units
  QTest::addColumn<QString>("pieces");  // "address length chunk tTimeout, ...", hex address

  const auto r = CfgDirection::kRead;
  const auto w = CfgDirection::kWrite;
  QTest::newRow("basic: the block, no units") << int(kCfgBasic) << w << 0 << -1 << "0 26 512 t100";
  QTest::newRow("wired: nothing before the modules") << int(kCfgWired) << r << 17 << -1 << "";
  QTest::newRow("wired module 3, read") << int(kCfgWired) << r << 17 << 3 << "2c3e 2410 512 t100";
  QTest::newRow("wired module 16, write") << int(kCfgWired) << w << 17 << 16 << "a6a0 2410 512 t100";
  // One past the last module must give an empty plan and not a piece outside the slice.
  QTest::newRow("wired: no module 17") << int(kCfgWired) << r << 17 << 17 << "";
  // The time-out depends on the direction here: 30 for reading, 100 for writing the same bytes.
  QTest::newRow("wireless group 2, read") << int(kCfgWireless) << r << 4 << 2 << "1bba0 1488 512 t30";
  QTest::newRow("wireless group 2, write") << int(kCfgWireless) << w << 4 << 2 << "1bba0 1488 512 t100";
  QTest::newRow("outputs: one frame") << int(kCfgOutputs) << r << 0 << -1 << "b000 564 564 t100";
  QTest::newRow("number list, read") << int(kCfgNumbers) << r << 21 << -1 << "11000 7424 512 t30";
  QTest::newRow("number list, write") << int(kCfgNumbers) << w << 21 << -1 << "11000 7424 512 t100";
  // Both halves sit 7 * 512 = 0xE00 into their arrays: 0x12D00 + 0xE00 and 0x15700 + 0xE00. They
  // are read with 100, unlike the number list's 30.
  QTest::newRow("masks of module 7, read") << int(kCfgNumbers) << r << 21 << 7
                                           << "13b00 512 512 t100, 16500 512 512 t100";
  QTest::newRow("masks of module 20, write") << int(kCfgNumbers) << w << 21 << 20
                                             << "15500 512 512 t100, 17f00 512 512 t100";
  QTest::newRow("subsystems read whole") << int(kCfgSubsystems) << r << 0 << -1 << "19000 4936 512 t30";
  // This block keeps a time-out of 30 in both directions; just the length differs.
  QTest::newRow("subsystems written in part") << int(kCfgSubsystems) << w << 0 << -1 << "19000 4872 512 t30";
  QTest::newRow("keypad: nothing before the groups") << int(kCfgKeypad) << w << 16 << -1 << "";
  QTest::newRow("keypad group 2, write") << int(kCfgKeypad) << w << 16 << 2
                                         << "22400 512 512 t100, 24020 16 16 t100, 24200 128 128 t100";
  QTest::newRow("keypad group 15, read") << int(kCfgKeypad) << r << 16 << 15
                                         << "23e00 512 512 t100, 240f0 16 16 t100, 24880 128 128 t100";
}

// What a page moves for "načti" / "ulož" of one unit, and before the units
// in a walk.
void CfgPlanTest::unitPieces() {
  QFETCH(int, block);
  QFETCH(CfgDirection, direction);
  QFETCH(int, units);
  QFETCH(int, unit);
  QFETCH(QString, pieces);

  // The unit count takes no direction: reading and writing step through the same units, and 0
  // means the block moves through its lead pieces alone.
  QCOMPARE(CfgUnitCount(CfgSliceIndex(block)), units);
  const std::vector<CfgPiece> got = unit < 0 ? CfgLeadPieces(CfgSliceIndex(block), direction)
                                             : CfgUnitPieces(CfgSliceIndex(block), unit, direction);
  QCOMPARE(PiecesText(got), pieces);
}

QTEST_APPLESS_MAIN(CfgPlanTest)
#include "tst_cfgplan.moc"
