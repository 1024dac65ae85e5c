// Templates: the parts of a settings file named as text, and those parts
// (whole pages, or rows of the phone numbers, subsystems and outputs) taken
// into another configuration, and nothing else.
#include <QTest>

#include "cfgimage.h"
#include "panel/cfgdiff.h"
#include "panel/cfglayout.h"
#include "panel/templateparts.h"

namespace {

QByteArray Settings(char fill) { return QByteArray(kCfgFileSize, fill); }

// The labels of the fields that differ.
QStringList Changed(const QByteArray& a, const QByteArray& b) {
  QStringList out;
  for (const FieldDifference& d : Differences(a, b)) out << d.label;
  return out;
}

}  // namespace

class TemplatePartsTest : public QObject {
  Q_OBJECT

 private slots:
  void parse_data();
  void parse();
  void refused_data();
  void refused();
  void numberRows();
  void wholePage_data();
  void wholePage();
  void outputsShareBytes();
};

void TemplatePartsTest::parse_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("again");
  QTest::newRow("rows and a page") << "numbers:1-8,subsystems" << "numbers:1-8,subsystems";
  QTest::newRow("more rows after a comma") << "numbers:1-4,7,9-10,users" << "numbers:1-4,7,9-10,users";
  QTest::newRow("blanks and one row") << " outputs:2 , basic" << "outputs:2,basic";
  QTest::newRow("subsystems from 0") << "subsystems:0-3" << "subsystems:0-3";
  QTest::newRow("the last number") << "numbers:256" << "numbers:256";
}

void TemplatePartsTest::parse() {
  QFETCH(QString, text);
  QFETCH(QString, again);
  QString error;
  const std::optional<QList<TemplatePart>> parts = ParseTemplateParts(text, &error);
  QVERIFY2(parts, qPrintable(error));
  QCOMPARE(TemplatePartsText(*parts), again);
}

void TemplatePartsTest::refused_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << "";
  QTest::newRow("unknown page") << "phones:1-8";
  QTest::newRow("rows of a page without them") << "wired:1";
  QTest::newRow("number 0") << "numbers:0-8";
  QTest::newRow("number past the list") << "numbers:257";
  QTest::newRow("subsystem 64") << "subsystems:64";
  QTest::newRow("backwards") << "numbers:8-1";
  QTest::newRow("not a number") << "numbers:one";
  QTest::newRow("a row without its page") << "3,numbers";
  QTest::newRow("rows after a whole page") << "subsystems,3";
}

void TemplatePartsTest::refused() {
  QFETCH(QString, text);
  QString error;
  QVERIFY(!ParseTemplateParts(text, &error));
  QVERIFY(!error.isEmpty());
}

// Numbers 1-8 come with their ring and SMS zones at every module address;
// number 9 and everything else stays.
void TemplatePartsTest::numberRows() {
  const QByteArray templ = Settings('\x01');
  const QByteArray target = Settings('\0');
  QString error;
  const QByteArray out = ApplyTemplate(templ, target, *ParseTemplateParts("numbers:1-8", &error));
  const QStringList changed = Changed(target, out);
  // Per number: five fields of the list, then ring and SMS zones at 21 module addresses.
  QCOMPARE(changed.size(), 8 * (5 + 2 * 21));
  for (const QString& label : changed) {
    QVERIFY2(label.startsWith(QString::fromUtf8("nastavení tlf. čísel")), qPrintable(label));
    QVERIFY2(!label.contains(QString::fromUtf8("číslo 9 ")), qPrintable(label));
  }
  for (const FieldDifference& d : Differences(target, out)) QVERIFY2(d.row < 8, qPrintable(d.label));
}

void TemplatePartsTest::wholePage_data() {
  QTest::addColumn<QString>("part");
  QTest::addColumn<int>("block");
  QTest::newRow("basic") << "basic" << int(kMemBasic);
  QTest::newRow("wireless") << "wireless" << int(kMemWireless);
  QTest::newRow("subsystems") << "subsystems" << int(kMemSubsystems);
  QTest::newRow("users") << "users" << int(kMemKeypad);
}

// A whole page: every field of it, no field of another page.
void TemplatePartsTest::wholePage() {
  QFETCH(QString, part);
  QFETCH(int, block);
  const QByteArray templ = Settings('\x01');
  const QByteArray target = Settings('\0');
  QString error;
  const QByteArray out = ApplyTemplate(templ, target, *ParseTemplateParts(part, &error));
  const int at = memmap::kBlocks[block].fileOffset;
  QVERIFY(BlockDifferences(static_cast<MemBlockId>(block), out.mid(at), templ.mid(at)).isEmpty());
  for (const FieldDifference& d : Differences(target, out)) QCOMPARE(int(d.block), block);
  QVERIFY(!Differences(target, out).isEmpty());
}

// Output 1's name begins in the wired block's last bytes: both copies
// carry the template's.
void TemplatePartsTest::outputsShareBytes() {
  const QByteArray templ = Settings('O');
  const QByteArray target = Settings('\0');
  QString error;
  const QByteArray out = ApplyTemplate(templ, target, *ParseTemplateParts("outputs:1", &error));
  const int wiredTail = kCfgSlices[kCfgWired].fileOffset + kCfgSlices[kCfgWired].size - 10;
  QCOMPARE(out.mid(kCfgSlices[kCfgOutputs].fileOffset, 10), QByteArray(10, 'O'));
  QCOMPARE(out.mid(wiredTail, 10), QByteArray(10, 'O'));
}

QTEST_GUILESS_MAIN(TemplatePartsTest)
#include "tst_templateparts.moc"
