// Names for the files the panel book gains as it goes (journal entries,
// notes), chosen so that no other computer can choose the same one: the
// time (UTC, to the millisecond), the computer (whoami.h) and a random
// part, "2026-12-15_133205.123Z_laptop-3_9f2c41d0a1b2c3d4.txt". Each file is
// created once, by one computer, and never written by another; the files of
// a folder are ordered by the time in their names, then by the names.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <optional>

struct EntryName {
  QDateTime time;  // UTC
  QString machine;
};

// A new name for `now` made on `machine`.
QString NewEntryName(const QDateTime& now, const QString& machine);
// The parts of an entry name; none when `fileName` is not one.
std::optional<EntryName> ParseEntryName(const QString& fileName);
// Whether `fileName` names a file this computer made.
bool IsOwnEntry(const QString& fileName);

// Creates a new entry file in `folder` (made when missing) for `now`, under
// a name nobody else has, readable by its owner only, and opens it in
// `file` for writing. False with the reason in *error.
bool CreateEntryFile(const QString& folder, const QDateTime& now, QFile* file, QString* error);
// CreateEntryFile, then all of `text` on disk, the file closed; *path is the
// new file. On failure no file is left.
bool WriteNewEntry(const QString& folder, const QDateTime& now, const QByteArray& text, QString* path,
                   QString* error);
