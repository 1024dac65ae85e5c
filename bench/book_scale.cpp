// The panel book at the size of a company: 500 and 5,000 panels with 20
// configurations each (each with who saved it beside it), two notes, a name
// and three journal entries. Prints, for each size, the time `brenta-cli
// book` takes to list them, the time the book window takes to open, and the
// time a search by notes answers, each with this computer's index of the
// book (panel/bookindex.h) and without it (the first listing ever), warm
// (the files in the system's cache) and cold (the cache dropped first,
// which takes root and a writable /proc/sys/vm/drop_caches; without them
// the cold figures say why not).
// The configurations are sparse files of a settings file's size: the
// listing reads their names and sizes, not their bytes.
//
// usage: bench_book_scale BRENTA_CLI [sizes…]     (QT_QPA_PLATFORM=offscreen)
//        bench_book_scale --make FOLDER N          (only makes a book of N panels)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <unistd.h>

#include "app/bookwindow.h"
#include "app/cbrentadlg.h"
#include "panel/bookindex.h"
#include "panel/booknotes.h"
#include "panel/cfglayout.h"
#include "panel/panelbook.h"
#include "panel/writejournal.h"

namespace {

constexpr int kConfigs = 20;

QString Imei(int i) { return QStringLiteral("3569380%1").arg(i, 8, 10, QLatin1Char('0')); }

bool Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A book of `panels` panels, as the book's own functions write it.
bool MakeBook(const QString& root, int panels) {
  const QDateTime start = QDateTime::fromString(QStringLiteral("2024-01-01T08:00:00"), Qt::ISODate);
  const std::vector<JournalChunk> chunks{{0x1000, QByteArray(64, 'x'), QByteArray(64, 'y'), false}};
  for (int p = 0; p < panels; ++p) {
    const QString imei = Imei(p);
    const QString folder = PanelFolder(root, imei);
    if (!QDir().mkpath(folder)) return false;
    for (int c = 0; c < kConfigs; ++c) {
      const QDateTime at = start.addSecs(qint64(p) * 60 + qint64(c) * 86400 * 7);
      const QString cfg = QDir(folder).filePath(NewConfigName(at, QStringLiteral("laptop-%1").arg(c % 7)));
      QFile f(cfg);
      if (!f.open(QIODevice::WriteOnly) || !f.resize(kCfgFileSize)) return false;
      f.close();
      if (!Put(cfg.chopped(4) + QStringLiteral(".who"), "installer Jana Nováková\nmachine laptop-3\n")) return false;
    }
    QString error;
    const QDateTime noted = start.addSecs(qint64(p) * 60);
    if (!NamePanel(root, imei, QStringLiteral("Zákazník %1, Lipová %2").arg(p).arg(p % 97), noted, &error) ||
        !AddNote(root, imei, QStringLiteral("klíč u souseda %1").arg(p), noted, &error) ||
        !AddNote(root, imei, QStringLiteral("siréna v garáži, pes %1").arg(p % 13), noted.addSecs(5), &error))
      return false;
    for (int j = 0; j < 3; ++j) {
      JournalWriter w;
      if (!w.Begin(folder, JournalKind::kWrite, QStringLiteral("dum.cfg"), chunks, noted.addSecs(10 + j), &error))
        return false;
    }
  }
  return true;
}

// Drops the system's file cache; the reason when it cannot.
QString DropCaches() {
  ::sync();
  QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
  if (!drop.open(QIODevice::WriteOnly)) return drop.errorString();
  if (drop.write("3\n") != 2) return drop.errorString();
  return {};
}

double ListWithCli(const QString& cli, const QString& root, int* lines) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("BRENTA_BOOK"), root);
  p.setProcessEnvironment(env);
  QElapsedTimer t;
  t.start();
  p.start(cli, {QStringLiteral("book")});
  p.waitForFinished(600000);
  const double seconds = double(t.nsecsElapsed()) / 1e9;
  *lines = int(p.readAllStandardOutput().count('\n'));
  return seconds;
}

struct WindowTimes {
  double open = 0, firstSearch = 0, secondSearch = 0;
  int rows = 0, shown = 0;
};

