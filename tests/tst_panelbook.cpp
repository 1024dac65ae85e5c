// The panel book: which texts are taken as an IMEI (a folder name from the
// panel), the file names of saved configurations, saves that never replace
// a file (also from several processes at once), what the listing counts,
// and the notes file.
//
// Started as "tst_panelbook --save ROOT IMEI SEED TIME" it saves one seeded
// configuration and exits: the processes of the concurrent-save case.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <chrono>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "panel/bookindex.h"
#include "panel/booklocal.h"
#include "panel/booknotes.h"
#include "panel/syncnames.h"
#include "panel/writejournal.h"
#include "panel/cfglayout.h"
#include "panel/panelbook.h"
#include "oddfiles.h"
#include "panel/text8.h"

namespace {

const QString kImei = QStringLiteral("356938035643809");

QByteArray Seeded(quint32 seed) {
  QRandomGenerator gen(seed);
  QByteArray b(kCfgFileSize, '\0');
  for (char& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QDateTime At(const char* text) { return QDateTime::fromString(QLatin1String(text), Qt::ISODate); }

}  // namespace

class PanelBookTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void imei_data();
  void imei();
  void saveNeverReplaces();
  void saveRefused_data();
  void saveRefused();
  void savedOwnerOnly_data();
  void savedOwnerOnly();
  void listing();
  void concurrentSaves();
  void notes_data();
  void notes();
  void notesFromOutside_data();
  void notesFromOutside();
  void notesFile();
  void notesFileKinds_data();
  void notesFileKinds();
  void futureConfigs_data();
  void futureConfigs();
  void conflictNames_data();
  void conflictNames();
  void leftBySync_data();
  void leftBySync();
  void waitingMoves();
  void indexStaysRight_data();
  void indexStaysRight();
};

// Who saves, and on which computer, as the files name them.
void PanelBookTest::initTestCase() {
  qputenv("BRENTA_MACHINE", "laptop-3");
  // In the system's own encoding: Windows reads narrow variables so.
  qputenv("BRENTA_INSTALLER", QStringLiteral("Jana Nováková").toLocal8Bit());
  // This computer's index of the books listed here: not the user's own.
  static QTemporaryDir index;
  qputenv("BRENTA_INDEX", index.path().toLocal8Bit());
}

void PanelBookTest::imei_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("taken");
  QTest::newRow("15 digits") << kImei << true;
  QTest::newRow("14 digits") << QStringLiteral("35693803564380") << true;
  QTest::newRow("17 digits") << QStringLiteral("35693803564380912") << true;
  QTest::newRow("13 digits") << QStringLiteral("3569380356438") << false;
  QTest::newRow("18 digits") << QStringLiteral("356938035643809123") << false;
  QTest::newRow("empty") << QString() << false;
  QTest::newRow("parent folder") << QStringLiteral("..") << false;
  QTest::newRow("a path") << QStringLiteral("../../etc/passwd") << false;
  QTest::newRow("slash among digits") << QStringLiteral("3569380/5643809") << false;
  QTest::newRow("trailing blank") << kImei + QLatin1Char(' ') << false;
  QTest::newRow("trailing line break") << kImei + QLatin1Char('\n') << false;
  QTest::newRow("sign") << QStringLiteral("+56938035643809") << false;
  QTest::newRow("Arabic-Indic digits") << QString(15, QChar(0x0663)) << false;
  QTest::newRow("fullwidth digits") << QString(15, QChar(0xFF13)) << false;
  QTest::newRow("error text") << QStringLiteral("ERROR") << false;
}

void PanelBookTest::imei() {
  QFETCH(QString, text);
  QFETCH(bool, taken);
  QCOMPARE(IsImei(text), taken);
  QCOMPARE(PanelFolder(QStringLiteral("/book"), text).isEmpty(), !taken);
}

