// Prepared changes in the panel book: each saved once under a name of its
// own computer and second, never over another file; listed only when whole;
// applied recorded as a new file with who and when.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "panel/cfglayout.h"
#include "panel/preparedchange.h"
#include "panel/whoami.h"

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

const QString kImei = QStringLiteral("356938035643809");

QByteArray Image(char fill) { return QByteArray(kCfgFileSize, fill); }

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class PreparedChangeTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void savedAndRead();
  void savedOwnerOnly();
  void sameSecondTwoComputers();
  void onlyWholeChangesListed_data();
  void onlyWholeChangesListed();
  void appliedOnce();
  void refused_data();
  void refused();
  void machineName();

 private:
  QString root() const { return dir_->path(); }
  std::unique_ptr<QTemporaryDir> dir_;
};

void PreparedChangeTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

void PreparedChangeTest::savedAndRead() {
  const QDateTime now(QDate(2026, 12, 19), QTime(22, 35, 12));
  PreparedChange c;
  QString error;
  QVERIFY2(SavePrepared(root(), kImei, Image('b'), Image('r'), now, "office-pc", &c, &error), qPrintable(error));
  QCOMPARE(QFileInfo(c.resultPath()).fileName(), QStringLiteral("2026-12-19_223512_office-pc.cfg"));
  QCOMPARE(QFileInfo(c.basePath()).dir().path(), QDir(root()).filePath(kImei + "/prepared"));

  const QList<PreparedChange> all = PreparedChanges(root(), kImei);
  QCOMPARE(all.size(), 1);
  QCOMPARE(all[0].time, now);
  QCOMPARE(all[0].machine, QStringLiteral("office-pc"));
  QVERIFY(!all[0].done);
  QByteArray base, result;
  QVERIFY(ReadPrepared(all[0], &base, &result, &error));
  QCOMPARE(base, Image('b'));
  QCOMPARE(result, Image('r'));
}

// The keypad codes are in them, and in the done file who applied them:
// the owner's alone, whatever the umask.
void PreparedChangeTest::savedOwnerOnly() {
#ifdef Q_OS_WIN
  QSKIP("Windows: the user's folder keeps others out, a file has no mode");
#else
  PreparedChange c;
  QString error;
  const mode_t before = ::umask(0);
  const bool saved = SavePrepared(root(), kImei, Image('b'), Image('r'), QDateTime::currentDateTime(), "pc", &c, &error);
  const bool marked = saved && MarkApplied(c, "Jana", QDateTime::currentDateTime(), &error);
  ::umask(before);
  QVERIFY2(saved && marked, qPrintable(error));
  for (const QString& path : {c.basePath(), c.resultPath(), c.donePath()}) {
    struct stat st{};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
  }
#endif
}

// Two saves of one computer in one second get names of their own; another
// computer's save in that second never meets them. Listed oldest first.
void PreparedChangeTest::sameSecondTwoComputers() {
  const QDateTime now(QDate(2026, 12, 19), QTime(8, 0, 0));
  PreparedChange a, b, c, d;
  QString error;
  QVERIFY(SavePrepared(root(), kImei, Image('1'), Image('1'), now, "site-pc", &a, &error));
  QVERIFY(SavePrepared(root(), kImei, Image('2'), Image('2'), now, "site-pc", &b, &error));
  QVERIFY(SavePrepared(root(), kImei, Image('3'), Image('3'), now, "office", &c, &error));
  QVERIFY(SavePrepared(root(), kImei, Image('0'), Image('0'), now.addSecs(-60), "site-pc", &d, &error));
  QCOMPARE(QFileInfo(b.resultPath()).fileName(), QStringLiteral("2026-12-19_080000_site-pc_2.cfg"));
  QStringList order;
  for (const PreparedChange& p : PreparedChanges(root(), kImei)) {
    QByteArray base, result;
    QVERIFY(ReadPrepared(p, &base, &result, &error));
    order << QString(QChar(result[0]));
  }
  QCOMPARE(order, QStringList({"0", "3", "1", "2"}));
}

