// brenta-cli diff on crafted settings files (output and exit codes), and
// restore --changed-from against a simulated panel in this process: only
// the chunks where the files differ reach the panel.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "clitest.h"
#include "cfgimage.h"
#include "panel/cfglayout.h"
#include "panel/factorystate.h"
#include "panel/fields.h"
#include "simthread.h"

using namespace clitest;

namespace {

// Zeros in every field, at the exact length diff accepts. Rows change only the fields they Put, so
// the expected output lists just those fields.
QByteArray Settings() { return QByteArray(kCfgFileSize, '\0'); }

using cfgimage::Put;

// "w 0x1000 512" for each request the panel received.
QStringList Requests(const QList<SimLogEntry>& log) {
  QStringList out;
  // Keeps the order of arrival and includes reads. Addresses are printed in hex without padding
  // and lengths in decimal, so expected strings must be written as "w 0x12d00 512".
  for (const SimLogEntry& e : log)
    out << QStringLiteral("%1 0x%2 %3").arg(QChar(e.header.operation)).arg(e.header.address, 0, 16).arg(e.header.length);
  return out;
}

}  // namespace

class CliDiffTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void diff_data();
  void diff();
  void showCodes();
  void defaults_data();
  void defaults();
  void changedFrom_data();
  void changedFrom();

 private:
  CliRun Run(const QStringList& args);
  QString File(const QString& name, const QByteArray& bytes);
  // Shared by all test functions: the program runs with it as home and the settings files are
  // written into it. It is deleted with the test object.
  QTemporaryDir home_;
};

// Qt Test runs this first and skips the other tests if it fails, so a missing program is reported
// once here instead of as a wrong exit code in each row.
void CliDiffTest::initTestCase() {
  QVERIFY(home_.isValid());
  QVERIFY(QFile::exists(QStringLiteral(BRENTA_CLI_PATH)));
}

CliRun CliDiffTest::Run(const QStringList& args) {
  QProcess p;
  if (!StartCli(p, home_, args)) return {};
  return FinishCli(p);
}

QString CliDiffTest::File(const QString& name, const QByteArray& bytes) {
  return WriteHomeFile(home_, name, bytes);
}

void CliDiffTest::diff_data() {
  QTest::addColumn<QByteArray>("b");  // the second file; the first holds Settings()
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("out");
  QTest::addColumn<QString>("err");  // a part of standard error

  QByteArray two = Settings();
  // The length 6 covers the five letters and their terminating zero. The indexes 3 and 5 come out
  // as "module 3" and "input 5".
  Put(two, kMemWired, "name", 3, 5, QByteArray("Vrata\0", 6));
  // The delay is stored low byte first: 2c 01 is 0x012c, the 300 seconds expected in the output.
  Put(two, kMemSubsystems, "exitDelay", 0, 63, QByteArray("\x2c\x01", 2));
  QByteArray code = Settings();
  Put(code, kMemKeypad, "code", 0, 0, QByteArray("5813\0", 5));

  // Exit codes as in the diff tool: 0 for equal files, 1 for differing ones, 2 when a file can't
  // be compared.
  QTest::newRow("same") << Settings() << 0 << "0 differences\n" << "";
  QTest::newRow("two fields") << two << 1
                              << QString::fromUtf8("2 differences\n"
                                                   "wired inputs › module 3 › input 5 › name:  → Vrata\n"
                                                   "subsystems › subsystem 63 › exit delay [sec]: 0 → 300\n")
                              << "";
  // The old code is empty, yet both sides show the same four dots, so the masked line doesn't
  // reveal whether a code was set before.
  QTest::newRow("a keypad code, masked") << code << 1
                                         << QString::fromUtf8("1 difference\n"
                                                              "keypad › users 1 - 16 › user 1 › password: •••• → ••••\n")
                                         << "";
  QTest::newRow("short file") << Settings().left(91000) << 2 << ""
                              << "holds 91000 bytes, a settings file 91872: cut off or not a settings file";
  // One byte too many is enough to be refused; the file isn't cut to the expected size and
  // compared.
  QTest::newRow("longer file") << Settings() + "x" << 2 << ""
                               << "is longer than a settings file (91872 bytes): not a settings file";
  QTest::newRow("empty file") << QByteArray() << 2 << "" << "holds 0 bytes";
}