// Saves in one minute get names of their own (the time, this computer, a
// random part), each with who saved it beside it; an existing file, even
// one an earlier brenta named, is never replaced.
void PanelBookTest::saveNeverReplaces() {
  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QDateTime now = At("2026-12-15T14:32:50");
  const QString folder = PanelFolder(root.path(), kImei);
  QVERIFY(QDir().mkpath(folder));
  // Somebody's file already has the second name.
  const QString foreign = QDir(folder).filePath(QStringLiteral("2026-12-15_1432-2.cfg"));
  {
    QFile f(foreign);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("mine") == 4);
  }
  QStringList names;
  for (quint32 seed = 1; seed <= 3; ++seed) {
    QString path, error;
    QVERIFY2(SaveToBook(root.path(), kImei, Seeded(seed), now, &path, &error), qPrintable(error));
    QCOMPARE(ReadAll(path), Seeded(seed));
    names << QFileInfo(path).fileName();
  }
  QCOMPARE(names.size(), 3);
  QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 3);
  for (const QString& name : names) {
    QVERIFY2(QRegularExpression(QStringLiteral("^2026-12-15_143250\\.000_laptop-3_[0-9a-f]{6}\\.cfg$")).match(name).hasMatch(),
             qPrintable(name));
    const ConfigSaver saver = ConfigSaverOf(QDir(folder).filePath(name));
    QCOMPARE(saver.installer, QStringLiteral("Jana Nováková"));
    QCOMPARE(saver.machine, QStringLiteral("laptop-3"));
    QCOMPARE(saver.saved, now);
  }
  QCOMPARE(ReadAll(foreign), QByteArray("mine"));
  // Nothing else: no temporary or placeholder file stays.
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 7);
}

void PanelBookTest::saveRefused_data() {
  QTest::addColumn<QString>("imei");
  QTest::addColumn<int>("size");
  QTest::newRow("not an IMEI") << QStringLiteral("../x") << kCfgFileSize;
  QTest::newRow("image one byte short") << kImei << kCfgFileSize - 1;
  QTest::newRow("image one byte long") << kImei << kCfgFileSize + 1;
}

