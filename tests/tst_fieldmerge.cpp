// A prepared change merged with the panel as it is now: each field takes the
// change's value only where the change touches it, the panel's everywhere
// else (in the same chunk too); a field changed on both sides is a conflict,
// labelled and masked, that keeps the panel's value until a side is chosen.
#include <QTest>

#include "cfgimage.h"
#include "panel/cfglayout.h"
#include "panel/chunkdiff.h"
#include "panel/fieldmerge.h"
#include "panel/fields.h"

namespace {

using cfgimage::Put;

QByteArray Settings() { return QByteArray(kCfgFileSize, '\0'); }

QByteArray Get(const QByteArray& image, MemBlockId block, const char* field, int unit, int row, int size) {
  const Field* f = FindField(block, field);
  return f ? image.mid(memmap::kBlocks[block].fileOffset + FieldsOf(block).OffsetOf(*f, unit, row), size) : QByteArray();
}

QStringList Lines(const FieldMerge& m) {
  QStringList out;
  for (const MergeConflict& c : m.conflicts) out << ConflictText(c);
  return out;
}

}  // namespace

class FieldMergeTest : public QObject {
  Q_OBJECT

 private slots:
  void oneField_data();
  void oneField();
  void flagBitsOfOneMask();
  void conflictText();
  void resolved();
  void sharedBytes_data();
  void sharedBytes();
  void bytesNoFieldReads();
  void tooShort();
};

void FieldMergeTest::oneField_data() {
  QTest::addColumn<QByteArray>("base");
  QTest::addColumn<QByteArray>("mine");
  QTest::addColumn<QByteArray>("panel");
  QTest::addColumn<QByteArray>("merged");
  QTest::addColumn<bool>("conflict");
  const QByteArray a("Alfa\0\0\0\0", 8), b("Beta\0\0\0\0", 8), c("Cyan\0\0\0\0", 8);
  QTest::newRow("only the change") << a << b << a << b << false;
  QTest::newRow("only the panel") << a << a << b << b << false;
  QTest::newRow("both to the same value") << a << b << b << b << false;
  QTest::newRow("both, differently") << a << b << c << c << true;
  QTest::newRow("panel's bytes after the zero only")
      << a << b << QByteArray("Alfa\0zz\0", 8) << b << false;
  QTest::newRow("change's bytes after the zero only")
      << a << QByteArray("Alfa\0zz\0", 8) << c << c << false;
}

// One wired input's name on each side; the panel also renamed the next
// input of the same chunk, which survives every case.
void FieldMergeTest::oneField() {
  QFETCH(QByteArray, base);
  QFETCH(QByteArray, mine);
  QFETCH(QByteArray, panel);
  QFETCH(QByteArray, merged);
  QFETCH(bool, conflict);
  QByteArray b = Settings(), m = Settings(), p = Settings();
  Put(b, kMemWired, "name", 2, 4, base);
  Put(m, kMemWired, "name", 2, 4, mine);
  Put(p, kMemWired, "name", 2, 4, panel);
  Put(p, kMemWired, "name", 2, 5, QByteArray("Garáž\0", 6));

  const FieldMerge out = MergeFields(b, m, p);
  QVERIFY(out.ok());
  QCOMPARE(Get(out.image, kMemWired, "name", 2, 4, 8), merged);
  QCOMPARE(Get(out.image, kMemWired, "name", 2, 5, 6), QByteArray("Garáž\0", 6));
  QCOMPARE(out.conflicts.size(), conflict ? 1 : 0);
  if (conflict) {
    QCOMPARE(int(out.conflicts[0].block), int(kMemWired));
    QCOMPARE(out.conflicts[0].unit, 2);
    QCOMPARE(out.conflicts[0].row, 4);
  }
}

// Rows of one mask are fields of their own: the change's bit and the
// panel's bit both land.
void FieldMergeTest::flagBitsOfOneMask() {
  QByteArray b = Settings(), m = Settings(), p = Settings();
  Put(m, kMemWired, "alarm", 0, 0, QByteArray("\x08\x00", 2));  // input 3
  Put(p, kMemWired, "alarm", 0, 0, QByteArray("\x10\x00", 2));  // input 4
  const FieldMerge out = MergeFields(b, m, p);
  QVERIFY(out.conflicts.isEmpty());
  QCOMPARE(Get(out.image, kMemWired, "alarm", 0, 0, 2), QByteArray("\x18\x00", 2));
}

