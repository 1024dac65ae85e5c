// The copies sync engines leave beside a file two computers changed while
// apart, recognised by their names:
//   notes.sync-conflict-20261215-143205-ABCDEF7.txt     Syncthing
//   notes (conflicted copy 2026-12-15).txt              Dropbox, Nextcloud,
//   notes (Jan's conflicted copy 2026-12-15).txt        ownCloud, Seafile …
//   notes_conflict-20261215-143205.txt                  ownCloud (older)
//   notes-LAPTOP3.txt                                   OneDrive, SharePoint
// The book never writes such a name itself: every file it makes is created
// once under a name of its own.
#pragma once

#include <QString>
#include <functional>

// The name of the file `fileName` is a conflict copy of, when it is one;
// empty otherwise. `isOwnName` says whether a name is one the book makes:
// a name is a OneDrive copy only when it is such a name with "-SOMETHING"
// before its extension, and a name the book makes is never a copy.
QString ConflictOriginal(const QString& fileName, const std::function<bool(const QString&)>& isOwnName);
