// *.cfg settings files: the layout of the seven slices, short files, and a
// save that fails without harming the file already on disk.
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

#include "app/settingsfile.h"
#include "pages/filefolders.h"
#include "panel/cfgdiff.h"
#include "panel/cfglayout.h"
#include "oddfiles.h"
#include "pagefixture.h"

namespace {

constexpr int kHistoryLoad = 1600;  // "načti ze souboru" on the history page

QByteArray Pattern(int size, int seed) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = char((i * 7 + seed) & 0xFF);
  return b;
}

// Limits the size of files this process may write, as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

}  // namespace

class TestSettingsFile : public QObject {
  Q_OBJECT

 private slots:
  void composeLaysSlicesInOrder() {
    auto images = std::make_unique<BlockImages>();
    images->basic[0] = 1;
    images->wired[0] = 2;
    images->wireless[0] = 3;
    images->outputs[0] = 4;
    images->numbers[0] = 5;
    images->subsystems[0] = 6;
    images->keypad[BlockImages::kKeypadSize - 1] = 7;
    const QByteArray file = ComposeCfg(*images);
    QCOMPARE(file.size(), 91872);
    QCOMPARE(int(file[0]), 1);
    QCOMPARE(int(file[26]), 2);
    QCOMPARE(int(file[40996]), 3);
    QCOMPARE(int(file[46948]), 4);
    QCOMPARE(int(file[47512]), 5);
    QCOMPARE(int(file[76440]), 6);
    QCOMPARE(int(file[91871]), 7);
  }

  void applyFillsAsFarAsTheFileReaches_data() {
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<int>("slicesTouched");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("10 bytes: part of basic") << 10 << 1;
    QTest::newRow("1000 bytes: basic and 974 of wired") << 1000 << 2;
    QTest::newRow("whole") << 91872 << 7;
    QTest::newRow("longer: rest ignored") << 95000 << 7;
  }
  void applyFillsAsFarAsTheFileReaches() {
    QFETCH(int, fileSize);
    QFETCH(int, slicesTouched);
    auto images = std::make_unique<BlockImages>();
    const QByteArray before = Pattern(kCfgFileSize, 3);
    ApplyCfg(before, *images);
    const QByteArray file = Pattern(fileSize, 100);
    QCOMPARE(ApplyCfg(file, *images), slicesTouched);
    const QByteArray after = ComposeCfg(*images);
    const int reached = std::min(fileSize, kCfgFileSize);
    QCOMPARE(after.left(reached), file.left(reached));
    QCOMPARE(after.mid(reached), before.mid(reached));
  }