void CliDiffTest::diff() {
  QFETCH(QByteArray, b);
  QFETCH(int, exitCode);
  QFETCH(QString, out);
  QFETCH(QString, err);
  const CliRun run = Run({"diff", File("a.cfg", Settings()), File("b.cfg", b)});
  QCOMPARE(run.exitCode, exitCode);
  QCOMPARE(QString::fromUtf8(run.out), out);
  // Every text contains the empty string, so a row without an expected error needs its own check
  // that standard error stayed empty.
  if (err.isEmpty())
    QCOMPARE(run.err, QByteArray());
  else
    QVERIFY2(QString::fromUtf8(run.err).contains(err), run.err.constData());
}

// Codes in the clear only with --show-codes; bad command lines and missing
// files end with 2 like a foreign file.
void CliDiffTest::showCodes() {
  QByteArray b = Settings();
  // Codes come in groups of 16 users counted from zero: group 2, index 4 is user 2 * 16 + 4 + 1 =
  // 37, the number expected below.
  Put(b, kMemKeypad, "code", 2, 4, QByteArray("5813\0", 5));
  const QString a = File("a.cfg", Settings());
  const QString path = File("b.cfg", b);
  CliRun run = Run({"diff", a, path});
  QCOMPARE(run.exitCode, 1);
  QVERIFY(!run.out.contains("5813"));
  run = Run({"diff", "--show-codes", a, path});
  QCOMPARE(run.exitCode, 1);
  QVERIFY(run.out.contains(QString::fromUtf8("user 37 › password:  → 5813\n").toUtf8()));

  // For diff, 1 already means "the files differ", so a bad command line has to end with 2. Other
  // commands, such as restore below, end with 1 for an option they don't take.
  QCOMPARE(Run({"diff", a}).exitCode, 2);
  QCOMPARE(Run({"diff", a, home_.filePath("missing.cfg")}).exitCode, 2);
  QCOMPARE(Run({"restore", "--show-codes", a}).exitCode, 1);
  QVERIFY(Run({"--help"}).out.contains("diff A.cfg B.cfg [--show-codes]"));
}

void CliDiffTest::defaults_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("out");

  QByteArray named = FactoryState(TextLanguage::kEnglish);
  Put(named, kMemWired, "name", 3, 5, QByteArray("Vrata\0", 6));
  QByteArray czech = FactoryState(TextLanguage::kCzech);
  Put(czech, kMemKeypad, "code", 0, 0, QByteArray("5813\0", 5));

  QTest::newRow("the factory state") << FactoryState(TextLanguage::kEnglish) << 0 << "0 differences\n";
  QTest::newRow("a name") << named << 1
                          << QString::fromUtf8("1 difference\n"
                                               "wired inputs › module 3 › input 5 › name: zone305 → Vrata\n");
  // Made in Czech: its default names are the factory's too.
  QTest::newRow("made in Czech, a code") << czech << 1
                                         << QString::fromUtf8("1 difference\n"
                                                              "keypad › users 1 - 16 › user 1 › password: •••• → ••••\n");
  // The empty text makes defaults() skip the comparison of the output; only the exit code and an
  // empty standard error are checked for this row.
  QTest::newRow("a blank panel") << Settings() << 1 << QString();
}

// diff --defaults: the factory state first, the file second.
void CliDiffTest::defaults() {
  QFETCH(QByteArray, file);
  QFETCH(int, exitCode);
  QFETCH(QString, out);
  const CliRun run = Run({"diff", "--defaults", File("d.cfg", file)});
  QCOMPARE(run.exitCode, exitCode);
  if (!out.isEmpty()) QCOMPARE(QString::fromUtf8(run.out), out);
  QCOMPARE(run.err, QByteArray());
  // With --defaults the factory state takes the first file's place, so a second file is a bad
  // command line.
  QCOMPARE(Run({"diff", "--defaults", File("d.cfg", file), File("e.cfg", file)}).exitCode, 2);
  QCOMPARE(Run({"report", "--defaults", File("d.cfg", file), home_.filePath("d.pdf")}).exitCode, 1);
}