WindowTimes TimeWindow(CBrentaDlg& dlg) {
  WindowTimes w;
  QElapsedTimer t;
  t.start();
  auto* window = new BookWindow(dlg);
  window->show();
  QApplication::processEvents();
  w.open = double(t.nsecsElapsed()) / 1e9;
  auto* panels = window->findChild<QTableWidget*>(QStringLiteral("id1800"));
  w.rows = panels ? panels->rowCount() : 0;
  t.restart();
  window->Search(QStringLiteral("pes 7"));
  QApplication::processEvents();
  w.firstSearch = double(t.nsecsElapsed()) / 1e9;
  t.restart();
  window->Search(QStringLiteral("lipová 12"));
  QApplication::processEvents();
  w.secondSearch = double(t.nsecsElapsed()) / 1e9;
  for (int r = 0; panels && r < panels->rowCount(); ++r) w.shown += panels->isRowHidden(r) ? 0 : 1;
  delete window;
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_book_scale BRENTA_CLI [sizes...]\n");
    return 1;
  }
  // --make DIR N: only the book, kept, for a profiler.
  if (QByteArray(argv[1]) == "--make" && argc == 4) {
    qputenv("BRENTA_MACHINE", "bench");
    return MakeBook(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt()) ? 0 : 1;
  }
  const QString cli = QString::fromLocal8Bit(argv[1]);
  QList<int> sizes;
  for (int i = 2; i < argc; ++i) sizes << QString::fromLocal8Bit(argv[i]).toInt();
  if (sizes.isEmpty()) sizes = {500, 5000};
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
  qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home.path() + "/no-bus").toLocal8Bit());
  qputenv("BRENTA_MACHINE", "bench");
  qputenv("BRENTA_INSTALLER", "Jana Nováková");
  QTemporaryDir index;
  qputenv("BRENTA_INDEX", index.path().toLocal8Bit());
  for (const int n : sizes) {
    QTemporaryDir book;
    QElapsedTimer made;
    made.start();
    if (!MakeBook(book.path(), n)) {
      std::fprintf(stderr, "the book of %d panels cannot be made in %s\n", n, qPrintable(book.path()));
      return 1;
    }
    std::printf("%d panels x %d configurations (made in %.1f s)\n", n, kConfigs, double(made.elapsed()) / 1000);
    qputenv("BRENTA_BOOK", book.path().toLocal8Bit());
    // The index keeps only panels unchanged for a while.
    QThread::sleep(3);
    CBrentaDlg dlg;
    const auto dropIndex = [&index] { QFile::remove(BookIndexPath(qEnvironmentVariable("BRENTA_BOOK"))); };
    const auto cold = [](const char* what) {
      const QString why = DropCaches();
      if (!why.isEmpty()) std::printf("  %s: not measured cold, the cache cannot be dropped (%s)\n", what, qPrintable(why));
      return why.isEmpty();
    };
    int lines = 0;
    dropIndex();
    {
      const double t = ListWithCli(cli, book.path(), &lines);
      std::printf("  brenta-cli book, no index, warm: %.3f s (%d lines)\n", t, lines);
    }
    {
      const double t = ListWithCli(cli, book.path(), &lines);
      std::printf("  brenta-cli book, index, warm: %.3f s (%d lines)\n", t, lines);
    }
    if (cold("brenta-cli book"))
      {
      const double t = ListWithCli(cli, book.path(), &lines);
      std::printf("  brenta-cli book, index, cold: %.3f s (%d lines)\n", t, lines);
    }
    dropIndex();
    if (cold("brenta-cli book"))
      {
      const double t = ListWithCli(cli, book.path(), &lines);
      std::printf("  brenta-cli book, no index, cold: %.3f s (%d lines)\n", t, lines);
    }
    const auto window = [&dlg](const char* what) {
      const WindowTimes w = TimeWindow(dlg);
      std::printf("  book window, %s: open %.3f s (%d rows), search by notes %.3f s, another %.3f s (%d shown)\n", what,
                  w.open, w.rows, w.firstSearch, w.secondSearch, w.shown);
    };
    dropIndex();
    window("no index, warm");
    window("index, warm");
    if (cold("book window")) window("index, cold");
    dropIndex();
    if (cold("book window")) window("no index, cold");
  }
  return 0;
}
