// The commands of brenta-cli that use the panel book (panel/panelbook.h) and
// its write journal (panel/writejournal.h): backup --book, a restore that
// keeps a copy first and journals every chunk, restore --resume, undo, and
// the listing and comparison of the book.
//
// Every panel command here asks the panel who it is first (the IMEI picks
// the book folder); without an IMEI nothing is saved, journalled or written.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "panel/chunkdiff.h"
#include "panel/fieldmerge.h"
#include <optional>

class PanelClient;
struct TransferProgress;

using SayFn = std::function<void(const QString&)>;
// Lines for standard output, each ending in '\n'.
using PrintFn = std::function<void(const QString&)>;

struct VisitIo {
  SayFn say;       // problems, on standard error
  PrintFn print;   // results, on standard output
  std::function<void(const TransferProgress&)> progress;
};

// backup --book: the IMEI, then the whole read, saved as a new
// configuration in the book (and into `file` when not empty, through
// `commitFile`). The book file's path is the last line printed.
int BackupToBook(PanelClient& client, const QString& root, const VisitIo& io,
                 const std::function<int(const QByteArray&)>& commitFile);

// restore: the IMEI; unless `noBackup`, the whole panel read into the book;
// then a journal entry (earlier bytes: the copy just read, else `oldImage`
// when not empty, else unknown) and the chunks of `plan` of `image`, each
// accepted one recorded. *written: the chunks the panel accepted; -1 when
// the writes did not start.
int JournalledRestore(PanelClient& client, const QString& root, const QString& file, const QByteArray& image,
                      const CfgChunkPlan& plan, const QByteArray& oldImage, bool noBackup, const VisitIo& io,
                      int* written);

// restore --changed-from OLD FILE: the IMEI, the whole panel read into the
// book, then FILE's changes from OLD merged with what the panel holds
// (panel/fieldmerge.h). Fields changed on both sides are printed, one a
// line (codes masked unless `showCodes`); without a `side` nothing is
// written and the result is kExitUsage. Then only the chunks whose bytes the
// merge changes are journalled and written. *written: the chunks the panel
// accepted, -1 when the writes did not start; *planned: the chunks to write.
int MergedRestore(PanelClient& client, const QString& root, const QString& file, const QString& oldFile,
                  const QByteArray& base, const QByteArray& mine, std::optional<MergeSide> side, bool showCodes,
                  const VisitIo& io, int* written, int* planned);

// restore --resume: the chunks of the panel's last write that the panel did
// not accept, when that write was of `image`.
int ResumeRestore(PanelClient& client, const QString& root, const QString& file, const QByteArray& image,
                  const VisitIo& io);

// undo: the panel's last write taken back, when the panel still holds what
// it wrote.
int UndoLastWrite(PanelClient& client, const QString& root, const VisitIo& io);

// book: one line per panel: IMEI, name, last visit, configurations, split
// by tabs. A configuration dated in the future is named on standard error
// (panel/panelbook.h: it is not the last visit).
int ListBook(const QString& root, const VisitIo& io);

// book diff IMEI: the difference list between the panel's two newest
// configurations not dated in the future (those are named on standard
// error); kDiffSame, kDiffDiffers or kDiffTrouble.
int BookDiff(const QString& root, const QString& imei, bool showCodes, const VisitIo& io);

// book note IMEI TEXT / book name IMEI NAME: a note added, or a name given,
// as a new entry of the panel's (panel/booknotes.h).
int AddBookNote(const QString& root, const QString& imei, const QString& text, bool isName, const VisitIo& io);
// book notes IMEI: the notes, the newest first, each as a line "time TAB
// installer TAB computer" (and "TAB conflict PATH" for a sync engine's
// copy), then its lines, indented by two blanks.
int PrintBookNotes(const QString& root, const QString& imei, const VisitIo& io);
// book log IMEI: the panel's history (panel/bookhistory.h), the newest
// first, one line per event: time, kind, installer, computer, what, split
// by tabs; files passed over are named on standard error.
int PrintBookLog(const QString& root, const QString& imei, const VisitIo& io);
