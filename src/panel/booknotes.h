// A panel's name and notes in the panel book, as entries that are created
// once and never changed, so that two laptops changing them while apart both
// keep their change once their books are in step again:
//
//   <panel>/notes/2026-12-15_133205.123Z_laptop-3_9f2c….txt   a note
//   <panel>/names/2026-12-15_133205.123Z_laptop-3_9f2c….txt   a name given
//
// (names as bookentry.h makes them), each a UTF-8 text:
//   brenta note
//   time 2026-12-15T14:32:05.123+01:00
//   installer Jan Novák
//   machine laptop-3
//   text
//   klíč u souseda, pes neštěká
//   end
// An entry without its "end" has not arrived whole (a sync engine still
// bringing it) and is skipped with a note. The panel's name is the newest
// name given; the others stay to be seen. The notes file of an earlier
// brenta (panelbook.h, notes.txt) is read as the first entry: its name the
// first name, its notes the first note. Conflict copies a sync engine left
// of a notes file or of an entry are shown among the notes, marked.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct BookNote {
  QString path;
  QDateTime time;     // invalid for the notes file of an earlier brenta
  QString installer;  // empty when not known
  QString machine;
  QString text;       // the note, or the name given
  bool isName = false;
  QString conflictOf;  // a sync engine's copy of this file name; empty: none
};

// The notes (isName false) or the names (isName true) of panel `imei`, the
// newest first, the notes file of an earlier brenta last. Entries that have
// not arrived whole are named in *skipped when given.
QList<BookNote> PanelNoteEntries(const QString& root, const QString& imei, bool names,
                                 QStringList* skipped = nullptr);
// The panel's name: the newest name given; empty when none. Name entries
// that have not arrived whole are named in *skipped when given.
QString PanelName(const QString& root, const QString& imei, QStringList* skipped = nullptr);
// Adds a note, or gives the panel a name (one line: line breaks become
// blanks), as a new entry made by InstallerName() on MachineName() at
// `now`. An empty text adds nothing and fails. False with the reason.
bool AddNote(const QString& root, const QString& imei, const QString& text, const QDateTime& now, QString* error);
bool NamePanel(const QString& root, const QString& imei, const QString& name, const QDateTime& now,
               QString* error);
// An entry's text, and back; std::nullopt-like: `ok` false when the text
// is not a whole entry.
QByteArray NoteText(const BookNote& note);
BookNote ParseNote(const QByteArray& text, bool* ok);
