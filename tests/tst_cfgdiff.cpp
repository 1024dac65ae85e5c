// The difference list of two settings (one changed field in every block, in
// the pages' order; nothing for identical settings or for bytes no field
// shows) and the write chunks that carry changed bytes.
#include <QTest>

#include "cfgimage.h"
#include "panel/cfglayout.h"
#include "panel/cfgdiff.h"
#include "panel/chunkdiff.h"
#include "panel/fields.h"
#include "panel/text8.h"

namespace {

using cfgimage::Put;

// Turns each difference into its one-line text, so a failed comparison prints the labels and
// values themselves and not just a count.
QStringList Lines(const QList<FieldDifference>& differences) {
  QStringList out;
  for (const FieldDifference& d : differences) out << DifferenceText(d);
  return out;
}

// Keeps the start address alone: lengths and slice offsets are not compared in these tests. The
// order is preserved, so write order is part of what a comparison checks.
QList<uint32_t> Addresses(const std::vector<CfgChunk>& chunks) {
  QList<uint32_t> out;
  for (const CfgChunk& c : chunks) out << c.address;
  return out;
}

// A settings image of zero bytes.
QByteArray Settings() { return QByteArray(kCfgFileSize, '\0'); }

}  // namespace

// Qt Test runs the private slots as tests and calls a slot named with "_data" first to fill the
// rows of its partner. There is no member state: each test builds its own images.
class CfgDiffTest : public QObject {
  Q_OBJECT

 private slots:
  void oneFieldInEveryBlock();
  void noDifference_data();
  void noDifference();
  void secrets();
  void blockImages();
  void changedChunks_data();
  void changedChunks();
  void sharedBytes();
};

// One field changed in every block: exactly those fields, labelled, with
// both values, in file order.
void CfgDiffTest::oneFieldInEveryBlock() {
  const QByteArray a = Settings();
  QByteArray b = a;
  // The two numbers after the field's name are unit and row, as the checks on d[1] below confirm
  // for 3 and 5.
  Put(b, kMemBasic, "ledMode", 0, 0, "\x03");
  Put(b, kMemWired, "name", 3, 5, EncodeText8(QString::fromUtf8("Vrata – garáž")) + '\0');
  // The explicit length keeps the embedded zeros, which would end a plain literal. The number is
  // stored low byte first, so 9e 8d 7c 6b 5a reads as 0x5a6b7c8d9e.
  Put(b, kMemWireless, "code", 2, 4, QByteArray("\x9e\x8d\x7c\x6b\x5a\0\0\0", 8));
  // A low-byte-first bit mask: 02 00 is 0x0002, so bit 1 is set. The difference is therefore
  // reported for row 1, labelled output 2, although the mask is put at row 0.
  Put(b, kMemOutputs, "warning", 0, 0, QByteArray("\x02\x00", 2));
  // 01 80 is the mask 0x8001, bits 0 and 15, hence the expected text "0, 15".
  Put(b, kMemNumbers, "smsZones", 18, 2, QByteArray("\x01\x80", 2));
  // The minute comes before the hour: 0x05 and 0x17 are 5 and 23, shown as 23:05.
  Put(b, kMemSubsystems, "programTo", 0, 17, QByteArray("\x05\x17", 2));
  // Users are numbered from 1 across groups of 16, so unit 1, row 0 is user 1 * 16 + 0 + 1 = 17.
  Put(b, kMemKeypad, "code", 1, 0, QByteArray("5813\0", 5));

  const QList<FieldDifference> d = Differences(a, b);
  // Comparing the full list fixes the number and the order of entries too. Both sides of the last
  // line are the same dots, so its mere presence shows that the codes were compared before
  // masking.
  QCOMPARE(Lines(d), QStringList({
      QString::fromUtf8("základní nastavení › externí LED: podsystém 0 aktivní → aktivace / deaktivace"),
      QString::fromUtf8("drátové vstupy › modul 3 › vstup 5 › název:  → Vrata – garáž"),
      QString::fromUtf8("bezdrátové vstupy › wireless 32 - 47 › vstup 4 › wrl kód čidla: 0x000000000 → 0x5a6b7c8d9e"),
      QString::fromUtf8("výstupy › výstup 2 › upozornění: ne → ano"),
      QString::fromUtf8("nastavení tlf. čísel › wireless 16 - 31 › číslo 3 › sms: žádná → 0, 15"),
      QString::fromUtf8("podsystémy › podsystém 17 › program do [HH:MM]: 00:00 → 23:05"),
      QString::fromUtf8("klávesnice › uživatelé 17 - 32 › uživatel 17 › heslo: •••• → ••••"),
  }));
  QCOMPARE(int(d[1].block), int(kMemWired));
  QCOMPARE(d[1].unit, 3);
  QCOMPARE(d[1].row, 5);
  QCOMPARE(QString::fromLatin1(d[1].field->name), QStringLiteral("name"));
  QVERIFY(!d[1].secret);
  QVERIFY(d[6].secret);
  QCOMPARE(d[3].row, 1);
}

