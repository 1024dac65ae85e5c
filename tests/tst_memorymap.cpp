// The memory map: the blocks sit where the panel has room for them, a *.cfg
// file is the slices one after the other, and every block is exactly the runs
// of units it is cut into.
#include <QtTest>

#include "panel/cfglayout.h"
#include "panel/memorymap.h"

class TestMemoryMap : public QObject {
  Q_OBJECT

 private slots:
  void BlocksDoNotOverlap();
  void SlicesFollowOneAnother();
  void RunsTileTheBlock_data();
  void RunsTileTheBlock();
};

// Two blocks share bytes only where the panel keeps them in both: the last 10
// bytes of the wired inputs are the first 10 of the outputs (0xB000-0xB009).
void TestMemoryMap::BlocksDoNotOverlap() {
  for (int i = 0; i < kMemBlockCount; ++i)
    for (int j = i + 1; j < kMemBlockCount; ++j) {
      const MemBlock& a = memmap::kBlocks[i];
      const MemBlock& b = memmap::kBlocks[j];
      const uint32_t from = std::max(a.address, b.address);
      const uint32_t to = std::min(a.end(), b.end());
      const QString pair = QStringLiteral("%1 / %2").arg(a.name, b.name);
      if (i == kMemWired && j == kMemOutputs) {
        QCOMPARE(from, 0xB000u);
        QCOMPARE(to, 0xB00Au);
      } else {
        QVERIFY2(from >= to, qPrintable(pair));
      }
    }
}

// The seven slices start at 0, each where the one before ends, and make a
// file of 91872 bytes; the counters are not in the file.
void TestMemoryMap::SlicesFollowOneAnother() {
  int next = 0;
  for (const MemBlock& b : memmap::kBlocks) {
    if (!b.inFile()) {
      QCOMPARE(b.fileLength(), 0);
      continue;
    }
    QVERIFY2(b.fileOffset == next, b.name);
    QCOMPARE(b.fileLength(), b.size);
    next += b.fileLength();
  }
  QCOMPARE(next, 91872);
  QCOMPARE(kCfgFileSize, 91872);
  QVERIFY(!memmap::kCounters.inFile());
  for (int i = 0; i < kCfgSliceCount; ++i) {
    QCOMPARE(kCfgSlices[i].fileOffset, memmap::kBlocks[i].fileOffset);
    QCOMPARE(kCfgSlices[i].size, memmap::kBlocks[i].size);
    QCOMPARE(kCfgSlices[i].panelAddress, memmap::kBlocks[i].address);
  }
}

void TestMemoryMap::RunsTileTheBlock_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<int>("units");     // units of the first run
  QTest::addColumn<int>("unitSize");  // bytes of one of them
  QTest::newRow("basic") << int(kMemBasic) << 1 << 26;
  QTest::newRow("wired inputs: 17 modules") << int(kMemWired) << 17 << 2410;
  QTest::newRow("wireless inputs: 4 groups") << int(kMemWireless) << 4 << 1488;
  QTest::newRow("outputs") << int(kMemOutputs) << 1 << 564;
  QTest::newRow("phone numbers: the list, then the masks") << int(kMemNumbers) << 1 << 7424;
  QTest::newRow("subsystems") << int(kMemSubsystems) << 1 << 4936;
  QTest::newRow("keypad users: 16 groups") << int(kMemKeypad) << 16 << 512;
  QTest::newRow("counters") << int(kMemCounters) << 1 << 132;
}

// The runs start at the block's address, each where the one before ends, and
// end where the block ends: units x unit size is the block's size. A write
// carries at most the block, and every block is cut into 512-byte chunks.
void TestMemoryMap::RunsTileTheBlock() {
  QFETCH(int, block);
  QFETCH(int, units);
  QFETCH(int, unitSize);
  const MemBlock& b = memmap::kBlocks[block];
  QCOMPARE(b.units().count, units);
  QCOMPARE(b.units().unitSize, unitSize);
  QVERIFY(b.runCount >= 1 && b.runCount <= int(b.runs.size()));
  uint32_t next = b.address;
  int size = 0;
  for (int r = 0; r < b.runCount; ++r) {
    QVERIFY2(b.runs[r].address == next, b.runs[r].name);
    QVERIFY(b.runs[r].count >= 1);
    next += uint32_t(b.runs[r].size());
    size += b.runs[r].count * b.runs[r].unitSize;
  }
  QCOMPARE(size, b.size);
  QCOMPARE(next, b.end());
  QVERIFY(b.writeSize > 0 && b.writeSize <= b.size);
  QCOMPARE(b.chunkSize, 512u);
}

QTEST_APPLESS_MAIN(TestMemoryMap)
#include "tst_memorymap.moc"
