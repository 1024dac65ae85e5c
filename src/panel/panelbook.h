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
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One saved configuration of a panel.
struct BookConfig {
  QString path;    // the *.cfg file
  QDateTime time;  // local time from its name (minutes)
  int sequence = 1;  // 1 for "…_1432.cfg", 2 for "…_1432-2.cfg", …
};

// One panel of the book.
struct BookPanel {
  QString imei;
  QString folder;
  QString name;          // from the notes file; empty when none
  QDateTime lastVisit;   // time of the newest configuration; invalid when none
  int configCount = 0;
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
QList<BookPanel> BookPanels(const QString& root);

// The configurations of panel `imei`, oldest first. Only whole files
// (a settings file's size) named as BookFileName names them count.
QList<BookConfig> BookConfigs(const QString& root, const QString& imei);

// Saves `image` (exactly a settings file's size) as a new configuration of
// panel `imei` named by `now`, creating the folders as needed, never over an
// existing file. On success *path is the new file. On failure returns false
// with the system's reason in *error; no file is left behind.
bool SaveToBook(const QString& root, const QString& imei, const QByteArray& image, const QDateTime& now,
                QString* path, QString* error);

// The notes file of panel `imei`, and reading and writing it. A missing or
// unreadable file reads as empty notes. The file is UTF-8 text:
//   name: Novákovi, Lipová 12
//   <the notes, as many lines as they take>
QString NotesPath(const QString& root, const QString& imei);
PanelNotes ReadNotes(const QString& root, const QString& imei);
// Writes the notes whole (a line break in the name becomes a blank). False
// with the system's reason in *error; the file on disk then stays as it was.
bool WriteNotes(const QString& root, const QString& imei, const PanelNotes& notes, QString* error);
// The notes as the file holds them, and back.
QByteArray NotesFileText(const PanelNotes& notes);
PanelNotes NotesFromText(const QByteArray& text);