void CfgDiffTest::noDifference_data() {
  QTest::addColumn<int>("at");  // file offset of a changed byte; -1: none
  QTest::newRow("identical") << -1;
  // The name in the zero image ends at its first byte, so a changed byte 10 lies behind the
  // terminator and is not part of the text.
  QTest::newRow("after a name's zero") << memmap::kWired.fileOffset + 10;
  QTest::newRow("basic byte 23") << memmap::kBasic.fileOffset + 23;
  QTest::newRow("subsystems reserved area") << memmap::kSubsystems.fileOffset + 0x1188;
}

void CfgDiffTest::noDifference() {
  QFETCH(int, at);
  const QByteArray a = Settings();
  QByteArray b = a;
  // Any non-zero value would do, as the image is zero everywhere; the "identical" row leaves both
  // images equal.
  if (at >= 0) b[at] = 'x';
  QCOMPARE(Lines(Differences(a, b)), QStringList());
}

// A keypad code is compared in the clear but kept masked unless asked for.
void CfgDiffTest::secrets() {
  QByteArray a = Settings();
  QByteArray b = a;
  Put(a, kMemKeypad, "code", 0, 3, QByteArray("1111\0", 5));
  Put(b, kMemKeypad, "code", 0, 3, QByteArray("2222\0", 5));
  const QList<FieldDifference> masked = Differences(a, b);
  // The size is checked first because the lines below index element 0.
  QCOMPARE(masked.size(), 1);
  QVERIFY(!DifferenceText(masked[0]).contains(QStringLiteral("1111")));
  QVERIFY(!DifferenceText(masked[0]).contains(QStringLiteral("2222")));
  // The third argument asks for clear text; textA then belongs to the first image and textB to the
  // second.
  const QList<FieldDifference> clear = Differences(a, b, {true});
  QCOMPARE(clear.size(), 1);
  QVERIFY(clear[0].textA == QStringLiteral("1111") && clear[0].textB == QStringLiteral("2222"));
}

// The single-block variant sees the same as the whole file.
void CfgDiffTest::blockImages() {
  const QByteArray a = Settings();
  QByteArray b = a;
  // 00 80 is the mask 0x8000, bit 15, which must surface as a change of input 15 and of no other
  // input.
  Put(b, kMemWired, "restSms", 16, 15, QByteArray("\x00\x80", 2));
  // Slices are indexed by the kCfg constants, while Put and BlockDifferences take the kMem ones;
  // the two must not be mixed.
  const CfgSlice& s = kCfgSlices[kCfgWired];
  const QList<FieldDifference> d = BlockDifferences(kMemWired, a.mid(s.fileOffset, s.size), b.mid(s.fileOffset, s.size));
  QCOMPARE(Lines(d), QStringList{QString::fromUtf8("drátové vstupy › modul 16 › vstup 15 › klid sms: ne → ano")});
  QCOMPARE(Lines(Differences(a, b)), Lines(d));
  // 100 bytes are far short of the 40970 in a wired slice; such an image must be accepted and give
  // an empty list.
  QCOMPARE(BlockDifferences(kMemWired, a.left(100), b.left(100)).size(), 0);
}

