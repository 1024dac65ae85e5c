// The write journal: a way back from every memory write. Before the first
// chunk of a write goes to the panel, an entry in the panel's book folder
// (panelbook.h) records each chunk about to be written: its address, the
// bytes the panel held there before (or "unknown") and the bytes to be
// sent. As the transfer goes, a line is appended for each chunk the panel
// accepts, and flushed at once, so a killed program leaves a truthful
// record (at worst a chunk the panel took is not marked, and a resume sends
// it once more).
//
// From one entry:
// - undo: read back the chunks; where the panel holds what was sent, write
//   the earlier bytes back; when it holds anything else, write nothing and
//   name the fields that differ. Chunks whose earlier bytes were unknown are
//   named and left alone.
// - resume: write the chunks not marked accepted, the one in flight when
//   the line died included.
// An undo is a write too and is journalled like any other: a second undo
// writes the undone bytes again.
//
// An entry is a text file, "journal/2026-12-15_133205.123Z_laptop-3_9f2c41d0a1b2c3d4.txt"
// (panel/bookentry.h: the time in UTC, the computer, a random part):
//   brenta write journal
//   kind write
//   source /home/technik/dum.cfg
//   started 2026-12-15T14:32:05
//   installer Jan Novák       (who wrote, on which computer; entries of an
//   machine laptop-3          earlier brenta have neither)
//   resumes 2026-12-15_…txt   (a write another computer began, gone on here)
//   image sha256 9f86d0…      (a write of a whole settings file: its digest)
//   chunks 214
//   chunk 1 0x0 26
//   before 5a 00 01 …          (or "before unknown")
//   sent 5a 00 02 …
//   …
//   begin
//   accepted 1
//   accepted 2
//   more 215 0x1000 512       (a chunk added while the write went on,
//   before …                  as a page's command writes piece after piece)
//   sent …
// The book may be a folder shared by many computers (a synced folder, a
// network share): an entry is written by the computer that made it and no
// other. A write another computer began is resumed into a new entry of this
// computer's, which holds the whole write. Each computer keeps its own last
// kJournalKeep entries of a panel and deletes only its own older ones;
// entries of other computers and of an earlier brenta stay.
//
// Order: by the time in the name, then by the name. Entries an earlier
// brenta made ("000042_2026-12-15_143205.txt", numbered, local time) keep
// the order of their numbers among themselves, whatever their clocks said,
// and each stands among the others at its time (no earlier than the entry
// numbered before it).
//
// The newest entry is the one undo and resume take. When it cannot be read
// (no permission, a spoilt text, too large, or another computer's entry that
// arrived only in part), they refuse and name it rather than take an older
// one; only this computer's own entry cut short before "begin" (its write
// never started) is passed over.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class KnownPanel;

// One chunk of a journalled write.
struct JournalChunk {
  uint32_t address = 0;
  QByteArray sent;                   // the bytes written
  std::optional<QByteArray> before;  // what the panel held there; none: unknown
  bool accepted = false;             // the panel took the chunk
};

enum class JournalKind { kWrite, kUndo };

struct JournalEntry {
  QString path;    // the entry's file
  int number = 0;  // 1, 2, … its place in the journal's order, the oldest 1
  JournalKind kind = JournalKind::kWrite;
  QString source;  // what was written: a *.cfg file, a page; for a person
  QDateTime started;
  QByteArray imageDigest;  // SHA-256 of the whole settings file written; empty: none
  std::vector<JournalChunk> chunks;  // in the order they are sent
  QString installer;  // who wrote; empty in an earlier brenta's entries
  QString machine;    // on which computer; the same
  QString resumes;    // the file name of the entry this one goes on with; empty: none

  int acceptedCount() const;
  bool finished() const { return acceptedCount() == int(chunks.size()); }
};

// Entries of its own a computer keeps of a panel.
constexpr int kJournalKeep = 20;
// The largest chunk an entry may hold.
constexpr int kJournalMaxChunk = 4096;

// "<panelFolder>/journal".
QString JournalFolder(const QString& panelFolder);

// The chunks of a write: (address, bytes to send) each, with the bytes
// `known` holds there as "before" where it knows every one of them
// (`known` may be null: all unknown).
using ChunkBytes = std::pair<uint32_t, QByteArray>;
std::vector<JournalChunk> JournalChunks(const std::vector<ChunkBytes>& sends, const KnownPanel* known);

