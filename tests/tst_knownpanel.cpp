// What the panel is known to hold and which chunks "ulož změny" writes: only
// changed chunks whose every byte is known, the rest counted as skipped;
// bytes the wired and outputs blocks share decided by the outputs block.
#include <QtTest>
#include <cstring>

#include "panel/chunkdiff.h"
#include "panel/knownpanel.h"

namespace {

const CfgSlice& Slice(CfgSliceIndex b) { return kCfgSlices[b]; }

// A *.cfg image with a pattern, and a panel known to hold exactly it.
QByteArray Pattern() {
  QByteArray image(kCfgFileSize, '\0');
  for (int i = 0; i < image.size(); ++i) image[i] = char(i * 13 + 5);
  // The outputs block's first bytes are the wired block's last ones.
  const int shared = int(Slice(kCfgWired).panelAddress + uint32_t(Slice(kCfgWired).size) -
                         Slice(kCfgOutputs).panelAddress);
  std::memcpy(image.data() + Slice(kCfgWired).fileOffset + Slice(kCfgWired).size - shared,
              image.constData() + Slice(kCfgOutputs).fileOffset, size_t(shared));
  return image;
}

void KnowAll(KnownPanel& known, const QByteArray& image) {
  for (int b = 0; b < kCfgSliceCount; ++b)
    known.Record(Slice(CfgSliceIndex(b)).panelAddress,
                 {reinterpret_cast<const uint8_t*>(image.constData()) + Slice(CfgSliceIndex(b)).fileOffset,
                  size_t(Slice(CfgSliceIndex(b)).size)});
}

// "block@address" per chunk of a plan.
QStringList Written(const ChangesPlan& plan) {
  QStringList out;
  for (const ChangeChunk& c : plan.write) out << QStringLiteral("%1@0x%2").arg(int(c.block)).arg(c.chunk.address, 0, 16);
  return out;
}

QString At(CfgSliceIndex b, uint32_t address) { return QStringLiteral("%1@0x%2").arg(int(b)).arg(address, 0, 16); }

}  // namespace

class TestKnownPanel : public QObject {
  Q_OBJECT

 private slots:
  // Edits at panel addresses (given as block and offset in the block), and
  // the chunks that then go.
  void changedChunks_data() {
    QTest::addColumn<QList<int>>("edits");  // pairs: block, offset
    QTest::addColumn<QStringList>("chunks");
    const uint32_t wired = Slice(kCfgWired).panelAddress;
    const int wiredEnd = Slice(kCfgWired).size;
    QTest::newRow("nothing") << QList<int>{} << QStringList{};
    QTest::newRow("two bytes of one chunk") << QList<int>{kCfgWired, 3, kCfgWired, 500} << QStringList{At(kCfgWired, wired)};
    QTest::newRow("three blocks")
        << QList<int>{kCfgBasic, 0, kCfgWired, 2410 + 600, kCfgNumbers, 7424 + 5}
        << QStringList{At(kCfgBasic, 0), At(kCfgWired, wired + 2410 + 512), At(kCfgNumbers, 0x12D00)};
    // A shared byte edited on the outputs side: the outputs block's frame
    // carries it, the wired chunk stays.
    QTest::newRow("shared byte, outputs side") << QList<int>{kCfgOutputs, 4} << QStringList{At(kCfgOutputs, 0xB000)};
    // Edited on the wired side only: a whole restore leaves the outputs
    // block's byte there, which the panel holds already.
    QTest::newRow("shared byte, wired side") << QList<int>{kCfgWired, wiredEnd - 6} << QStringList{};
    // The subsystems block's activation states are never written.
    QTest::newRow("subsystems tail") << QList<int>{kCfgSubsystems, kSubsystemsWriteSize + 1} << QStringList{};
  }
  void changedChunks() {
    QFETCH(QList<int>, edits);
    QFETCH(QStringList, chunks);
    const QByteArray image = Pattern();
    KnownPanel known;
    KnowAll(known, image);
    QByteArray shown = image;
    for (int i = 0; i + 1 < edits.size(); i += 2) {
      const int at = Slice(CfgSliceIndex(edits[i])).fileOffset + edits[i + 1];
      shown[at] = char(~shown[at]);
    }
    const ChangesPlan plan = PlanChanges(known, shown);
    QCOMPARE(Written(plan), chunks);
    QCOMPARE(plan.skipped, 0);
  }

  // A chunk with a byte never read is skipped, changed or not; the wired
  // chunk over the shared bytes carries the outputs block's bytes.
  void unknownChunksSkipped() {
    const QByteArray image = Pattern();
    KnownPanel known;
    QVERIFY(!known.knowsAny());
    // Only the outputs block read: it tells the wired block's last bytes too.
    const CfgSlice& out = Slice(kCfgOutputs);
    known.Record(out.panelAddress, {reinterpret_cast<const uint8_t*>(image.constData()) + out.fileOffset, size_t(out.size)});
    QVERIFY(known.knowsAny());
    QVERIFY(known.Knows(0xB000, 10));
    QVERIFY(!known.Knows(0xB000 - 1, 2));
    QByteArray shown = image;
    shown[out.fileOffset + 100] = char(~shown[out.fileOffset + 100]);
    shown[Slice(kCfgWired).fileOffset] = char(~shown[Slice(kCfgWired).fileOffset]);
    ChangesPlan plan = PlanChanges(known, shown);
    QCOMPARE(Written(plan), QStringList{At(kCfgOutputs, 0xB000)});
    QCOMPARE(plan.skipped, ChunkCount(FullWritePlan()) - 1);

    known.Forget();
    QVERIFY(!known.knowsAny());
    plan = PlanChanges(known, shown);
    QVERIFY(plan.write.empty());
    QCOMPARE(plan.skipped, ChunkCount(FullWritePlan()));
  }

  // What a chunk write records is what the next plan compares with.
  void writtenBytesBecomeKnown() {
    const QByteArray image = Pattern();
    KnownPanel known;
    KnowAll(known, image);
    QByteArray shown = image;
    const int at = Slice(kCfgKeypad).fileOffset + 10;
    shown[at] = char(~shown[at]);
    const ChangesPlan plan = PlanChanges(known, shown);
    QCOMPARE(plan.write.size(), size_t(1));
    const ChangeChunk& c = plan.write.front();
    known.Record(c.chunk.address, {reinterpret_cast<const uint8_t*>(shown.constData()) +
                                       Slice(c.block).fileOffset + c.chunk.sliceOffset, c.chunk.length});
    QVERIFY(PlanChanges(known, shown).write.empty());
  }
};

QTEST_MAIN(TestKnownPanel)
#include "tst_knownpanel.moc"