void CliDiffTest::changedFrom_data() {
  QTest::addColumn<QList<int>>("changed");  // file offsets of changed bytes
  QTest::addColumn<QStringList>("requests");
  QTest::addColumn<QString>("out");

  // File offset of the wired slice's last byte. On the panel that byte also lies in the outputs
  // slice: the write of 362 bytes at 0xaea0 ends before 0xb00a, 10 bytes past 0xb000. The outputs
  // block must therefore be written again afterwards, though its own bytes in the file didn't
  // change.
  const int wiredEnd = kCfgSlices[kCfgWired].fileOffset + kCfgSlices[kCfgWired].size - 1;
  QTest::newRow("nothing to write") << QList<int>{} << QStringList{}
                                    << "nothing to write: {new} holds the same bytes as {old}\n";
  // One changed byte sends its whole chunk: offset 3 leads to the write of all 26 bytes at 0x0.
  QTest::newRow("three blocks") << QList<int>{3, kCfgSlices[kCfgNumbers].fileOffset + 0x1D00,
                                              kCfgSlices[kCfgKeypad].fileOffset + 0x2180}
                                << QStringList{"w 0x0 26", "w 0x12d00 512", "w 0x24180 128"}
                                << "3 of 3 changed chunks written\n";
  QTest::newRow("the wired block's last byte, then the outputs block")
      << QList<int>{wiredEnd} << QStringList{"w 0xaea0 362", "w 0xb000 564"} << "2 of 2 changed chunks written\n";
}

// The panel holds OLD; afterwards it holds NEW, through the changed chunks
// alone.
void CliDiffTest::changedFrom() {
  QFETCH(QList<int>, changed);
  QFETCH(QStringList, requests);
  QFETCH(QString, out);

  QByteArray oldImage(kCfgFileSize, '\0');
  // The pattern repeats after 251 bytes, which doesn't divide the chunk size of 512, so data
  // written one chunk off doesn't match by chance.
  for (int i = 0; i < oldImage.size(); ++i) oldImage[i] = char(i * 7 % 251);
  // The file's copy of the shared bytes agrees in both slices.
  const CfgSlice& wired = kCfgSlices[kCfgWired];
  const CfgSlice& outs = kCfgSlices[kCfgOutputs];
  // The slices are loaded into the panel one after another and overlap there. If the two copies
  // differed, the panel couldn't hold the old file in both.
  oldImage.replace(wired.fileOffset + wired.size - 10, 10, oldImage.mid(outs.fileOffset, 10));
  QByteArray newImage = oldImage;
  // Inverting the bits guarantees a different value whatever the pattern held. An offset listed
  // twice would be turned back.
  for (int at : changed) newImage[at] = char(~newImage[at]);

  SimPanelThread sim;
  QVERIFY(sim.isOpen());
  sim.SetPassword(kPassword);
  for (const CfgSlice& s : kCfgSlices) sim.SetMemory(s.panelAddress, oldImage.mid(s.fileOffset, s.size));
  // The log is compared as a whole below, so it must hold nothing but the requests of this run.
  sim.ClearLog();
  const QString oldPath = File("old.cfg", oldImage);
  const QString newPath = File("new.cfg", newImage);

  // Without a copy into the book first: the writes follow the firmware and
  // IMEI queries at once.
  const CliRun run = Run({"--port", sim.slavePath(), "--password", kPassword, "--timeout", "5", "restore",
                          "--no-backup", "--changed-from", oldPath, newPath});
  QVERIFY2(run.exitCode == 0, run.err.constData());
  QVERIFY(!run.out.contains(kPassword.toLatin1()) && !run.err.contains(kPassword.toLatin1()));
  // With identical files the program doesn't contact the panel at all, so neither the notice nor
  // the two queries are expected. Otherwise the firmware and IMEI queries, both logged as "r 0x0
  // 0", come before the first write.
  if (!requests.isEmpty()) {
    out.prepend("no copy of the panel was read (--no-backup): the journal takes the panel to hold the old file\n");
    requests = QStringList{"r 0x0 0", "r 0x0 0"} + requests;
  }
  QCOMPARE(QString::fromUtf8(run.out), QString(out).replace("{new}", newPath).replace("{old}", oldPath));
  // An exact match also rules out extra chunks, repeated writes and another order.
  QCOMPARE(Requests(sim.log()), requests);
  for (int b = 0; b < kCfgSliceCount; ++b) {
    const CfgSlice& s = kCfgSlices[b];
    // The wired slice's last 10 bytes are the outputs slice's first ones.
    const int size = b == kCfgWired ? s.size - 10 : s.size;
    QVERIFY2(sim.memory(s.panelAddress, uint32_t(size)) == newImage.mid(s.fileOffset, size), s.name);
  }
}

QTEST_MAIN(CliDiffTest)
#include "tst_cli_diff.moc"