void PanelBookTest::saveRefused() {
  QFETCH(QString, imei);
  QFETCH(int, size);
  QTemporaryDir root;
  QString path, error;
  QVERIFY(!SaveToBook(root.path(), imei, QByteArray(size, 'x'), QDateTime::currentDateTime(), &path, &error));
  QVERIFY(!error.isEmpty());
  QVERIFY(path.isEmpty());
  QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void PanelBookTest::savedOwnerOnly_data() {
  QTest::addColumn<int>("mask");
  QTest::newRow("umask 000") << 0;
  QTest::newRow("umask 022") << 022;
}

// A configuration holds the keypad users' codes: only its owner reads it,
// whatever the umask, and so does the folder listing show nothing else.
void PanelBookTest::savedOwnerOnly() {
#ifdef Q_OS_WIN
  QSKIP("Windows: the user's folder keeps others out, a file has no mode");
#endif
  QFETCH(int, mask);
  QTemporaryDir root;
  QVERIFY(root.isValid());
  QString path, error;
  const mode_t before = ::umask(mode_t(mask));
  const bool saved = SaveToBook(root.path(), kImei, Seeded(7), At("2026-12-15T14:32:50"), &path, &error);
  ::umask(before);
  QVERIFY2(saved, qPrintable(error));
  struct stat st{};
  QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
  QCOMPARE(int(st.st_mode & 0777), 0600);
  QCOMPARE(ReadAll(path), Seeded(7));
}

// The listing counts only whole configurations named by time, and only
// folders named by an IMEI; the last visit is the newest configuration.
void PanelBookTest::listing() {
  QTemporaryDir root;
  const QString other = QStringLiteral("35693803564381");
  QString path, error;
  QVERIFY(SaveToBook(root.path(), kImei, Seeded(1), At("2026-12-15T14:32:00"), &path, &error));
  QVERIFY(SaveToBook(root.path(), kImei, Seeded(2), At("2026-12-15T14:32:30"), &path, &error));
  QVERIFY(SaveToBook(root.path(), kImei, Seeded(3), At("2026-11-02T09:05:00"), &path, &error));
  QVERIFY(SaveToBook(root.path(), other, Seeded(4), At("2026-12-16T08:00:00"), &path, &error));
  QVERIFY(WriteNotes(root.path(), kImei, {QStringLiteral("Novákovi, Lipová 12"), QString()}, &error));
  const QDir folder(PanelFolder(root.path(), kImei));
  // Not configurations: a placeholder left by a killed save, a file cut
  // short, a name not made by time, a folder that is no panel.
  for (const char* name : {"2026-12-15_1500.cfg", "dum.cfg", "2026-13-40_9999.cfg"}) {
    QFile f(folder.filePath(QLatin1String(name)));
    QVERIFY(f.open(QIODevice::WriteOnly));
    if (QByteArray(name) == "dum.cfg" || QByteArray(name).startsWith("2026-13")) f.write(Seeded(9));
  }
  QVERIFY(QDir(root.path()).mkpath(QStringLiteral("zaloha")));
  QVERIFY(QDir(root.path()).mkpath(QStringLiteral("123456789012345")));

  // An earlier brenta's names among the new ones.
  QFile legacy(folder.filePath(QStringLiteral("2026-12-15_1432-2.cfg")));
  QVERIFY(legacy.open(QIODevice::WriteOnly) && legacy.write(Seeded(5)) == kCfgFileSize);
  legacy.close();

  const QList<BookConfig> configs = BookConfigs(root.path(), kImei);
  QStringList times;
  for (const BookConfig& c : configs)
    times << c.time.toString(Qt::ISODate) + QLatin1Char('|') + c.machine + QLatin1Char('|') + QString::number(c.sequence);
  QCOMPARE(times, (QStringList{"2026-11-02T09:05:00|laptop-3|1", "2026-12-15T14:32:00|laptop-3|1",
                               "2026-12-15T14:32:00||2", "2026-12-15T14:32:30|laptop-3|1"}));
  QCOMPARE(configs.last().time, At("2026-12-15T14:32:30"));

  const QList<BookPanel> panels = BookPanels(root.path());
  QStringList rows;
  for (const BookPanel& p : panels)
    rows << QStringLiteral("%1|%2|%3|%4").arg(p.imei, p.name, p.lastVisit.toString(Qt::ISODate)).arg(p.configCount);
  QCOMPARE(rows, (QStringList{other + "||2026-12-16T08:00:00|1",
                              kImei + "|Novákovi, Lipová 12|2026-12-15T14:32:30|4",
                              "123456789012345|||0"}));
}

// Several processes save into one folder in the same minute: every one of
// them keeps its own file, whole.
void PanelBookTest::concurrentSaves() {
  constexpr int kProcesses = 6;
  QTemporaryDir root;
  QList<QProcess*> processes;
  for (int i = 0; i < kProcesses; ++i) {
    auto* p = new QProcess(this);
    p->start(QCoreApplication::applicationFilePath(),
             {"--save", root.path(), kImei, QString::number(100 + i), "2026-12-15T14:32:00"});
    processes << p;
  }
  QStringList saved;
  for (QProcess* p : processes) {
    QVERIFY(p->waitForFinished(60000));
    QCOMPARE(p->exitCode(), 0);
    saved << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
    delete p;
  }
  saved.removeDuplicates();
  QCOMPARE(saved.size(), kProcesses);
  const QList<BookConfig> configs = BookConfigs(root.path(), kImei);
  QCOMPARE(configs.size(), kProcesses);
  QList<QByteArray> contents;
  for (const BookConfig& c : configs) contents << ReadAll(c.path);
  for (int i = 0; i < kProcesses; ++i) QVERIFY2(contents.contains(Seeded(100 + i)), qPrintable(QString::number(i)));
}

void PanelBookTest::notes_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("notes");
  QTest::addColumn<QString>("nameBack");
  QTest::newRow("name and notes") << "Novákovi, Lipová 12" << "ústředna v garáži\nklíč u souseda"
                                  << "Novákovi, Lipová 12";
  QTest::newRow("no notes") << "Škola" << "" << "Škola";
  QTest::newRow("no name") << "" << "jen poznámka" << "";
  QTest::newRow("line breaks in the name") << "Dům\nč. 5\r\nvzadu" << "x" << "Dům č. 5 vzadu";
  QTest::newRow("notes that look like a name line") << "A" << "name: B" << "A";
}

void PanelBookTest::notes() {
  QFETCH(QString, name);
  QFETCH(QString, notes);
  QFETCH(QString, nameBack);
  QTemporaryDir root;
  QString error;
  QVERIFY2(WriteNotes(root.path(), kImei, {name, notes}, &error), qPrintable(error));
  const PanelNotes back = ReadNotes(root.path(), kImei);
  QCOMPARE(back.name, nameBack);
  QCOMPARE(back.notes, notes);
}

