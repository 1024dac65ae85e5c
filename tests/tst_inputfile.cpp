// Files from outside read only from regular files and never past their
// limit (panel/inputfile.h), and texts from files made harmless for a
// terminal or a window title (panel/printable.h).
#include <QTemporaryDir>
#include <QtTest>

#include "oddfiles.h"
#include "panel/inputfile.h"
#include "panel/language.h"
#include "panel/printable.h"

namespace {

const QString kNotRegular = QStringLiteral("není obyčejný soubor, ale roura, zařízení nebo soket");

}  // namespace

// Makes files of several kinds in a temporary folder, opens or reads them and checks the bytes,
// the reported size and the reason for a refusal. Separate tables check which characters
// PrintableText replaces. The reasons are compared as Czech text, so they depend on the language
// that initTestCase sets before the first test runs.
class TestInputFile : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetCurrentLanguage(TextLanguage::kCzech); }

  void read_data() {
    QTest::addColumn<QString>("kind");   // oddfiles::Make
    QTest::addColumn<qint64>("size");    // of a regular file
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("refuseLonger");
    QTest::addColumn<int>("bytes");      // read; -1: nothing, refused
    QTest::addColumn<QString>("reason");  // when refused; "*": the system's, any

    // One limit for most rows, so that the sizes lie on both sides of it: 91871 and 91872 bytes
    // are read whole, while 91873 gives either the first 91872 bytes or a refusal, depending on
    // refuseLonger.
    const qint64 k = 91872;
    QTest::newRow("regular, shorter") << "regular" << k - 1 << k << false << int(k - 1) << "";
    QTest::newRow("regular, at the limit") << "regular" << k << k << false << int(k) << "";
    QTest::newRow("regular, one byte over: its start") << "regular" << k + 1 << k << false << int(k) << "";
    QTest::newRow("regular, one byte over: refused")
        << "regular" << k + 1 << k << true << -1 << "soubor je větší než 91872 bajtů";
    // 1073741824 bytes against a limit of 16777216. The qint64 casts here and below are needed
    // because QTest checks that a value has exactly the type of its column.
    QTest::newRow("regular, 1 GB: refused unread")
        << "regular" << (qint64(1) << 30) << qint64(16 * 1024 * 1024) << true << -1
        << "soubor je větší než 16777216 bajtů";
    // Zero bytes read is a success, unlike -1: an empty file gives a result with no bytes, even
    // when longer files are refused.
    QTest::newRow("empty") << "regular" << qint64(0) << k << true << 0 << "";
    QTest::newRow("link to a regular file") << "link to a regular file" << qint64(10) << k << false << 10 << "";
    // A plain blocking open of a FIFO for reading waits for a writer, so an implementation that
    // opened it that way would hang here instead of failing.
    QTest::newRow("FIFO nobody writes to") << "FIFO" << qint64(0) << k << false << -1 << kNotRegular;
    // This device never reports an end, so reading it until the end would not finish.
    QTest::newRow("/dev/zero") << "/dev/zero" << qint64(0) << k << false << -1 << kNotRegular;
    QTest::newRow("/dev/null") << "/dev/null" << qint64(0) << k << false << -1 << kNotRegular;
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << qint64(0) << k << true << -1 << kNotRegular;
    QTest::newRow("folder") << "folder" << qint64(0) << k << false << -1 << "*";
    QTest::newRow("missing") << "missing" << qint64(0) << k << false << -1 << "*";
  }
  void read() {
    QFETCH(QString, kind);
    QFETCH(qint64, size);
    QFETCH(qint64, limit);
    QFETCH(bool, refuseLonger);
    QFETCH(int, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("in"));
    // Make returns the path to use, which replaces the one in the temporary folder. For "missing"
    // nothing is made and the path is left naming no file.
    if (kind != QLatin1String("missing")) path = oddfiles::Make(kind, path, size);
    QVERIFY(!path.isEmpty());

    QFile file(path);
    QString why;
    const std::optional<FileStart> read =
        ReadRegularFile(&file, limit, refuseLonger ? Longer::kRefuse : Longer::kTakeStart, &why);
    // Holds for both outcomes: ReadRegularFile leaves the caller's QFile closed whether it read
    // the file or refused it.
    QVERIFY(!file.isOpen());
    if (bytes < 0) {
      QVERIFY(!read);
      if (reason == QLatin1String("*")) {
        // Not opened, with the system's reason; the caller can tell it apart.
        QVERIFY(file.error() != QFileDevice::NoError);
        QVERIFY(!why.isEmpty() && why != kNotRegular);
      } else {
        QCOMPARE(why, reason);
        // A refusal for the kind or the length leaves the QFile without an error. That separates
        // it from a failure of the system, where error() is set.
        QCOMPARE(file.error(), QFileDevice::NoError);
      }
      // A refused row has no result, so the dereferences below must not be reached.
      return;
    }
    QVERIFY2(read, qPrintable(why));
    // The made files are expected to hold only zero bytes. For the row of 91873 bytes with its
    // start taken, this compares 91872 of them.
    QCOMPARE(read->bytes, QByteArray(bytes, '\0'));
    // The size is that of the whole file, not of the bytes taken: 91873 beside 91872 bytes in that
    // same row, so whole() must be false.
    QCOMPARE(read->size, size);
    QCOMPARE(read->whole(), size <= limit);
  }

  // A file whose length the system does not know (0 for a file of /proc)
  // is read as far as it goes, never past the limit.
  void lengthUnknown_data() {
    QTest::addColumn<bool>("refuseLonger");
    QTest::newRow("its start") << false;
    QTest::newRow("refused") << true;
  }
  void lengthUnknown() {
    QFETCH(bool, refuseLonger);
    const QString path = QStringLiteral("/proc/self/maps");
    // The test needs a regular file that reports size 0 and yet has content; systems without such
    // a file skip it.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() != 0) QSKIP("no file of unknown length here");
    QString why;
    const std::optional<FileStart> read =
        ReadRegularFile(path, 16, refuseLonger ? Longer::kRefuse : Longer::kTakeStart, &why);
    if (refuseLonger) {
      QVERIFY(!read);
      QCOMPARE(why, QStringLiteral("soubor je větší než 16 bajtů"));
      return;
    }
    QVERIFY2(read, qPrintable(why));
    // The reported size of 0 must not end the read early: exactly 16 bytes arrive, and whole() is
    // false because more follows.
    QCOMPARE(read->bytes.size(), 16);
    QVERIFY(!read->whole());
  }

  void openRegular_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::newRow("regular") << "regular" << true;
    QTest::newRow("FIFO") << "FIFO" << false;
    QTest::newRow("/dev/zero") << "/dev/zero" << false;
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << false;
  }
  void openRegular() {
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    const QString path = oddfiles::Make(kind, dir.filePath(QStringLiteral("in")), 5);
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QString why;
    QCOMPARE(OpenRegularFile(&file, &why), opens);
    QCOMPARE(file.isOpen(), opens);
    QCOMPARE(why, opens ? QString() : kNotRegular);
    // The check that takes only a path must agree with OpenRegularFile, giving an empty text for a
    // regular file and the same reason for the others.
    QCOMPARE(NotRegularFileReason(path), opens ? QString() : kNotRegular);
  }

  void printable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString r(QChar::ReplacementCharacter);
    QTest::newRow("plain Czech") << QStringLiteral("Novákovi, Lipová 12") << QStringLiteral("Novákovi, Lipová 12");
    // The octal escapes 033 and 007 are one character each. Both are replaced, while the printable
    // "]0;owned" between them stays.
    QTest::newRow("terminal title escape") << QStringLiteral("\033]0;owned\007Dům")
                                           << r + QStringLiteral("]0;owned") + r + QStringLiteral("Dům");
    QTest::newRow("carriage return") << QStringLiteral("fake\rDům") << QStringLiteral("fake") + r + QStringLiteral("Dům");
    // The length 7 counts the NUL; without it fromUtf16 would stop after "c". In the expected
    // text, arg(r) fills every %1, so each of the three controls becomes one replacement
    // character.
    QTest::newRow("tab, line feed, NUL") << QString::fromUtf16(u"a\tb\nc\0d", 7) << QStringLiteral("a%1b%1c%1d").arg(r);
    QTest::newRow("DEL and C1 CSI") << QStringLiteral("a\u007Fb\u009Bc") << QStringLiteral("a%1b%1c").arg(r);
    QTest::newRow("direction override") << QStringLiteral("abc\u202Efed") << QStringLiteral("abc%1fed").arg(r);
    QTest::newRow("direction isolate") << QStringLiteral("a\u2066b\u2069") << QStringLiteral("a%1b%1").arg(r);
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a%1b").arg(r);
    // Neighbours of the replaced characters, to catch a range that is one too wide: U+2027 comes
    // just before the line separator U+2028, U+202F just after the override U+202E, and U+2065 and
    // U+206A enclose U+2066 to U+2069.
    QTest::newRow("letters around the ranges kept")
        << QStringLiteral("\u00A0\u00E1\u2027\u202F\u2065\u206A") << QStringLiteral("\u00A0\u00E1\u2027\u202F\u2065\u206A");
  }
  void printable() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(PrintableText(text), shown);
  }
};

// Only a QCoreApplication is created, so the test runs without a display.
QTEST_GUILESS_MAIN(TestInputFile)
#include "tst_inputfile.moc"
