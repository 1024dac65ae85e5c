#include "clivisit.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <memory>
#include <optional>
#include <vector>

#include "cliargs.h"
#include "clidiff.h"
#include "clistrings.h"
#include "panel/bookfirmware.h"
#include "panel/cfglayout.h"
#include "panel/bookentry.h"
#include "panel/bookhistory.h"
#include "panel/booklocal.h"
#include "panel/booknotes.h"
#include "panel/knownpanel.h"
#include "panel/panelbook.h"
#include "panel/preparedchange.h"
#include "panel/whoami.h"
#include "panel/printable.h"
#include "panel/writejournal.h"
#include "panelbackup.h"
#include "panelclient.h"

namespace {

QString Hex(uint32_t v) { return QStringLiteral("0x%1").arg(v, 0, 16); }

// What waits in the local book goes into `root` when it can be written.
void MoveWaitingInto(const QString& root, const VisitIo& io) {
  const QString local = LocalBookRoot();
  if (QFileInfo(local) == QFileInfo(root) || WaitingFiles(local).isEmpty()) return;
  QStringList problems;
  const int moved = MoveWaiting(local, root, &problems);
  if (moved > 0) io.say(CliStr(clistr::kMovedFromLocal).arg(moved).arg(root));
  for (const QString& path : problems) io.say(CliStr(clistr::kStaysInLocal).arg(path));
}

// The IMEI and the panel's folder in the book: the book `*root` names, or
// when it cannot be written (a share out of reach), the local book, which
// *root then names.
int Identify(PanelClient& client, QString* root, const VisitIo& io, QString* imei, QString* folder) {
  QString firmware;
  const int rc = client.Identify(imei, &firmware);
  if (rc != kExitDone) {
    io.say(CliStr(clistr::kNotKnownByImei));
    return rc;
  }
  const bool shared = BookWritable(*root, *imei);
  if (shared) {
    MoveWaitingInto(*root, io);
  } else if (BookWritable(LocalBookRoot(), *imei)) {
    io.say(CliStr(clistr::kIntoLocalBook).arg(QDir::toNativeSeparators(*root), QDir::toNativeSeparators(LocalBookRoot())));
    *root = LocalBookRoot();
  }
  *folder = PanelFolder(*root, *imei);
  // A book that cannot be written costs no transfer.
  if (!QDir().mkpath(*folder)) {
    io.say(CliStr(clistr::kCannotCreateFolder).arg(*folder));
    return kExitUsage;
  }
  // For the papers printed later; without it they say the firmware is not
  // known. Not into the local book: the next visit keeps it.
  QString reason;
  if (shared) KeepFirmware(*root, *imei, firmware, &reason);
  return kExitDone;
}

// The whole panel into *image and the book.
int ReadIntoBook(PanelClient& client, const QString& root, const QString& imei, const VisitIo& io,
                 QByteArray* image, QString* path) {
  PanelBackup backup(client, io.say);
  backup.onProgress = io.progress;
  const int rc = backup.Backup(image);
  if (rc != kExitDone) return rc;
  QString reason;
  if (!SaveToBook(root, imei, *image, QDateTime::currentDateTime(), path, &reason)) {
    io.say(CliStr(clistr::kCannotSaveBook).arg(root, reason));
    return kExitUsage;
  }
  return kExitDone;
}

// Before a write: the whole panel into *copy and the book, and where it went
// said; without it nothing is written.
int KeepCopyBeforeWrite(PanelClient& client, const QString& root, const QString& imei, const VisitIo& io,
                        QByteArray* copy) {
  QString path;
  const int rc = ReadIntoBook(client, root, imei, io, copy, &path);
  if (rc != kExitDone) {
    io.say(CliStr(clistr::kNoCopyKept));
    return rc;
  }
  io.print(CliStr(clistr::kCopyOfPanel).arg(QDir::toNativeSeparators(path)) + QLatin1Char('\n'));
  return kExitDone;
}

// A panel known to hold the seven blocks of `image`.
void KnowImage(KnownPanel& known, const QByteArray& image) {
  for (const CfgSlice& s : kCfgSlices)
    known.Record(s.panelAddress,
                 {reinterpret_cast<const uint8_t*>(image.constData()) + s.fileOffset, size_t(s.size)});
}

bool BeginEntry(JournalWriter& journal, const QString& folder, JournalKind kind, const QString& source,
                const std::vector<JournalChunk>& chunks, const VisitIo& io, const QByteArray& imageDigest = {}) {
  QString reason;
  if (journal.Begin(folder, kind, source, chunks, QDateTime::currentDateTime(), &reason, imageDigest)) return true;
  io.say(CliStr(clistr::kCannotBeginEntry).arg(JournalFolder(folder), reason));
  io.say(CliStr(clistr::kNoWayBack));
  return false;
}

// Marks chunk `place` accepted; a record that cannot be kept is said once.
std::function<void(int)> Recorder(JournalWriter& journal, const VisitIo& io) {
  auto told = std::make_shared<bool>(false);
  return [&journal, io, told](int place) {
    QString reason;
    if (journal.Accepted(place, &reason) || *told) return;
    *told = true;
    io.say(CliStr(clistr::kJournalCannotGrow).arg(journal.path(), reason));
  };
}

// Writes chunks `places` of `chunks`, recording each accepted one; stops at
// a lost port or a chunk left unanswered, goes on past a refused one as a
// restore does. *written counts the accepted chunks.
int WriteChunks(PanelClient& client, JournalWriter& journal, const std::vector<JournalChunk>& chunks,
                const std::vector<int>& places, const VisitIo& io, int* written) {
  const std::function<void(int)> record = Recorder(journal, io);
  int refused = 0;
  *written = 0;
  for (int place : places) {
    const JournalChunk& c = chunks[size_t(place)];
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.sent.constData());
    switch (client.WriteChunk(c.address, {bytes, size_t(c.sent.size())})) {
      case PanelClient::ChunkResult::kDone:
        ++*written;
        record(place);
        continue;
      case PanelClient::ChunkResult::kWrongPassword:
        ++refused;
        continue;
      case PanelClient::ChunkResult::kPortLost:
        return client.PortLost();
      case PanelClient::ChunkResult::kOtherStatus:
        return client.NotAccepted(c.address, c.sent.size());
      case PanelClient::ChunkResult::kWrongLength:
      case PanelClient::ChunkResult::kNoAnswer:
        io.say(CliStr(clistr::kNoAnswerWrite)
                   .arg(BytesText(c.sent.size()), Hex(c.address))
                   .arg(PanelClient::kResends + 1));
        return kExitNoAnswer;
    }
  }
  if (refused == 0) return kExitDone;
  io.say(CliStr(clistr::kRefusedWrites).arg(refused).arg(places.size()));
  return kExitWrongPassword;
}