  void safeWriteToImpossiblePathFails() {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("notafolder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString reason;
    QVERIFY(!WriteFileSafely(dir.filePath("notafolder/x.cfg"), "abc", &reason));
    QVERIFY(!reason.isEmpty());
  }

  // Through the window: save right after start, load it back, a failed save.
  void saveAfterStartLoadsBackTheSame() {
    QTemporaryDir dir;
    PageFixture f({}, /*withPanel=*/false);
    const QString path = dir.filePath("start.cfg");
    f.prompts.nextFileNames << path;
    SaveSettings(*f.dlg);
    QCOMPARE(f.Status(), QStringLiteral("nastavení uloženo"));
    QCOMPARE(f.dlg->pageHost()->currentIndex(), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QCOMPARE(saved.size(), 91872);

    f.prompts.nextFileNames << path;
    LoadSettings(*f.dlg);
    QCOMPARE(f.Status(), QStringLiteral("nastavení načteno"));
    // Saving again gives the same bytes.
    const QString again = dir.filePath("again.cfg");
    f.prompts.nextFileNames << again;
    SaveSettings(*f.dlg);
    QFile second(again);
    QVERIFY(second.open(QIODevice::ReadOnly));
    QCOMPARE(second.readAll(), saved);
  }

  // The dialogs open in ~/Documents/brenta (made when a dialog first needs
  // it), then in the folder of the last file picked, kept in the user's
  // settings; a remembered folder that is gone falls back to the default.
  void fileFolders_data() {
    QTest::addColumn<bool>("pickBySave");
    QTest::newRow("picked in the save dialog") << true;
    QTest::newRow("picked in the open dialog") << false;
  }

  void fileFolders() {
    QFETCH(bool, pickBySave);
    PageFixture f({}, /*withPanel=*/false);
    const QString home = TestHome();
    const QString documents = home + QStringLiteral("/Documents/brenta");
    QCOMPARE(DefaultFileFolder(), documents);
    QDir(documents).removeRecursively();

    LoadSettings(*f.dlg);  // cancelled
    QCOMPARE(f.Status(), QString());
    QCOMPARE(f.prompts.dialogFolders, QStringList{documents});
    QVERIFY(QDir(documents).exists());

    QTemporaryDir elsewhere;
    const QString picked = elsewhere.filePath(QStringLiteral("a.cfg"));
    f.prompts.nextFileNames << picked;
    if (pickBySave) {
      SaveSettings(*f.dlg);
      QVERIFY(QFile::exists(picked));
    } else {
      QFile file(picked);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(kCfgFileSize, '\0'));
      file.close();
      LoadSettings(*f.dlg);
    }
    QCOMPARE(QSettings(QSettings::IniFormat, QSettings::UserScope, "brenta", "brenta")
                 .value(QStringLiteral("files/cfgFolder"))
                 .toString(),
             elsewhere.path());

    f.prompts.dialogFolders.clear();
    SaveSettings(*f.dlg);  // cancelled
    LoadSettings(*f.dlg);  // cancelled
    QCOMPARE(f.prompts.dialogFolders, (QStringList{elsewhere.path(), elsewhere.path()}));

    // The history files keep their own folder.
    f.prompts.dialogFolders.clear();
    f.Page(CBrentaDlg::kHistoryPage);
    f.Click(CBrentaDlg::kHistoryPage, kHistoryLoad);  // cancelled
    QCOMPARE(f.prompts.dialogFolders, QStringList{documents});

    elsewhere.remove();
    f.prompts.dialogFolders.clear();
    LoadSettings(*f.dlg);  // cancelled
    QCOMPARE(f.prompts.dialogFolders, QStringList{documents});
  }

  void loadOfMissingFileSaysSo() {
    PageFixture f({}, /*withPanel=*/false);
    f.prompts.nextFileNames << QStringLiteral("/nonexistent/brenta.cfg");
    LoadSettings(*f.dlg);
    QCOMPARE(f.Status(), QStringLiteral("chyba načtení nastavení"));
  }

  // A file of any length loads as far as it reaches; the status line says
  // how much of it was taken.
  void loadSaysHowMuchItTook_data() {
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<QString>("status");
    QTest::newRow("empty") << 0 << QStringLiteral("prázdný soubor: nic nenačteno");
    QTest::newRow("one byte") << 1 << QStringLiteral("načteno jen 1 z 91872 bajtů");
    QTest::newRow("1000 bytes") << 1000 << QStringLiteral("načteno jen 1000 z 91872 bajtů");
    QTest::newRow("one byte short") << kCfgFileSize - 1 << QStringLiteral("načteno jen 91871 z 91872 bajtů");
    QTest::newRow("whole") << kCfgFileSize << QStringLiteral("nastavení načteno");
    QTest::newRow("one byte more") << kCfgFileSize + 1
                                   << QStringLiteral("nastavení načteno, přebytečné bajty na konci souboru vynechány: 1");
    QTest::newRow("95000 bytes") << 95000
                                 << QStringLiteral("nastavení načteno, přebytečné bajty na konci souboru vynechány: 3128");
  }
  void loadSaysHowMuchItTook() {
    QFETCH(int, fileSize);
    QFETCH(QString, status);
    QTemporaryDir dir;
    PageFixture f({}, /*withPanel=*/false);
    const QString before = dir.filePath("before.cfg");
    const QString path = dir.filePath("load.cfg");
    QVERIFY(WriteFileSafely(before, Pattern(kCfgFileSize, 3), nullptr));
    QVERIFY(WriteFileSafely(path, Pattern(fileSize, 100), nullptr));
    f.prompts.nextFileNames << before;
    LoadSettings(*f.dlg);
    QCOMPARE(f.Status(), QStringLiteral("nastavení načteno"));
    const QByteArray shown = CfgFromPages(*f.dlg);
    f.prompts.nextFileNames << path;
    LoadSettings(*f.dlg);
    QCOMPARE(f.Status(), status);
    // Only fields the file reached show anything new.
    const QByteArray after = CfgFromPages(*f.dlg);
    const int reached = std::min(fileSize, kCfgFileSize);
    for (const FieldDifference& d : Differences(shown, after)) {
      const int at = memmap::kBlocks[d.block].fileOffset + FieldsOf(d.block).OffsetOf(*d.field, d.unit, d.row);
      QVERIFY2(at < reached, qPrintable(d.label));
    }
  }

  // A settings file is read only from a regular file: a FIFO would freeze
  // the window, a device would fill the pages with its zeros (and a save
  // after it would write them). Refused with the reason, the pages as they
  // were.
  void loadRefusesWhatIsNoFile_data() {
    QTest::addColumn<QString>("kind");  // oddfiles::Make
    QTest::addColumn<QString>("status");
    const QString notRegular = QStringLiteral("chyba načtení nastavení: není obyčejný soubor, ale roura, zařízení nebo soket");
    QTest::newRow("FIFO nobody writes to") << "FIFO" << notRegular;
    QTest::newRow("/dev/zero") << "/dev/zero" << notRegular;
    QTest::newRow("/dev/null") << "/dev/null" << notRegular;
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << notRegular;
    QTest::newRow("folder") << "folder" << QStringLiteral("chyba načtení nastavení");
  }
  void loadRefusesWhatIsNoFile() {
    QFETCH(QString, kind);
    QFETCH(QString, status);
    QTemporaryDir dir;
    PageFixture f({}, /*withPanel=*/false);
    const QString before = dir.filePath("before.cfg");
    QVERIFY(WriteFileSafely(before, Pattern(kCfgFileSize, 3), nullptr));
    f.prompts.nextFileNames << before;
    LoadSettings(*f.dlg);
    const QByteArray shown = CfgFromPages(*f.dlg);
    const QString path = oddfiles::Make(kind, dir.filePath("odd.cfg"));
    QVERIFY(!path.isEmpty());
    f.prompts.nextFileNames << path;
    LoadSettings(*f.dlg);
    QCOMPARE(f.Status(), status);
    QCOMPARE(CfgFromPages(*f.dlg), shown);
    QCOMPARE(SettingsFileName(*f.dlg), QStringLiteral("before.cfg"));
    QVERIFY(f.prompts.errors.isEmpty());
  }

  // A full disk (here the file size limit): the message names the system's
  // reason, the file on disk and the status line stay as they were.
  void failedSaveKeepsFileAndStatus_data() {
    QTest::addColumn<int>("limit");  // bytes the disk takes
    QTest::newRow("no room for a byte") << 0;
    QTest::newRow("room for 4096 bytes") << 4096;
    QTest::newRow("one byte short") << kCfgFileSize - 1;
  }
  void failedSaveKeepsFileAndStatus() {
    QFETCH(int, limit);
    QTemporaryDir dir;
    PageFixture f({}, /*withPanel=*/false);
    const QString path = dir.filePath("keep.cfg");
    const QByteArray old = Pattern(kCfgFileSize, 5);
    QVERIFY(WriteFileSafely(path, old, nullptr));
    f.dlg->SetStatusText(QStringLiteral("beze změny"));
    f.prompts.nextFileNames << path;
    {
      FileSizeLimit fileSize{rlim_t(limit)};
      SaveSettings(*f.dlg);
    }
    QCOMPARE(f.prompts.errors,
             QStringList{QStringLiteral("Soubor %1 nelze uložit: File too large").arg(path)});
    QCOMPARE(f.Status(), QStringLiteral("beze změny"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.cfg"});
  }
};

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