// Labelled as the comparison list labels fields; a keypad code masked
// unless asked for.
void FieldMergeTest::conflictText() {
  QByteArray b = Settings(), m = Settings(), p = Settings();
  Put(b, kMemKeypad, "code", 0, 6, QByteArray("1234\0", 5));
  Put(m, kMemKeypad, "code", 0, 6, QByteArray("1111\0", 5));
  Put(p, kMemKeypad, "code", 0, 6, QByteArray("4821\0", 5));
  Put(m, kMemNumbers, "number", 0, 0, QByteArray("+420601000111\0", 14));
  Put(p, kMemNumbers, "number", 0, 0, QByteArray("+420601000222\0", 14));

  const FieldMerge masked = MergeFields(b, m, p);
  QCOMPARE(Lines(masked), QStringList({
      QString::fromUtf8("nastavení tlf. čísel › číslo 1 › číslo: +420601000222 na ústředně, +420601000111 v připravené změně"),
      QString::fromUtf8("klávesnice › uživatelé 1 - 16 › uživatel 7 › heslo: •••• na ústředně, •••• v připravené změně"),
  }));
  QVERIFY(masked.conflicts[1].secret);
  const FieldMerge shown = MergeFields(b, m, p, {.showSecrets = true});
  QCOMPARE(Lines(shown).last(),
           QString::fromUtf8("klávesnice › uživatelé 1 - 16 › uživatel 7 › heslo: 4821 na ústředně, 1111 v připravené změně"));
}

// Each conflict set to its own side; the other fields as merged.
void FieldMergeTest::resolved() {
  QByteArray b = Settings(), m = Settings(), p = Settings();
  Put(m, kMemSubsystems, "name", 0, 1, QByteArray("Dům\0", 4));
  Put(p, kMemSubsystems, "name", 0, 1, QByteArray("Byt\0", 4));
  Put(m, kMemSubsystems, "name", 0, 2, QByteArray("Sklep\0", 6));
  Put(p, kMemSubsystems, "name", 0, 2, QByteArray("Garáž\0", 6));
  Put(m, kMemSubsystems, "exitDelay", 0, 3, QByteArray("\x1e\x00", 2));
  const FieldMerge out = MergeFields(b, m, p);
  QCOMPARE(out.conflicts.size(), 2);

  const QByteArray mixed = Resolved(out, m, {MergeSide::kMine, MergeSide::kPanel});
  QCOMPARE(Get(mixed, kMemSubsystems, "name", 0, 1, 4), QByteArray("Dům\0", 4));
  QCOMPARE(Get(mixed, kMemSubsystems, "name", 0, 2, 6), QByteArray("Garáž\0", 6));
  QCOMPARE(Get(mixed, kMemSubsystems, "exitDelay", 0, 3, 2), QByteArray("\x1e\x00", 2));
  QCOMPARE(Resolved(out, m, MergeSide::kPanel), out.image);
  QCOMPARE(Resolved(out, m, MergeSide::kMine), m);
  // The chunks to write hold only what differs from the panel.
  QCOMPARE(ChunkCount(ChangedPlan(p, Resolved(out, m, MergeSide::kPanel))), 1);
}

void FieldMergeTest::sharedBytes_data() {
  QTest::addColumn<bool>("wired");    // the change renames the last wired input's SMS text
  QTest::addColumn<bool>("outputs");  // the change renames output 1
  QTest::newRow("wired") << true << false;
  QTest::newRow("outputs") << false << true;
  QTest::newRow("both") << true << true;
}

// The 10 bytes the wired block ends with are the outputs block's first: in
// the merged image both say what the change wrote there, so a write of its
// changed chunks leaves the panel holding it.
void FieldMergeTest::sharedBytes() {
  QFETCH(bool, wired);
  QFETCH(bool, outputs);
  const int wiredTail = kCfgSlices[kCfgWired].fileOffset + kCfgSlices[kCfgWired].size - 10;
  const int outputsHead = kCfgSlices[kCfgOutputs].fileOffset;
  QByteArray b = Settings();
  QByteArray m = b;
  if (wired) m.replace(wiredTail, 10, "WWWWWWWWWW");
  if (outputs) m.replace(outputsHead, 10, "OOOOOOOOOO");
  const FieldMerge out = MergeFields(b, m, b);
  const QByteArray expected = outputs ? "OOOOOOOOOO" : "WWWWWWWWWW";
  QCOMPARE(out.image.mid(wiredTail, 10), expected);
  QCOMPARE(out.image.mid(outputsHead, 10), expected);
}

// A byte no field reads follows the change where the panel kept the base's,
// else stays as the panel holds it.
void FieldMergeTest::bytesNoFieldReads() {
  const int unused = kCfgSlices[kCfgBasic].fileOffset + 23;  // byte 23 of the basic block
  QByteArray b = Settings(), m = Settings(), p = Settings();
  m[unused] = 'm';
  QCOMPARE(MergeFields(b, m, p).image.at(unused), 'm');
  p[unused] = 'p';
  QCOMPARE(MergeFields(b, m, p).image.at(unused), 'p');
}

void FieldMergeTest::tooShort() {
  const QByteArray whole = Settings();
  QVERIFY(!MergeFields(whole, whole, whole.left(100)).ok());
  QVERIFY(!MergeFields(QByteArray(), whole, whole).ok());
}

QTEST_GUILESS_MAIN(FieldMergeTest)
#include "tst_fieldmerge.moc"