// Journals the chunks of `plan` of `image` (the panel known to hold
// `known`), then writes them, each accepted one recorded. `digest` names the
// file the write is of, for restore --resume.
int WritePlan(PanelClient& client, const QString& folder, const QString& file, const QByteArray& image,
              const QByteArray& digest, const CfgChunkPlan& plan, KnownPanel& known, const VisitIo& io,
              int* written) {
  std::vector<ChunkBytes> sends;
  for (int b = 0; b < kCfgSliceCount; ++b)
    for (const CfgChunk& c : plan[size_t(b)])
      sends.emplace_back(c.address, image.mid(kCfgSlices[b].fileOffset + qsizetype(c.sliceOffset), c.length));
  JournalWriter journal;
  if (!BeginEntry(journal, folder, JournalKind::kWrite, QFileInfo(file).absoluteFilePath(),
                  JournalChunks(sends, &known), io, digest))
    return kExitUsage;

  PanelBackup backup(client, io.say);
  backup.onProgress = io.progress;
  backup.onAccepted = Recorder(journal, io);
  const int rc = backup.Restore(image, plan);
  *written = backup.chunksWritten();
  const int all = ChunkCount(plan);
  if (rc != kExitDone && backup.chunksWritten() < all)
    io.say(CliStr(clistr::kRestoreStopped)
               .arg(QString::number(backup.chunksWritten()), QString::number(all), file));
  return rc;
}