// A person reads and edits the file; one written by hand reads as meant.
// Notes are read only from a regular file, at most 1 MiB of it: a FIFO
// would hang every listing of the book and the window's title, a device
// would never end.
void PanelBookTest::notesFromOutside_data() {
  QTest::addColumn<QString>("kind");  // oddfiles::Make, or "long" (a name, then 2 MiB of notes)
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("notesSize");
  QTest::newRow("FIFO nobody writes to") << "FIFO" << "" << 0;
  QTest::newRow("/dev/zero by a link") << "link to /dev/zero" << "" << 0;
  QTest::newRow("a folder") << "folder" << "" << 0;
  // A file over the limit shows its first whole lines: the name line here,
  // as the one line of notes after it does not end within the limit.
  QTest::newRow("2 MiB of notes in one line: the name") << "long" << "Škola" << 0;
}
void PanelBookTest::notesFromOutside() {
  QFETCH(QString, kind);
  QFETCH(QString, name);
  QFETCH(int, notesSize);
  QTemporaryDir root;
  const QString path = NotesPath(root.path(), kImei);
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  if (kind == "long") {
    QFile f(path);
    const QByteArray text = QByteArray("name: Škola\n") + QByteArray(2 << 20, 'x');
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
  } else {
    if (!oddfiles::OnThisSystem(kind)) QSKIP("not on this system");
    QVERIFY(!oddfiles::Make(kind, path).isEmpty());
  }
  const PanelNotes notes = ReadNotes(root.path(), kImei);
  QCOMPARE(notes.name, name);
  QCOMPARE(notes.notes.size(), notesSize);
  const QList<BookPanel> panels = BookPanels(root.path());
  QCOMPARE(panels.size(), 1);
  QCOMPARE(panels.first().name, name);
}

void PanelBookTest::notesFile() {
  QCOMPARE(NotesFileText({QStringLiteral("Škola"), QStringLiteral("a\nb")}), QByteArray("name: Škola\na\nb\n"));
  PanelNotes n = NotesFromText("name:Chata\r\nvoda vypuštěna\r\n");
  QCOMPARE(n.name, QStringLiteral("Chata"));
  QCOMPARE(n.notes, QStringLiteral("voda vypuštěna"));
  n = NotesFromText("jen text\ndruhý řádek");
  QCOMPARE(n.name, QString());
  QCOMPARE(n.notes, QStringLiteral("jen text\ndruhý řádek"));
  QTemporaryDir root;
  QCOMPARE(ReadNotes(root.path(), kImei).name, QString());
  QCOMPARE(ReadNotes(root.path(), QStringLiteral("../x")).notes, QString());
}

void PanelBookTest::notesFileKinds_data() {
  QTest::addColumn<QString>("kind");       // "file", or what stands at the notes file's path
  QTest::addColumn<QByteArray>("bytes");   // the file's bytes
  QTest::addColumn<QString>("name");       // the name read
  QTest::addColumn<bool>("replaced");      // a save writes the file anew
  const QByteArray bom("\xEF\xBB\xBF");
  QByteArray big = "name: Chata\n";
  while (big.size() <= kMaxNotesBytes) big += "řádek poznámek, který se opakuje\n";
  QTest::newRow("UTF-8") << "file" << QByteArray("name: Novákovi\nklíč u souseda\n") << "Novákovi" << true;
  QTest::newRow("UTF-8 with a byte order mark") << "file" << bom + "name: Škola\nx\n" << "Škola" << true;
  QTest::newRow("Windows-1250, as Notepad saves") << "file" << EncodeText8("name: Žluťoučký kůň\nčíslo 5\r\n")
                                                  << "Žluťoučký kůň" << true;
  const QByteArray exact = "name: Chata\n" + QByteArray(kMaxNotesBytes - 13, 'a') + "\n";
  QTest::newRow("exactly 1 MB") << "file" << exact << "Chata" << true;
  QTest::newRow("over 1 MB") << "file" << big << "Chata" << false;
  QTest::newRow("a zero byte") << "file" << QByteArray("name: Dům\n\0x\n", 13) << "Dům" << false;
  QTest::newRow("a byte Windows-1250 lacks") << "file" << QByteArray("name: Chata\x81\n") << "" << false;
  QTest::newRow("UTF-8 with a broken byte") << "file" << QByteArray("name: Kůň\nžluťoučký \xff\n") << "" << false;
  QTest::newRow("marked UTF-8 and not") << "file" << bom + EncodeText8("name: Kůň\n") << "" << false;
  QTest::newRow("a FIFO") << "fifo" << QByteArray() << "" << false;
  QTest::newRow("a folder") << "folder" << QByteArray() << "" << false;
  QTest::newRow("no read permission") << "unreadable" << QByteArray("name: A\n") << "" << false;
}

// A notes file from any editor is read as its encoding says; a save goes
// over it only when it was read whole and understood, else it says why and
// the file stays as it was. A FIFO or a device is never opened (a FIFO
// would block the program).
void PanelBookTest::notesFileKinds() {
  QFETCH(QString, kind);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, name);
  QFETCH(bool, replaced);