void CfgDiffTest::changedChunks_data() {
  QTest::addColumn<int>("block");
  QTest::addColumn<QList<int>>("offsets");  // changed bytes in the slice
  QTest::addColumn<QList<uint32_t>>("chunks");

  QTest::newRow("nothing") << int(kCfgWired) << QList<int>{} << QList<uint32_t>{};
  QTest::newRow("basic, last byte") << int(kCfgBasic) << QList<int>{25} << QList<uint32_t>{0x0};
  QTest::newRow("wired, first byte") << int(kCfgWired) << QList<int>{0} << QList<uint32_t>{0x1000};
  // Offset 511 is the last byte of the chunk at 0x1000 and 512 the first of the chunk at 0x1200,
  // so neighbouring changes need two writes.
  QTest::newRow("wired, both sides of a chunk edge") << int(kCfgWired) << QList<int>{511, 512}
                                                     << QList<uint32_t>{0x1000, 0x1200};
  // Chunking restarts at each module. Module 1 begins at 2410 = 0x96A, so its first chunk is at
  // 0x1000 + 0x96A = 0x196A, not on a multiple of 512.
  QTest::newRow("wired, module 1's first byte") << int(kCfgWired) << QList<int>{2410} << QList<uint32_t>{0x196A};
  // Offset 40960 is panel address 0xB000, where the outputs start. Both bytes fall in module 16's
  // last chunk, 0xA6A0 + 2048 = 0xAEA0, so one address is expected.
  QTest::newRow("wired, the bytes shared with the outputs") << int(kCfgWired) << QList<int>{40960, 40969}
                                                            << QList<uint32_t>{0xAEA0};
  QTest::newRow("outputs, one frame") << int(kCfgOutputs) << QList<int>{563} << QList<uint32_t>{0xB000};
  QTest::newRow("number list's short last chunk") << int(kCfgNumbers) << QList<int>{7423} << QList<uint32_t>{0x12C00};
  QTest::newRow("module 20's SMS masks") << int(kCfgNumbers) << QList<int>{28927} << QList<uint32_t>{0x17F00};
  // The written part of this slice ends at 4872, so a change at 4900 has no chunk to carry it.
  QTest::newRow("subsystems: activation states are never written") << int(kCfgSubsystems) << QList<int>{4900}
                                                                    << QList<uint32_t>{};
  // The offsets are given in descending order on purpose of the check: 0x2180 lies in the chunk at
  // 0x24180 and 3 in the one at 0x22000, and the result must follow write order.
  QTest::newRow("keypad: group 1's code, then group 0's name") << int(kCfgKeypad) << QList<int>{0x2180, 3}
                                                               << QList<uint32_t>{0x22000, 0x24180};
}

// The chunks are the restore's chunks holding a changed byte, in write order.
void CfgDiffTest::changedChunks() {
  QFETCH(int, block);
  QFETCH(QList<int>, offsets);
  QFETCH(QList<uint32_t>, chunks);
  const int size = kCfgSlices[block].size;
  std::vector<uint8_t> a(size_t(size), 0x55), b = a;
  // Flipping all bits guarantees a changed value, but an offset listed twice would flip back, so
  // each may appear once per row.
  for (int at : offsets) b[size_t(at)] ^= 0xFF;
  QCOMPARE(Addresses(ChangedChunks(static_cast<CfgSliceIndex>(block), a.data(), b.data())), chunks);
}

// A change in the wired block's last 10 bytes also writes the outputs
// block after it, which holds the same panel bytes.
void CfgDiffTest::sharedBytes() {
  const QByteArray a = Settings();
  QByteArray b = a;
  // The last wired byte, panel address 0xB009. The file keeps separate copies for the two blocks,
  // and just the wired copy is changed here.
  b[kCfgSlices[kCfgWired].fileOffset + kCfgSlices[kCfgWired].size - 1] = 'x';
  CfgChunkPlan plan = ChangedPlan(a, b);
  QCOMPARE(ChunkCount(plan), 2);
  QCOMPARE(Addresses(plan[kCfgWired]), QList<uint32_t>{0xAEA0});
  QCOMPARE(Addresses(plan[kCfgOutputs]), QList<uint32_t>{0xB000});

  b = a;
  // The reverse does not hold: a change in the outputs' own copy leaves the wired block out of the
  // plan.
  b[kCfgSlices[kCfgOutputs].fileOffset] = 'x';
  plan = ChangedPlan(a, b);
  QCOMPARE(ChunkCount(plan), 1);
  QCOMPARE(Addresses(plan[kCfgOutputs]), QList<uint32_t>{0xB000});

  QCOMPARE(ChunkCount(ChangedPlan(a, a)), 0);
  // The sum of the seven blocks' write chunks: 1 + 85 + 12 + 1 + 57 + 10 + 48 = 214. A change in
  // any block's chunking moves this number.
  QCOMPARE(ChunkCount(FullWritePlan()), 214);
}

QTEST_APPLESS_MAIN(CfgDiffTest)
#include "tst_cfgdiff.moc"