// When `oldFile` and `file` are the base and the result of a prepared change
// of the panel in the book (panel/preparedchange.h), it is marked applied.
void MarkPreparedApplied(const QString& root, const QString& imei, const QString& oldFile, const QString& file,
                         const VisitIo& io) {
  for (const PreparedChange& c : PreparedChanges(root, imei)) {
    if (c.done || QFileInfo(c.resultPath()) != QFileInfo(file) || QFileInfo(c.basePath()) != QFileInfo(oldFile))
      continue;
    QString reason;
    if (MarkApplied(c, InstallerName(), QDateTime::currentDateTime(), &reason))
      io.print(CliStr(clistr::kPreparedMarked).arg(QDir::toNativeSeparators(c.resultPath())) + QLatin1Char('\n'));
    else
      io.say(CliStr(clistr::kPreparedNotMarked).arg(QDir::toNativeSeparators(c.resultPath()), reason));
    return;
  }
}

QString EntryTitle(const JournalEntry& e) {
  return CliStr(clistr::kEntryName)
      .arg(QFileInfo(e.path).fileName(), e.source, e.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The panel's last write, as undo and resume take it; none when the journal
// holds none (said with `nothing`) or its newest entry cannot be read (said,
// and nothing is written: an older entry is no stand-in for it).
std::optional<JournalEntry> LastWrite(const QString& folder, const QString& imei, clistr::Id nothing,
                                      const VisitIo& io) {
  NewestEntry newest = NewestJournalEntry(folder);
  if (!newest.problem.isEmpty()) {
    io.say(newest.problem);
    io.say(CliStr(clistr::kNothingWritten));
  } else if (!newest.entry) {
    io.say(CliStr(nothing).arg(imei));
  }
  return newest.entry;
}

// Whether `entry` is the write of the settings file `file` holding `image`:
// the same bytes, all of them. An entry that keeps no digest (written by an
// earlier brenta) must have written every chunk from these bytes and name
// the same file.
bool IsWriteOf(const JournalEntry& entry, const QString& file, const QByteArray& image) {
  if (entry.kind != JournalKind::kWrite) return false;
  if (!entry.imageDigest.isEmpty()) return entry.imageDigest == SettingsDigest(image);
  return EntryWrites(entry, image) && QFileInfo(entry.source) == QFileInfo(file);
}

}  // namespace

int BackupToBook(PanelClient& client, const QString& shared, const VisitIo& io,
                 const std::function<int(const QByteArray&)>& commitFile) {
  QString imei, folder, root = shared;
  int rc = Identify(client, &root, io, &imei, &folder);
  if (rc != kExitDone) return rc;
  QByteArray image;
  QString path;
  rc = ReadIntoBook(client, root, imei, io, &image, &path);
  // The named file gets the bytes read even when the book did not take them.
  if (!image.isEmpty() && commitFile) {
    const int fileRc = commitFile(image);
    if (rc == kExitDone) rc = fileRc;
  }
  // In the system's own writing (C:\Users\... on Windows).
  if (!path.isEmpty()) io.print(QDir::toNativeSeparators(path) + QLatin1Char('\n'));
  return rc;
}

int JournalledRestore(PanelClient& client, const QString& shared, const QString& file, const QByteArray& image,
                      const CfgChunkPlan& plan, const QByteArray& oldImage, bool noBackup, const VisitIo& io,
                      int* written) {
  *written = -1;
  QString imei, folder, root = shared;
  int rc = Identify(client, &root, io, &imei, &folder);
  if (rc != kExitDone) return rc;

  KnownPanel known;
  if (noBackup) {
    io.print(oldImage.isEmpty()
                 ? CliStr(clistr::kNoCopyUnknown) + QLatin1Char('\n')
                 : CliStr(clistr::kNoCopyOldFile) + QLatin1Char('\n'));
    if (!oldImage.isEmpty()) KnowImage(known, AsWritten(oldImage));
  } else {
    QByteArray copy;
    rc = KeepCopyBeforeWrite(client, root, imei, io, &copy);
    if (rc != kExitDone) return rc;
    KnowImage(known, copy);
  }

  return WritePlan(client, folder, file, image, SettingsDigest(image), plan, known, io, written);
}

int MergedRestore(PanelClient& client, const QString& bookRoot, const QString& file, const QString& oldFile,
                  const QByteArray& base, const QByteArray& mine, std::optional<MergeSide> side, bool showCodes,
                  const VisitIo& io, int* written, int* planned) {
  *written = -1;
  *planned = 0;
  QString imei, folder;
  QString root = bookRoot;
  int rc = Identify(client, &root, io, &imei, &folder);
  if (rc != kExitDone) return rc;
  QByteArray copy;
  rc = KeepCopyBeforeWrite(client, root, imei, io, &copy);
  if (rc != kExitDone) return rc;

  const FieldMerge merge = MergeFields(base, mine, copy, {.showSecrets = showCodes});
  for (const MergeConflict& c : merge.conflicts) io.print(ConflictText(c) + QLatin1Char('\n'));
  if (!merge.conflicts.isEmpty()) {
    if (!side) {
      io.say(CliStr(clistr::kConflictsRefused).arg(oldFile, file));
      return kExitUsage;
    }
    io.print((*side == MergeSide::kMine ? CliStr(clistr::kConflictsMine).arg(file) : CliStr(clistr::kConflictsPanel)) +
             QLatin1Char('\n'));
  }
  const QByteArray image = Resolved(merge, mine, side.value_or(MergeSide::kPanel));
  const CfgChunkPlan plan = ChangedPlan(copy, image);
  *planned = ChunkCount(plan);
  if (*planned == 0) {
    io.print(CliStr(clistr::kPanelHoldsChange).arg(file) + QLatin1Char('\n'));
    MarkPreparedApplied(root, imei, oldFile, file, io);
    return kExitDone;
  }
  KnownPanel known;
  KnowImage(known, copy);
  // The journal names the file the change came from: restore --resume of it
  // sends the rest of the merged chunks the entry keeps.
  rc = WritePlan(client, folder, file, image, SettingsDigest(mine), plan, known, io, written);
  if (rc == kExitDone && *written == *planned) MarkPreparedApplied(root, imei, oldFile, file, io);
  return rc;
}

int ResumeRestore(PanelClient& client, const QString& shared, const QString& file, const QByteArray& image,
                  const VisitIo& io) {
  QString imei, folder, root = shared;
  int rc = Identify(client, &root, io, &imei, &folder);
  if (rc != kExitDone) return rc;
  std::optional<JournalEntry> entry = LastWrite(folder, imei, clistr::kNothingToResume, io);
  if (!entry) return kExitUsage;
  if (!IsWriteOf(*entry, file, image)) {
    io.say(CliStr(clistr::kLastWriteOther).arg(imei, file, EntryTitle(*entry)));
    return kExitUsage;
  }
  const std::vector<int> rest = ResumeChunks(*entry);
  if (rest.empty()) {
    io.say(CliStr(clistr::kAllAccepted).arg(file));
    return kExitUsage;
  }
  JournalWriter journal;
  QString reason;
  if (!journal.Continue(*entry, &reason)) {
    io.say(CliStr(clistr::kCannotContinueEntry).arg(entry->path, reason));
    return kExitUsage;
  }
  int written = 0;
  rc = WriteChunks(client, journal, entry->chunks, rest, io, &written);
  io.print(CliStr(clistr::kRemainingWritten).arg(written).arg(rest.size()) + QLatin1Char('\n'));
  return rc;
}

int UndoLastWrite(PanelClient& client, const QString& shared, const VisitIo& io) {
  QString imei, folder, root = shared;
  int rc = Identify(client, &root, io, &imei, &folder);
  if (rc != kExitDone) return rc;
  const std::optional<JournalEntry> entry = LastWrite(folder, imei, clistr::kNothingToUndo, io);
  if (!entry) return kExitUsage;
  const UndoPlan plan = PlanUndo(*entry);

  // First what the panel holds now, all of it, before anything is written.
  std::vector<QByteArray> now;
  for (const JournalChunk& c : plan.check) {
    QByteArray bytes;
    rc = client.Read(c.address, uint32_t(c.sent.size()), &bytes);
    if (rc != kExitDone) {
      io.say(CliStr(clistr::kNothingWritten));
      return rc;
    }
    now.push_back(bytes);
  }
  for (const JournalChunk& c : plan.unknown)
    io.print(CliStr(clistr::kLeftAloneUnknown).arg(ChunkName(c.address, int(c.sent.size()))) + QLatin1Char('\n'));
  // Nothing of it can be taken back.
  if (plan.check.empty()) {
    io.say(CliStr(clistr::kUndoAllUnknown).arg(EntryTitle(*entry)));
    return kExitUsage;
  }

  const UndoDecision decision = DecideUndo(plan, now);
  if (!decision.changed.empty()) {
    io.say(CliStr(clistr::kPanelChanged).arg(EntryTitle(*entry)));
    for (const QString& label : ChangedFieldLabels(decision)) io.print(label + QLatin1Char('\n'));
    return kExitUsage;
  }
  // An undo that changes nothing says so and fails, as a resume does.
  if (decision.writeBack.empty()) {
    io.say(CliStr(clistr::kNothingToWriteBack).arg(EntryTitle(*entry)));
    return kExitUsage;
  }
  io.print(CliStr(clistr::kUndoing).arg(EntryTitle(*entry)) + QLatin1Char('\n'));
  JournalWriter journal;
  if (!BeginEntry(journal, folder, JournalKind::kUndo, CliStr(clistr::kUndoOf).arg(QFileInfo(entry->path).fileName()),
                  decision.writeBack, io))
    return kExitUsage;
  std::vector<int> all(decision.writeBack.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  int written = 0;
  rc = WriteChunks(client, journal, decision.writeBack, all, io, &written);
  io.print(CliStr(clistr::kWrittenBack).arg(written).arg(all.size()) + QLatin1Char('\n'));
  return rc;
}

int ListBook(const QString& root, const VisitIo& io) {
  for (const BookPanel& p : BookPanels(root)) {
    for (const QString& path : p.future) io.say(CliStr(clistr::kFutureConfig).arg(path));
    QString name = p.name;
    name.replace(QLatin1Char('\t'), QLatin1Char(' '));
    name = PrintableText(name);
    const QString visit =
        p.lastVisit.isValid() ? p.lastVisit.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-");
    io.print(QStringLiteral("%1\t%2\t%3\t%4\n").arg(p.imei, name.isEmpty() ? QStringLiteral("-") : name, visit).arg(p.configCount));
  }
  return kExitDone;
}

int BookDiff(const QString& root, const QString& imei, bool showCodes, const VisitIo& io) {
  if (!IsImei(imei)) {
    io.say(CliStr(clistr::kNotImei).arg(imei));
    return kDiffTrouble;
  }
  const QList<BookConfig> all = BookConfigs(root, imei);
  for (const BookConfig& c : all)
    if (c.future) io.say(CliStr(clistr::kFutureConfig).arg(c.path));
  const QList<BookConfig> configs = DatedConfigs(all);
  if (configs.size() < 2) {
    io.say(configs.isEmpty() ? CliStr(clistr::kBookHoldsNone).arg(root, imei)
                             : CliStr(clistr::kBookHoldsOne).arg(imei));
    return kDiffTrouble;
  }
  QString report;
  const int rc = RunDiff(configs[configs.size() - 2].path, configs.last().path, showCodes, &report, io.say);
  io.print(report);
  return rc;
}

namespace {

// A text for one line of a listing meant for scripts: no tab, no line
// break, no control character.
QString Cell(QString text) {
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text = PrintableText(text);
  return text.isEmpty() ? QStringLiteral("-") : text;
}

QString TimeCell(const QDateTime& time) {
  return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}

bool CheckImei(const QString& imei, const VisitIo& io) {
  if (IsImei(imei)) return true;
  io.say(CliStr(clistr::kNotImei).arg(imei));
  return false;
}

}  // namespace

int AddBookNote(const QString& shared, const QString& imei, const QString& text, bool isName, const VisitIo& io) {
  if (!CheckImei(imei, io)) return kExitUsage;
  QString root = shared;
  if (BookWritable(root, imei))
    MoveWaitingInto(root, io);
  else if (BookWritable(LocalBookRoot(), imei)) {
    io.say(CliStr(clistr::kIntoLocalBook).arg(QDir::toNativeSeparators(root), QDir::toNativeSeparators(LocalBookRoot())));
    root = LocalBookRoot();
  }
  QString reason;
  const QDateTime now = QDateTime::currentDateTime();
  if (isName ? NamePanel(root, imei, text, now, &reason) : AddNote(root, imei, text, now, &reason)) return kExitDone;
  io.say(CliStr(clistr::kCannotAddNote).arg(reason));
  return kExitUsage;
}

int PrintBookNotes(const QString& root, const QString& imei, const VisitIo& io) {
  if (!CheckImei(imei, io)) return kExitUsage;
  QStringList skipped;
  for (const QString& r : {root, LocalBookRoot()}) {
    if (r != root && QFileInfo(r) == QFileInfo(root)) continue;
    for (const BookNote& n : PanelNoteEntries(r, imei, false, &skipped)) {
      // time, installer, computer; then the note's lines, indented.
      io.print(QStringLiteral("%1\t%2\t%3%4\n")
                   .arg(TimeCell(n.time), Cell(n.installer), Cell(n.machine),
                        n.conflictOf.isEmpty() ? QString() : QStringLiteral("\tconflict ") + Cell(n.path)));
      for (const QString& line : n.text.split(QLatin1Char('\n'))) io.print(QStringLiteral("  ") + PrintableText(line) + QLatin1Char('\n'));
    }
  }
  for (const QString& s : skipped) io.say(s);
  return kExitDone;
}

int PrintBookLog(const QString& root, const QString& imei, const VisitIo& io) {
  if (!CheckImei(imei, io)) return kExitUsage;
  QList<HistoryEvent> events;
  QStringList skipped;
  for (const QString& r : {root, LocalBookRoot()}) {
    if (r != root && QFileInfo(r) == QFileInfo(root)) continue;
    const PanelHistoryRead read = PanelHistory(r, imei);
    events += read.events;
    skipped += read.skipped;
  }
  std::stable_sort(events.begin(), events.end(), [](const HistoryEvent& a, const HistoryEvent& b) {
    if (a.time.isValid() != b.time.isValid()) return a.time.isValid();
    return a.time > b.time;
  });
  for (const HistoryEvent& e : events)
    io.print(QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                 .arg(TimeCell(e.time), HistoryKindWord(e.kind), Cell(e.installer), Cell(e.machine), Cell(e.what)));
  for (const QString& s : skipped) io.say(s);
  return kExitDone;
}