#ifdef Q_OS_WIN
  if (kind == "unreadable") QSKIP("the file modes take no read permission away here");
#else
  if (kind == "unreadable" && ::geteuid() == 0) QSKIP("root reads a file without read permission");
#endif
  QTemporaryDir root;
  const QString path = NotesPath(root.path(), kImei);
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
#ifdef Q_OS_WIN
  if (kind == "fifo") QSKIP("no FIFOs here");
#else
  if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
  if (kind == "folder") QVERIFY(QDir().mkpath(path));
  if (kind == "file" || kind == "unreadable") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
  }
  if (kind == "unreadable") QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));

  const NotesFileRead read = ReadNotesFile(root.path(), kImei);
  if (!name.isEmpty()) QCOMPARE(read.notes.name, name);
  QCOMPARE(read.problem.isEmpty(), replaced);
  if (!replaced) QVERIFY2(read.problem.contains(path), qPrintable(read.problem));

  const PanelNotes typed{QStringLiteral("Nový název"), QStringLiteral("nová poznámka")};
  QString error;
  QCOMPARE(WriteNotes(root.path(), kImei, typed, &error), replaced);
  const QFileInfo after(path);
  if (replaced) {
    QCOMPARE(ReadAll(path), NotesFileText(typed));
    return;
  }
  QCOMPARE(error, read.problem);
  QCOMPARE(after.isDir(), kind == "folder");
  QCOMPARE(after.isFile(), kind == "file" || kind == "unreadable");
  if (kind == "file") QCOMPARE(ReadAll(path), bytes);
}

void PanelBookTest::futureConfigs_data() {
  QTest::addColumn<QString>("saved");  // the second save's time; the first is 2026-12-15T14:32,
                                       // the clock says 2026-12-16T14:40
  QTest::addColumn<bool>("future");    // it is flagged
  QTest::newRow("a year ahead") << "2027-12-15T14:32:00" << true;
  QTest::newRow("a day ahead") << "2026-12-17T14:40:00" << true;
  QTest::newRow("an hour and a minute ahead") << "2026-12-16T15:41:00" << true;
  QTest::newRow("an hour ahead") << "2026-12-16T15:40:00" << false;
  QTest::newRow("half an hour ahead") << "2026-12-16T15:10:00" << false;
  QTest::newRow("earlier today") << "2026-12-16T09:00:00" << false;
}

// A configuration saved by a clock that was wrong (a name dated ahead of
// this computer's clock by more than the tolerance) is listed and flagged,
// and the last visit is the newest of the others.
void PanelBookTest::futureConfigs() {
  QFETCH(QString, saved);
  QFETCH(bool, future);
  QTemporaryDir root;
  const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-16T14:40:00"), Qt::ISODate);
  QString path, error;
  QVERIFY(SaveToBook(root.path(), kImei, Seeded(1), At("2026-12-15T14:32:00"), &path, &error));
  QVERIFY(SaveToBook(root.path(), kImei, Seeded(2), QDateTime::fromString(saved, Qt::ISODate), &path, &error));
  const QList<BookConfig> configs = BookConfigs(root.path(), kImei, now);
  QCOMPARE(configs.size(), 2);
  QCOMPARE(configs.last().path, path);
  QCOMPARE(configs.last().future, future);
  QVERIFY(!configs.first().future);
  QCOMPARE(DatedConfigs(configs).last().path, future ? configs.first().path : path);
  const QList<BookPanel> panels = BookPanels(root.path(), now);
  QCOMPARE(panels.size(), 1);
  QCOMPARE(panels.first().lastVisit, future ? At("2026-12-15T14:32:00") : QDateTime::fromString(saved, Qt::ISODate));
  QCOMPARE(panels.first().future, future ? QStringList{path} : QStringList{});
  QCOMPARE(panels.first().configCount, 2);
}

void PanelBookTest::conflictNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("original");  // empty: no conflict copy
  QTest::newRow("Syncthing") << "notes.sync-conflict-20261215-143205-ABCDEF7.txt" << "notes.txt";
  QTest::newRow("Dropbox") << "notes (conflicted copy 2026-12-15).txt" << "notes.txt";
  QTest::newRow("Dropbox, with whose") << "notes (Jan's conflicted copy 2026-12-15).txt" << "notes.txt";
  QTest::newRow("Nextcloud") << "notes (conflicted copy 2026-12-15 143205).txt" << "notes.txt";
  QTest::newRow("ownCloud, older") << "notes_conflict-20261215-143205.txt" << "notes.txt";
  QTest::newRow("Seafile") << "notes (SFConflict jan@firma.cz 2026-12-15-14-32-05).txt" << "notes.txt";
  QTest::newRow("OneDrive") << "notes-LAPTOP3.txt" << "notes.txt";
  QTest::newRow("OneDrive, a computer name with dashes") << "notes-DESKTOP-7QK.txt" << "notes.txt";
  QTest::newRow("the file itself") << "notes.txt" << "";
  QTest::newRow("another file") << "dum-novak.txt" << "";
  QTest::newRow("a note in brackets that is no conflict") << "notes (kopie).txt" << "";
}

