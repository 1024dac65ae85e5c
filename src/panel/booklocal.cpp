#include "panel/booklocal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "link/safefile.h"
#include "panel/panelbook.h"

QString LocalBookRoot() {
  const QString fromEnv = qEnvironmentVariable("BRENTA_LOCAL_BOOK");
  if (!fromEnv.isEmpty()) return fromEnv;
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("brenta/waiting-book"));
}

bool BookWritable(const QString& root, const QString& imei) {
  const QString folder = PanelFolder(root, imei);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
  // A folder may exist and refuse files (a read-only share, permissions).
  const QFileInfo info(folder);
  return info.isDir() && info.isWritable();
}

QStringList WaitingFiles(const QString& local) {
  QStringList out;
  if (local.isEmpty() || !QFileInfo(local).isDir()) return out;
  const QDir base(local);
  QDirIterator it(local, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) out << base.relativeFilePath(it.next());
  out.sort();
  return out;
}

namespace {

QByteArray ReadAll(const QString& path, bool* ok) {
  QFile f(path);
  *ok = f.open(QIODevice::ReadOnly);
  return *ok ? f.readAll() : QByteArray();
}

}  // namespace

int MoveWaiting(const QString& local, const QString& shared, QStringList* problems) {
  int moved = 0;
  for (const QString& relative : WaitingFiles(local)) {
    const QString from = QDir(local).filePath(relative);
    const QString to = QDir(shared).filePath(relative);
    bool ok = false;
    const QByteArray bytes = ReadAll(from, &ok);
    if (!ok) {
      problems->append(from);
      continue;
    }
    if (QFileInfo::exists(to)) {
      bool same = false;
      if (ReadAll(to, &same) == bytes && same) {
        QFile::remove(from);
        ++moved;
      } else {
        problems->append(from);
      }
      continue;
    }
    if (!QDir().mkpath(QFileInfo(to).path())) {
      problems->append(from);
      continue;
    }
    // Under its own name, created anew: nothing there is written over. It
    // may hold keypad codes: owner-only.
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      problems->append(from);
      continue;
    }
    if (out.write(bytes) != bytes.size() || !out.flush() || !SyncToDisk(out.handle(), true, nullptr)) {
      out.close();
      out.remove();
      problems->append(from);
      continue;
    }
    out.close();
    QFile::remove(from);
    ++moved;
  }
  return moved;
}

QString BookInUse(const QString& shared, const QString& imei, bool* local) {
  const QString waiting = LocalBookRoot();
  const bool reachable = BookWritable(shared, imei);
  if (local) *local = !reachable;
  if (!reachable) return waiting;
  if (QFileInfo(waiting) != QFileInfo(shared) && !WaitingFiles(waiting).isEmpty()) {
    QStringList problems;
    MoveWaiting(waiting, shared, &problems);
  }
  return shared;
}
