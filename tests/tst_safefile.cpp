// Files written whole or not at all: a write that fails on a full disk or
// over the file size limit keeps the old file byte for byte, leaves no
// temporary file behind and names the system's reason.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "link/safefile.h"

namespace {

QByteArray Pattern(int size, int seed) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = char((i * 13 + seed) & 0xFF);
  return b;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Limits the size of files this process may write, as a full disk would;
// a write over the limit fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(qint64 bytes) {
    if (bytes < 0) return;
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = rlim_t(bytes);
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    if (set_) setrlimit(RLIMIT_FSIZE, &old_);
  }

 private:
  rlimit old_{};
  bool set_ = false;
};

}  // namespace

class TestSafeFile : public QObject {
  Q_OBJECT

 private slots:
  // The reason of a write the system refuses, learnt on the handle itself.
  void reasonFromTheSystem_data() {
    QTest::addColumn<QString>("target");  // "/dev/full", or a new file in a temporary folder
    QTest::addColumn<qint64>("limit");    // file size limit; -1: none
    QTest::addColumn<int>("size");        // bytes to write
    QTest::addColumn<QString>("reason");

    QTest::newRow("full device") << "/dev/full" << qint64(-1) << 100 << "No space left on device";
    QTest::newRow("over the size limit from the first byte")
        << "file" << qint64(0) << 100 << "File too large";
    QTest::newRow("over the size limit part way") << "file" << qint64(4096) << 20000
                                                  << "File too large";
    // The system takes the bytes now: the text says how far the first
    // write got (here 7 of 11 bytes).
    QTest::newRow("taken after all") << "file" << qint64(-1) << 4 << "only 7 of 11 bytes were written";
  }
  void reasonFromTheSystem() {
    QFETCH(QString, target);
    QFETCH(qint64, limit);
    QFETCH(int, size);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = target == "file" ? dir.filePath("panel.cfg") : target;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY2(fd >= 0, qPrintable(path));
    const QByteArray bytes = Pattern(size, 1);
    QString said;
    {
      FileSizeLimit fileSize(limit);
      said = WriteFailureReason(fd, bytes.constData(), bytes.size(), 7, 11);
    }
    ::close(fd);
    QCOMPARE(said, reason);
  }

  // A save over an existing file: a failure leaves it and its folder as
  // they were; a success replaces it.
  void oldFileSurvives_data() {
    QTest::addColumn<int>("size");      // of the new file
    QTest::addColumn<qint64>("limit");  // file size limit; -1: none
    QTest::addColumn<QString>("reason");  // empty: the save succeeds

    // 91872 bytes: a settings file; 300 bytes: a short history file.
    QTest::newRow("settings file, no room for a byte") << 91872 << qint64(0) << "File too large";
    QTest::newRow("settings file, room for 4096 bytes") << 91872 << qint64(4096) << "File too large";
    QTest::newRow("settings file, one byte short") << 91872 << qint64(91871) << "File too large";
    QTest::newRow("history file, no room for a byte") << 300 << qint64(0) << "File too large";
    QTest::newRow("history file, room for 299 bytes") << 300 << qint64(299) << "File too large";
    QTest::newRow("settings file, exactly enough room") << 91872 << qint64(91872) << "";
    QTest::newRow("history file, no limit") << 300 << qint64(-1) << "";
  }
  void oldFileSurvives() {
    QFETCH(int, size);
    QFETCH(qint64, limit);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("panel.cfg");
    const QByteArray old = Pattern(500, 9);
    QString said;
    QVERIFY2(WriteFileSafely(path, old, &said), qPrintable(said));
    const QByteArray next = Pattern(size, 2);
    bool saved;
    {
      FileSizeLimit fileSize(limit);
      saved = WriteFileSafely(path, next, &said);
    }
    QCOMPARE(saved, reason.isEmpty());
    if (!saved) QCOMPARE(said, reason);
    QCOMPARE(ReadAll(path), saved ? next : old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"panel.cfg"});
  }

  // A backup opens its file before the panel is read and writes it after.
  // Opening fails at once where no file can be made; an opened file never
  // committed leaves nothing behind.
  void openThenCommit_data() {
    QTest::addColumn<QString>("name");   // in a temporary folder
    QTest::addColumn<bool>("commit");    // commit after opening
    QTest::addColumn<QString>("reason");  // of a failed open; empty: it opens

    QTest::newRow("committed") << "panel.cfg" << true << "";
    QTest::newRow("dropped") << "panel.cfg" << false << "";
    QTest::newRow("missing folder") << "missing/panel.cfg" << true << "No such file or directory";
  }
  void openThenCommit() {
    QFETCH(QString, name);
    QFETCH(bool, commit);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    const QByteArray bytes = Pattern(1000, 3);
    QString said;
    {
      SafeFile file(path);
      const bool opened = file.Open(&said);
      QCOMPARE(opened, reason.isEmpty());
      if (!opened) {
        QCOMPARE(said, reason);
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        return;
      }
      if (commit) QVERIFY2(file.Commit(bytes, &said), qPrintable(said));
    }
    QCOMPARE(QFile::exists(path), commit);
    if (commit) QCOMPARE(ReadAll(path), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             commit ? QStringList{"panel.cfg"} : QStringList());
  }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
