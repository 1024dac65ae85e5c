// A book that cannot be written (a network share out of reach, a folder
// without permission): what a visit keeps goes into a local book of the
// same layout, waiting there until the shared one can be reached again, and
// is then moved into it without overwriting anything.
#pragma once

#include <QString>
#include <QStringList>

// The local book: BRENTA_LOCAL_BOOK when set, else "brenta/waiting-book" in
// the user's local data folder.
QString LocalBookRoot();
// Whether the panel folder of `imei` in `root` can be made and written.
bool BookWritable(const QString& root, const QString& imei);

// The files waiting in `local` (paths under it, e.g. "356938…/2026-….cfg").
QStringList WaitingFiles(const QString& local);
// Moves the waiting files into `shared`: each is copied under its own name
// (created anew, never over a file there), put on disk, then removed from
// `local`. A file whose name `shared` holds already with the same bytes is
// only removed from `local`; with other bytes it stays and is named in
// *problems. Returns how many moved.
int MoveWaiting(const QString& local, const QString& shared, QStringList* problems);

// The book a visit of panel `imei` uses: `shared` when it can be written
// (what waited in the local book moved into it first, as MoveWaiting does),
// else the local book. *local tells which.
QString BookInUse(const QString& shared, const QString& imei, bool* local = nullptr);