// The names sync engines give the copies of a file two computers changed.
void PanelBookTest::conflictNames() {
  QFETCH(QString, name);
  QFETCH(QString, original);
  QCOMPARE(ConflictOriginal(name, [](const QString& n) { return n == QLatin1String("notes.txt"); }), original);
}

void PanelBookTest::leftBySync_data() {
  QTest::addColumn<QString>("file");   // under the panel's folder
  QTest::addColumn<QString>("bytes");  // "cfg", "cfg short", "note", "note cut", "notes file", "entry", "entry cut"
  QTest::addColumn<QString>("seen");   // "config", "conflict", "note", "conflict note", "skipped", "nothing"
  const QString cfg = QStringLiteral("2026-12-15_143205.123_laptop-9_5f2a9c");
  const QString entry = QStringLiteral("2026-12-15_133205.123Z_laptop-9_9f2c41d0a1b2c3d4");
  QTest::newRow("a configuration") << cfg + ".cfg" << "cfg" << "config";
  QTest::newRow("an earlier brenta's configuration") << "2026-12-15_1432-2.cfg" << "cfg" << "config";
  QTest::newRow("a configuration half synced") << cfg + ".cfg" << "cfg short" << "skipped";
  QTest::newRow("Syncthing's copy of a configuration")
      << "2026-12-15_1432.sync-conflict-20261215-143205-ABCDEF7.cfg" << "cfg" << "conflict";
  QTest::newRow("OneDrive's copy of a configuration") << cfg + "-DESKTOP-7QK.cfg" << "cfg" << "conflict";
  QTest::newRow("Dropbox's copy, half synced") << "2026-12-15_1432 (conflicted copy 2026-12-15).cfg"
                                               << "cfg short" << "skipped";
  QTest::newRow("a note") << "notes/" + entry + ".txt" << "note" << "note";
  QTest::newRow("a note without its end") << "notes/" + entry + ".txt" << "note cut" << "skipped";
  QTest::newRow("Syncthing's copy of the notes file")
      << "notes.sync-conflict-20261215-143205-ABCDEF7.txt" << "notes file" << "conflict note";
  QTest::newRow("OneDrive's copy of the notes file") << "notes-LAPTOP3.txt" << "notes file" << "conflict note";
  QTest::newRow("a journal entry arrived in part") << "journal/" + entry + ".txt" << "entry cut" << "skipped";
  QTest::newRow("Syncthing's copy of a journal entry")
      << "journal/" + entry + ".sync-conflict-20261215-143205-ABCDEF7.txt" << "entry" << "skipped";
  QTest::newRow("Syncthing's file being written") << ".syncthing." + cfg + ".cfg.tmp" << "cfg short" << "nothing";
}

