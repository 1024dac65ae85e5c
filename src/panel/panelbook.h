// The panel book: what brenta keeps of each panel between visits, as plain
// files a person can open without brenta. A panel is known by the IMEI of
// its GSM module; its folder under the book's root is named by it:
//
//   <root>/356938035643809/2026-12-15_1432.cfg      whole configurations, the
//   <root>/356938035643809/2026-12-15_1432-2.cfg    panel's exact bytes
//   <root>/356938035643809/notes.txt                name and free notes
//   <root>/356938035643809/journal/…                the write journal (writejournal.h)
//
// A configuration is saved under a name nobody else can take: the name is
// created exclusively (an empty placeholder), then the whole file replaces
// it in one rename. Two programs saving into one folder in the same minute
// get "…_1432.cfg" and "…_1432-2.cfg"; a reader never sees half a file
// (a placeholder has the wrong size and is not listed). Listing reads the
// folder: no index file, no lock.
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
  QDateTime time;  // local time from its name (minutes)
  int sequence = 1;  // 1 for "…_1432.cfg", 2 for "…_1432-2.cfg", …
  bool future = false;  // dated more than kFutureTolerance ahead of the clock
};

constexpr qint64 kFutureToleranceSeconds = 3600;

// One panel of the book.
struct BookPanel {
  QString imei;
  QString folder;
  QString name;          // from the notes file; empty when none
  QDateTime lastVisit;   // time of the newest configuration not in the future; invalid when none
  int configCount = 0;
  QStringList future;    // the configurations dated in the future (paths)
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

// "2026-12-15_1432.cfg" (sequence 1) or "2026-12-15_1432-2.cfg".
QString BookFileName(const QDateTime& time, int sequence = 1);

// The panels of the book, the most recently visited first (panels without a
// configuration last), then by IMEI. Folders that are not named by an IMEI
// are not panels.
QList<BookPanel> BookPanels(const QString& root, const QDateTime& now = QDateTime::currentDateTime());

// The configurations of panel `imei`, oldest first, those dated in the
// future of `now` flagged. Only whole files (a settings file's size) named
// as BookFileName names them count.
QList<BookConfig> BookConfigs(const QString& root, const QString& imei,
                              const QDateTime& now = QDateTime::currentDateTime());
// The configurations not in the future, oldest first: the last is the newest.
QList<BookConfig> DatedConfigs(const QList<BookConfig>& configs);

// Saves `image` (exactly a settings file's size) as a new configuration of
// panel `imei` named by `now`, creating the folders as needed, never over an
// existing file. On success *path is the new file. On failure returns false
// with the system's reason in *error; no file is left behind.
bool SaveToBook(const QString& root, const QString& imei, const QByteArray& image, const QDateTime& now,
                QString* path, QString* error);

// The notes file of panel `imei`, and reading and writing it. brenta writes
// it as UTF-8 text:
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
// ReadNotesFile's notes.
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
