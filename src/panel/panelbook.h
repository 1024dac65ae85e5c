// The panel book: what brenta keeps of each panel between visits, as plain
// files a person can open without brenta. A panel is known by the IMEI of
// its GSM module; its folder under the book's root is named by it:
//
//   <root>/356938035643809/2026-12-15_143205.123_laptop-3_5f2a9c.cfg   whole configurations,
//   <root>/356938035643809/2026-12-15_143205.123_laptop-3_5f2a9c.who   the panel's exact bytes, and
//                                                        who saved it, where
//   <root>/356938035643809/notes/…, names/…              notes and names (booknotes.h)
//   <root>/356938035643809/journal/…                     the write journal (writejournal.h)
//
// The book may be one folder for a whole company, kept in step by a sync
// engine or on a network share, so every file in it is created once, by one
// computer, under a name no other computer chooses (the time, the computer,
// a random part), and no computer deletes or rewrites a file another made.
// A configuration is saved under a name nobody else can take: the name is
// created exclusively (an empty placeholder), then the whole file replaces
// it in one rename; a reader never sees half a file (a file of the wrong
// size is skipped and named). An earlier brenta named them
// "2026-12-15_1432.cfg" and "2026-12-15_1432-2.cfg": those are read as they
// are. Listing reads the folders: no index file, no lock.
//
// Sync engines leave conflict copies beside a file two computers changed
// (syncnames.h); a configuration's copy is listed, marked, and never taken
// as the newest.
//
// A configuration's time is the local time in its name, the clock of the
// computer that saved it. A name dated more than kFutureTolerance ahead of
// this computer's clock was saved by a clock that was wrong: that file is
// listed, flagged, and never taken as the newest. The last visit, `book
// diff` and "změny od minula" take the newest of the others, so one wrong
// clock cannot make its file the last visit for ever.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One saved configuration of a panel.
struct BookConfig {
  QString path;    // the *.cfg file
  QDateTime time;  // local time from its name (to the millisecond; minutes in an earlier brenta's)
  int sequence = 1;  // 1 for "…_1432.cfg", 2 for "…_1432-2.cfg", …
  bool future = false;  // dated more than kFutureTolerance ahead of the clock
  QString machine;        // the computer that saved it; empty for an earlier brenta's name
  QString conflictOf;     // a sync engine's conflict copy of this file name; empty: none
};

// Who saved a configuration, from the small file beside it; empty when
// there is none (an earlier brenta's).
struct ConfigSaver {
  QString installer;
  QString machine;
  QDateTime saved;  // to the millisecond; invalid when not known
};
ConfigSaver ConfigSaverOf(const QString& cfgPath);

constexpr qint64 kFutureToleranceSeconds = 3600;

// One panel of the book.
struct BookPanel {
  QString imei;
  QString folder;
  QString name;          // from the notes file; empty when none
  QDateTime lastVisit;   // time of the newest configuration not in the future; invalid when none
  int configCount = 0;
  QStringList future;    // the configurations dated in the future (paths)
  QString notes;         // with BookPanels' `withNotes`: the notes' texts, for a search
};

// The notes file: the panel's name (site or customer) and free notes.
struct PanelNotes {
  QString name;   // one line
  QString notes;  // any number of lines
};

// The book's root: the environment variable BRENTA_BOOK when set, else
// "brenta/panels" in the user's documents folder.
QString BookRoot();

// Whether `text` can be a panel's identity: 14 to 17 ASCII digits (an IMEI
// has 15, with its software version 16; the GSM modules answer 15). The
// IMEI comes from the panel and becomes a folder name, so nothing else is
// taken: no sign, blank, letter, dot or slash.
bool IsImei(const QString& text);

// The folder of panel `imei`; empty when `imei` is not an IMEI.
QString PanelFolder(const QString& root, const QString& imei);

// "2026-12-15_1432.cfg" (sequence 1) or "2026-12-15_1432-2.cfg", as an
// earlier brenta named its configurations.
QString BookFileName(const QDateTime& time, int sequence = 1);
// "2026-12-15_143205.123_laptop-3_5f2a9c.cfg": a new configuration's name.
QString NewConfigName(const QDateTime& time, const QString& machine);

// The panels of the book, the most recently visited first (panels without a
// configuration last), then by IMEI. Folders that are not named by an IMEI
// are not panels.
// With `withNotes`, each panel's notes come along (booknotes.h). What was
// read is kept in this computer's index (bookindex.h) for the next time.
QList<BookPanel> BookPanels(const QString& root, const QDateTime& now = QDateTime::currentDateTime(),
                            bool withNotes = false);

// The configurations of panel `imei`, oldest first (by time, then by name),
// those dated in the future of `now` flagged, conflict copies marked. Only
// whole files (a settings file's size) named as the book names them count;
// the others of those names, a file half synced, are named in *skipped
// with the reason when it is given.
QList<BookConfig> BookConfigs(const QString& root, const QString& imei,
                              const QDateTime& now = QDateTime::currentDateTime(), QStringList* skipped = nullptr);
// The configurations neither in the future nor conflict copies, oldest
// first: the last is the newest.
QList<BookConfig> DatedConfigs(const QList<BookConfig>& configs);

// Saves `image` (exactly a settings file's size) as a new configuration of
// panel `imei` named by `now` and this computer, with who saved it beside
// it, creating the folders as needed, never over an existing file. On
// success *path is the new file. On failure returns false with the
// system's reason in *error; no file is left behind.
bool SaveToBook(const QString& root, const QString& imei, const QByteArray& image, const QDateTime& now,
                QString* path, QString* error);

// The notes file of panel `imei`, as an earlier brenta kept the name and
// the notes (now entries of their own, booknotes.h, this file read as the
// first of them), and reading and writing it. It was written as UTF-8 text:
//   name: Novákovi, Lipová 12
//   <the notes, as many lines as they take>
// A person may have saved it from any editor, so it is read as UTF-8 when
// its bytes are UTF-8 (a byte order mark is dropped), else as Windows-1250
// (Notepad's "ANSI" on a Czech Windows). Bytes that make it text in neither
// (a zero byte, one of the five bytes Windows-1250 leaves out, or UTF-8
// letters beside bytes that are not UTF-8: a UTF-8 file with a broken byte)
// make it undecodable. Only a regular file is opened (a FIFO or a device would block
// or never end), and not past kMaxNotesBytes.
//
// The notes are written back only over a file that was read whole and
// decoded, or over none: a file too large, undecodable, not a regular file
// or unreadable stays as it is, and the save says why.
QString NotesPath(const QString& root, const QString& imei);
constexpr qint64 kMaxNotesBytes = 1 << 20;  // 1 MB
struct NotesFileRead {
  PanelNotes notes;  // what could be read; empty when nothing
  QString problem;   // why the file may not be replaced; empty: it may
};
NotesFileRead ReadNotesFile(const QString& root, const QString& imei);
// The panel's name (booknotes.h PanelName) and the notes file's notes.
PanelNotes ReadNotes(const QString& root, const QString& imei);
// Writes the notes whole (a line break in the name becomes a blank), after
// ReadNotesFile says the file there may be replaced. False with the reason
// in *error; the file on disk then stays as it was.
bool WriteNotes(const QString& root, const QString& imei, const PanelNotes& notes, QString* error);
// The notes as the file holds them, and back (from UTF-8).
QByteArray NotesFileText(const PanelNotes& notes);
PanelNotes NotesFromText(const QByteArray& text);
// The characters of a notes file's bytes by the rule above; std::nullopt
// when they are text in neither encoding.
std::optional<QString> DecodeNotes(const QByteArray& bytes);