// What sync engines leave in a panel's folder: conflict copies are listed
// as such, files that arrived only in part are named and never read as
// whole, the engines' own files are no part of the book.
void PanelBookTest::leftBySync() {
  QFETCH(QString, file);
  QFETCH(QString, bytes);
  QFETCH(QString, seen);
  QTemporaryDir root;
  const QString folder = PanelFolder(root.path(), kImei);
  const QString path = QDir(folder).filePath(file);
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  BookNote note;
  note.time = At("2026-12-15T14:32:05");
  note.installer = QStringLiteral("Petr Svoboda");
  note.machine = QStringLiteral("laptop-9");
  note.text = QStringLiteral("zákazník chce druhou klávesnici");
  const QByteArray entryText = JournalText(JournalKind::kWrite, "b.cfg", note.time,
                                           {{0x1000, QByteArray(16, 'x'), QByteArray(16, 'y'), false}}) +
                               "accepted 1\n";
  QByteArray content;
  if (bytes == "cfg") content = Seeded(7);
  if (bytes == "cfg short") content = Seeded(7).left(4096);
  if (bytes == "note") content = NoteText(note);
  if (bytes == "note cut") content = NoteText(note).chopped(4);
  if (bytes == "notes file") content = "name: Novákovi\nklíč u souseda\n";
  if (bytes == "entry") content = entryText;
  if (bytes == "entry cut") content = entryText.left(entryText.indexOf("begin"));
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
  }
  QStringList skipped;
  const QList<BookConfig> configs = BookConfigs(root.path(), kImei, QDateTime::currentDateTime(), &skipped);
  const QList<BookNote> notes = PanelNoteEntries(root.path(), kImei, false, &skipped);
  const QList<JournalEntry> entries = JournalEntries(folder, &skipped);
  QString got = QStringLiteral("nothing");
  if (configs.size() == 1) got = configs.first().conflictOf.isEmpty() ? "config" : "conflict";
  if (notes.size() == 1) got = notes.first().conflictOf.isEmpty() ? "note" : "conflict note";
  if (!skipped.isEmpty()) got = QStringLiteral("skipped");
  QCOMPARE(got, seen);
  QCOMPARE(configs.size() + notes.size() + skipped.size() + entries.size(), qsizetype(seen == "nothing" ? 0 : 1));
  if (seen == "skipped") QVERIFY2(skipped.first().contains(path), qPrintable(skipped.first()));
  if (seen == "note") {
    QCOMPARE(notes.first().text, note.text);
    QCOMPARE(notes.first().installer, note.installer);
    QCOMPARE(notes.first().machine, note.machine);
    QCOMPARE(notes.first().time, note.time);
  }
  if (seen == "conflict note") QCOMPARE(notes.first().text, QStringLiteral("klíč u souseda"));
  // A copy is never the last visit.
  QCOMPARE(DatedConfigs(configs).size(), qsizetype(seen == "config" ? 1 : 0));
}

