// What a shared folder, a careless colleague or a hostile file can put where
// brenta expects a settings file, a list, a history file or a panel's notes:
// a FIFO nobody writes to (opening it for reading waits for a writer: a
// reader that opens it hangs), a device that never ends, a link to one, a
// folder, or a regular file of a given size (sparse: no disk for its bytes).
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <sys/stat.h>

namespace oddfiles {

// Windows has no FIFOs and no /dev.
inline bool OnThisSystem(const QString& kind) {
#ifdef Q_OS_WIN
  return kind != QLatin1String("FIFO") && !kind.contains(QLatin1String("/dev/"));
#else
  Q_UNUSED(kind);
  return true;
#endif
}

// Makes the thing named by `kind` at `path` and returns the path to hand
// over ("/dev/zero" for the device itself); empty when it could not be made.
//   "FIFO", "/dev/zero", "/dev/null", "link to /dev/zero", "folder",
//   "link to a regular file" (of `size` bytes), "regular" (`size` bytes)
inline QString Make(const QString& kind, const QString& path, qint64 size = 0) {
#ifdef Q_OS_WIN
  if (!OnThisSystem(kind)) return {};
#else
  if (kind == QLatin1String("FIFO")) return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
#endif
  if (kind.startsWith(QLatin1Char('/'))) return kind;
  if (kind == QLatin1String("link to /dev/zero"))
    return QFile::link(QStringLiteral("/dev/zero"), path) ? path : QString();
  if (kind == QLatin1String("folder")) return QDir().mkpath(path) ? path : QString();
  const bool link = kind == QLatin1String("link to a regular file");
  if (!link && kind != QLatin1String("regular")) return {};
  const QString target = link ? path + QStringLiteral(".target") : path;
  QFile file(target);
  if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) return {};
  file.close();
  if (link && !QFile::link(target, path)) return {};
  return path;
}

}  // namespace oddfiles