// Writes one entry as its write goes.
class JournalWriter {
 public:
  // Creates a new entry in `panelFolder`'s journal holding `chunks` (their
  // `accepted` is ignored) and puts it on disk, then deletes this
  // computer's entries beyond its last kJournalKeep. When this fails, the write must not start:
  // false with the reason in *error, and no entry is left.
  // `imageDigest`: SettingsDigest() of the settings file written whole, or
  // empty.
  bool Begin(const QString& panelFolder, JournalKind kind, const QString& source,
             const std::vector<JournalChunk>& chunks, const QDateTime& now, QString* error,
             const QByteArray& imageDigest = {});
  // Goes on with an existing entry (a resumed write): `entry` as read. An
  // entry of this computer's grows; another's is left as it is and a new
  // entry holds the write (its chunks, those accepted marked), "resumes" it.
  bool Continue(const JournalEntry& entry, QString* error);
  // More chunks of the same write, about to be sent after those the entry
  // holds (`already` of them): appended as "more" lines and put on disk
  // before they go. False with the reason; they must not be sent then.
  bool Add(const std::vector<JournalChunk>& chunks, int already, QString* error);
  // Chunk `index` (its place in the entry, from 0) was accepted. False with
  // the reason when the line cannot be appended; the record then only
  // leaves out a chunk the panel has.
  bool Accepted(int index, QString* error);

  QString path() const { return file_.fileName(); }

 private:
  QFile file_;
  QString resumes_;  // the entry the next Begin goes on with
};

// The text of an entry up to and with "begin", and an entry read back from
// its text; std::nullopt for a text that is not a whole entry (the entry
// never reached "begin": its write did not start). `path` and `number` are
// left as they are.
// *cutShort tells an entry that ends before its "begin" line (a write that
// never began) from a spoilt one.
struct JournalWho {
  QString installer, machine, resumes;
};
QByteArray JournalText(JournalKind kind, const QString& source, const QDateTime& started,
                       const std::vector<JournalChunk>& chunks, const QByteArray& imageDigest = {},
                       const JournalWho& who = {});
std::optional<JournalEntry> ParseJournal(const QByteArray& text, QString* error = nullptr,
                                         bool* cutShort = nullptr);

// The digest an entry keeps of a settings file written whole (SHA-256).
QByteArray SettingsDigest(const QByteArray& image);

// The entries of a panel folder, oldest first; files that are not whole
// entries are left out, and when `skipped` is given, those of them a person
// should hear of are named there with the reason (one that arrived in part,
// a sync engine's conflict copy of an entry).
QList<JournalEntry> JournalEntries(const QString& panelFolder, QStringList* skipped = nullptr);
// The entry files of a panel folder in the journal's order, the oldest first.
QStringList JournalFileNames(const QString& panelFolder);

// The newest entry, as undo and resume take it: `entry`, or none with
// `problem` saying which entry file cannot be read and why, or neither when
// the journal holds no write.
struct NewestEntry {
  std::optional<JournalEntry> entry;
  QString problem;
};
NewestEntry NewestJournalEntry(const QString& panelFolder);
// NewestJournalEntry's entry; std::nullopt also when it cannot be read.
std::optional<JournalEntry> LastJournalEntry(const QString& panelFolder);

// The plan of an undo: the chunks to read back (earlier bytes known), and
// those whose earlier bytes were unknown (named, left alone). Chunks of one
// write may share addresses (the wired block's last bytes are the outputs
// block's first ones), and the write may have stopped between them: a byte
// may then hold what either sent. `overlaps[i]` holds check[i]'s sent bytes
// with those of each other chunk of the write over them, one array each.
struct UndoPlan {
  std::vector<JournalChunk> check;
  std::vector<std::vector<QByteArray>> overlaps;
  std::vector<JournalChunk> unknown;
};
UndoPlan PlanUndo(const JournalEntry& entry);

// What the read-back says. `panelNow[i]` is what the panel holds now at
// plan.check[i]. Byte by byte, the panel may hold the earlier byte (the
// chunk never arrived) or a byte the write sent there; a chunk with any
// other byte was changed since (`changed`, as (address, what the write may
// have left, what it holds now) in `sent` and `before`).
// A chunk that differs from its earlier bytes goes back (`writeBack`, as a
// write: `sent` = the earlier bytes, `before` = what it holds now). Undo
// writes only when `changed` is empty.
struct UndoDecision {
  std::vector<JournalChunk> writeBack;
  std::vector<JournalChunk> changed;
};
UndoDecision DecideUndo(const UndoPlan& plan, const std::vector<QByteArray>& panelNow);

// The places of an entry's chunks not yet accepted, in order.
std::vector<int> ResumeChunks(const JournalEntry& entry);
// Whether `entry` is a write of `cfgImage` (a whole *.cfg image): every
// chunk sent carries the bytes the image puts at its address.
bool EntryWrites(const JournalEntry& entry, const QByteArray& cfgImage);

// The labels of the fields (panel/fieldtext.h FullLabel) whose values differ
// between `a` and `b`, pairs of (address, bytes) of equal length at the same
// addresses: "drátové vstupy › modul 3 › vstup 5 › název". A chunk whose
// bytes differ in no field's value is named by ChunkName().
QStringList DifferingFieldLabels(const std::vector<ChunkBytes>& a, const std::vector<ChunkBytes>& b);
// The fields an undo found changed since the write (decision.changed): what
// "nothing was written" names.
QStringList ChangedFieldLabels(const UndoDecision& decision);
// A chunk for a person: its page and addresses, "drátové vstupy 0x1000–0x11ff".
QString ChunkName(uint32_t address, int length);
