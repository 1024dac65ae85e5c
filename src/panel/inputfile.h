// Files brenta reads that come from outside: settings files, history files,
// CSV lists, the panel book's notes, the bytes brenta-cli writes to a panel.
// Each is read only from a regular file (or a link to one), and never past
// a limit its reader states:
//
//   a settings file   91872 bytes, and whether there are more (cfglayout.h)
//   a history file    kMaxHistoryFileBytes, else refused whole
//   a CSV list        a record at a time, kMaxRecordBytes each (csvrecords.h)
//   the notes         kMaxNotesBytes, the first whole lines (panelbook.h)
//
// A FIFO, a device or a socket is refused before it is opened, with the
// reason: opening a FIFO waits until something writes to it (the window
// would freeze), and a device may never end (/dev/zero) or hand out bytes
// nobody wrote (the zeros would load as settings). A folder does not open.
// Plain Qt, so the same on every system.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

// Why `path` is not read: a text naming what it is when it exists and is no
// regular file (a folder, a FIFO, a device, a socket, or a link to one);
// empty when it is a regular file or does not exist (its open then fails
// with the system's reason).
QString NotRegularFileReason(const QString& path);
// Its text for something that is not one.
QString NotRegularFileText();

// Opens `file` (its name set) for reading when it names a regular file.
// False with the reason in *reason: NotRegularFileReason's, or the
// system's when the open fails (file->error() then says which).
bool OpenRegularFile(QFile* file, QString* reason);

// What to do with a file longer than the limit.
enum class Longer {
  kTakeStart,  // its first `limit` bytes are read
  kRefuse,     // nothing is read; the reason says how large it may be
};

struct FileStart {
  QByteArray bytes;  // the file's first bytes, at most the limit
  qint64 size = 0;   // the file's length: more than bytes.size() when longer
  bool whole() const { return size == bytes.size(); }
};

// The file named by `file` read as OpenRegularFile opens it, at most
// `limit` bytes of it (one more is looked for, to tell a longer file).
// Nothing on failure, with the reason in *reason.
std::optional<FileStart> ReadRegularFile(QFile* file, qint64 limit, Longer longer, QString* reason);
std::optional<FileStart> ReadRegularFile(const QString& path, qint64 limit, Longer longer, QString* reason);

// The limits above that no other header states.
constexpr qint64 kMaxHistoryFileBytes = 16 * 1024 * 1024;