void PreparedChangeTest::onlyWholeChangesListed_data() {
  QTest::addColumn<QString>("drop");  // the file of the change spoilt: removed, or cut short
  QTest::addColumn<bool>("cut");
  QTest::newRow("no base") << ".base.cfg" << false;
  QTest::newRow("no result") << ".cfg" << false;
  QTest::newRow("base cut short") << ".base.cfg" << true;
  QTest::newRow("result cut short") << ".cfg" << true;
}

void PreparedChangeTest::onlyWholeChangesListed() {
  QFETCH(QString, drop);
  QFETCH(bool, cut);
  PreparedChange c;
  QString error;
  QVERIFY(SavePrepared(root(), kImei, Image('b'), Image('r'), QDateTime::currentDateTime(), "pc", &c, &error));
  QFile f(c.stem + drop);
  if (cut)
    QVERIFY(f.resize(100));
  else
    QVERIFY(f.remove());
  QVERIFY(PreparedChanges(root(), kImei).isEmpty());
  QVERIFY(!WaitingChange(root(), kImei));
}

// Applied: a done file with who and when; the next change is the one
// waiting; a second mark is refused and leaves the first as it was.
void PreparedChangeTest::appliedOnce() {
  const QDateTime now(QDate(2026, 12, 19), QTime(9, 0, 0));
  PreparedChange first, second;
  QString error;
  QVERIFY(SavePrepared(root(), kImei, Image('b'), Image('1'), now, "office", &first, &error));
  QVERIFY(SavePrepared(root(), kImei, Image('b'), Image('2'), now.addSecs(1), "office", &second, &error));
  QCOMPARE(WaitingChange(root(), kImei)->stem, first.stem);
  const QByteArray result = ReadFile(first.resultPath());

  const QDateTime when(QDate(2026, 12, 20), QTime(14, 3, 0));
  QVERIFY2(MarkApplied(first, QStringLiteral("Jana Nováková"), when, &error), qPrintable(error));
  QCOMPARE(WaitingChange(root(), kImei)->stem, second.stem);
  const PreparedChange done = PreparedChanges(root(), kImei).first();
  QVERIFY(done.done);
  QCOMPARE(done.doneBy, QStringLiteral("Jana Nováková"));
  QCOMPARE(done.doneAt, when);
  QCOMPARE(ReadFile(first.resultPath()), result);

  const QByteArray doneFile = ReadFile(first.donePath());
  QVERIFY(!MarkApplied(first, QStringLiteral("Petr"), when.addDays(1), &error));
  QCOMPARE(ReadFile(first.donePath()), doneFile);
}

void PreparedChangeTest::refused_data() {
  QTest::addColumn<QString>("imei");
  QTest::addColumn<int>("size");
  QTest::newRow("not an IMEI") << QStringLiteral("../etc") << kCfgFileSize;
  QTest::newRow("image too short") << kImei << kCfgFileSize - 1;
}

void PreparedChangeTest::refused() {
  QFETCH(QString, imei);
  QFETCH(int, size);
  PreparedChange c;
  QString error;
  QVERIFY(!SavePrepared(root(), imei, QByteArray(size, 'b'), Image('r'), QDateTime::currentDateTime(), "pc", &c,
                        &error));
  QVERIFY(!error.isEmpty());
  QDirIterator files(root(), QDir::Files, QDirIterator::Subdirectories);
  QVERIFY2(!files.hasNext(), qPrintable(files.hasNext() ? files.next() : QString()));
}

// Only letters, digits and '-' reach a file name.
void PreparedChangeTest::machineName() {
  const QString name = MachineName();
  QVERIFY(!name.isEmpty());
  for (QChar c : name) QVERIFY2((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-', qPrintable(name));
}

QTEST_GUILESS_MAIN(PreparedChangeTest)
#include "tst_preparedchange.moc"