// What waited in the local book moves into the book under its own names;
// nothing there is written over, a file it holds already with the same
// bytes only leaves the local book, one with other bytes stays waiting.
void PanelBookTest::waitingMoves() {
  QTemporaryDir local, shared;
  const auto put = [](const QString& root, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(root).filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  const QString p = kImei + QLatin1Char('/');
  QVERIFY(put(local.path(), p + "a.cfg", "new"));
  QVERIFY(put(local.path(), p + "journal/b.txt", "same"));
  QVERIFY(put(local.path(), p + "notes/c.txt", "mine"));
  QVERIFY(put(shared.path(), p + "journal/b.txt", "same"));
  QVERIFY(put(shared.path(), p + "notes/c.txt", "theirs"));
  QCOMPARE(WaitingFiles(local.path()), (QStringList{p + "a.cfg", p + "journal/b.txt", p + "notes/c.txt"}));
  QStringList problems;
  QCOMPARE(MoveWaiting(local.path(), shared.path(), &problems), 2);
  QCOMPARE(problems, QStringList{QDir(local.path()).filePath(p + "notes/c.txt")});
  QCOMPARE(WaitingFiles(local.path()), QStringList{p + "notes/c.txt"});
  QCOMPARE(ReadAll(QDir(shared.path()).filePath(p + "a.cfg")), QByteArray("new"));
  QCOMPARE(ReadAll(QDir(shared.path()).filePath(p + "notes/c.txt")), QByteArray("theirs"));
  // Out of reach: nothing moves, nothing is lost.
  problems.clear();
  QCOMPARE(MoveWaiting(local.path(), QDir(shared.path()).filePath(p + "a.cfg/below"), &problems), 0);
  QCOMPARE(WaitingFiles(local.path()), QStringList{p + "notes/c.txt"});
}

void PanelBookTest::indexStaysRight_data() {
  QTest::addColumn<QString>("change");  // made after the index was written
  QTest::newRow("nothing") << "nothing";
  QTest::newRow("a configuration from another computer") << "config";
  QTest::newRow("a name given") << "name";
  QTest::newRow("a note added") << "note";
  QTest::newRow("the notes file rewritten where it is") << "notes file";
  QTest::newRow("a half-synced configuration completed") << "completed";
  QTest::newRow("a panel's folder gone") << "gone";
  QTest::newRow("the index spoilt") << "spoilt";
  QTest::newRow("the index gone") << "no index";
}

// This computer's index of the book never makes the listing differ from
// one read from the book itself, whatever changed since it was written.
void PanelBookTest::indexStaysRight() {
  QFETCH(QString, change);
  QTemporaryDir root, index, noIndex;
  qputenv("BRENTA_INDEX", index.path().toLocal8Bit());
  const QString second = QStringLiteral("35693803564381");
  const QDateTime now = QDateTime::currentDateTime();
  QString path, error;
  QVERIFY(SaveToBook(root.path(), kImei, Seeded(1), now.addDays(-3), &path, &error));
  QVERIFY(SaveToBook(root.path(), second, Seeded(2), now.addDays(-2), &path, &error));
  QVERIFY(NamePanel(root.path(), kImei, QStringLiteral("Novákovi"), now.addDays(-3), &error));
  QVERIFY(AddNote(root.path(), kImei, QStringLiteral("klíč u souseda"), now.addDays(-3), &error));
  const QString third = QStringLiteral("35693803564382");
  QVERIFY(QDir().mkpath(PanelFolder(root.path(), third)));
  const QString half = QDir(PanelFolder(root.path(), third)).filePath(NewConfigName(now.addDays(-1), "laptop-9"));
  QVERIFY(QFile(half).open(QIODevice::WriteOnly) && QFile(half).resize(100));
  {
    QFile notes(NotesPath(root.path(), second));
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("name: Chata\n") > 0);
  }
  // Everything changed long ago, as the index takes it.
  const auto age = [&root] {
    QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    bool all = true;
    while (it.hasNext()) {
      std::error_code ec;
      std::filesystem::last_write_time(std::filesystem::path(it.next().toStdU16String()),
                                       std::filesystem::file_time_type::clock::now() - std::chrono::hours(1), ec);
      all = all && !ec;
    }
    return all;
  };
  // The C++ library of the Windows build cannot set a folder's time.
  if (!age()) QSKIP("this system's C++ library does not set a folder's time back");
  const auto rows = [&root] {
    QStringList out;
    for (const BookPanel& p : BookPanels(root.path(), QDateTime::currentDateTime(), true))
      out << QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(p.imei, p.name, p.lastVisit.toString(Qt::ISODateWithMs))
                 .arg(p.configCount)
                 .arg(p.notes);
    return out;
  };
  const QStringList before = rows();
  // Kept: all but the panel with a file still arriving.
  QList<QString> kept = ReadBookIndex(root.path()).keys();
  std::sort(kept.begin(), kept.end());
  QCOMPARE(kept, (QList<QString>{kImei, second}));
  // It holds names and notes: its owner's only.
  QCOMPARE(QFileInfo(BookIndexPath(root.path())).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
           QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QCOMPARE(rows(), before);  // from the index

  if (change == "config") {
    qputenv("BRENTA_MACHINE", "laptop-9");
    QVERIFY(SaveToBook(root.path(), kImei, Seeded(3), now.addSecs(-60), &path, &error));
    qputenv("BRENTA_MACHINE", "laptop-3");
  }
  if (change == "name") QVERIFY(NamePanel(root.path(), kImei, QStringLiteral("Novákovi, Lipová 12"), now, &error));
  if (change == "note") QVERIFY(AddNote(root.path(), second, QStringLiteral("pes neštěká"), now, &error));
  if (change == "notes file") {
    QFile notes(NotesPath(root.path(), second));
    QVERIFY(notes.open(QIODevice::ReadWrite) && notes.write("name: Chalupa\n") > 0);
  }
  if (change == "completed") QVERIFY(QFile(half).resize(kCfgFileSize));
  if (change == "gone") QVERIFY(QDir(PanelFolder(root.path(), second)).removeRecursively());
  if (change == "spoilt") {
    QFile f(BookIndexPath(root.path()));
    QVERIFY(f.open(QIODevice::Append) && f.write("\n356938035643809\tx\ty\tz\n\xff\xfe") > 0);
  }
  if (change == "no index") QVERIFY(QFile::remove(BookIndexPath(root.path())));
  const QStringList withIndex = rows();
  qputenv("BRENTA_INDEX", noIndex.path().toLocal8Bit());
  const QStringList fromBook = rows();
  qputenv("BRENTA_INDEX", index.path().toLocal8Bit());
  QCOMPARE(withIndex, fromBook);
  if (change == "nothing" || change == "spoilt" || change == "no index") QCOMPARE(withIndex, before);
  else QVERIFY(withIndex != before);
}

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 6 && args[1] == QLatin1String("--save")) {
    QString path, error;
    const QDateTime now = QDateTime::fromString(args[5], Qt::ISODate);
    if (!SaveToBook(args[2], args[3], Seeded(args[4].toUInt()), now, &path, &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
  }
  PanelBookTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_panelbook.moc"
