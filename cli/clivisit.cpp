#include "clivisit.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <memory>
#include <optional>
#include <vector>

#include "cliargs.h"
#include "clidiff.h"
#include "panel/cfglayout.h"
#include "panel/knownpanel.h"
#include "panel/panelbook.h"
#include "panel/writejournal.h"
#include "panelbackup.h"
#include "panelclient.h"

namespace {

QString Hex(uint32_t v) { return QStringLiteral("0x%1").arg(v, 0, 16); }

// The IMEI and the panel's folder in the book.
int Identify(PanelClient& client, const QString& root, const VisitIo& io, QString* imei, QString* folder) {
  QString firmware;
  const int rc = client.Identify(imei, &firmware);
  if (rc != kExitDone) {
    io.say(QStringLiteral("the panel is not known by its IMEI: nothing was saved or written"));
    return rc;
  }
  *folder = PanelFolder(root, *imei);
  // A book that cannot be written costs no transfer.
  if (!QDir().mkpath(*folder)) {
    io.say(QStringLiteral("cannot create the panel's folder %1: nothing was saved or written").arg(*folder));
    return kExitUsage;
  }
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
    io.say(QStringLiteral("cannot save into the book (%1): %2").arg(root, reason));
    return kExitUsage;
  }
  return kExitDone;
}

// A panel known to hold the seven blocks of `image`.
void KnowImage(KnownPanel& known, const QByteArray& image) {
  for (const CfgSlice& s : kCfgSlices)
    known.Record(s.panelAddress,
                 {reinterpret_cast<const uint8_t*>(image.constData()) + s.fileOffset, size_t(s.size)});
}

bool BeginEntry(JournalWriter& journal, const QString& folder, JournalKind kind, const QString& source,
                const std::vector<JournalChunk>& chunks, const VisitIo& io) {
  QString reason;
  if (journal.Begin(folder, kind, source, chunks, QDateTime::currentDateTime(), &reason)) return true;
  io.say(QStringLiteral("cannot write the journal entry in %1: %2").arg(JournalFolder(folder), reason));
  io.say(QStringLiteral("without it there is no way back: nothing was written"));
  return false;
}

// Marks chunk `place` accepted; a record that cannot be kept is said once.
std::function<void(int)> Recorder(JournalWriter& journal, const VisitIo& io) {
  auto told = std::make_shared<bool>(false);
  return [&journal, io, told](int place) {
    QString reason;
    if (journal.Accepted(place, &reason) || *told) return;
    *told = true;
    io.say(QStringLiteral("the journal %1 cannot be added to (%2): it may leave out chunks the panel took")
               .arg(journal.path(), reason));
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
      case PanelClient::ChunkResult::kWrongLength:
      case PanelClient::ChunkResult::kNoAnswer:
        io.say(QStringLiteral("no answer to the write of %1 bytes at %2, sent %3 times")
                   .arg(c.sent.size())
                   .arg(Hex(c.address))
                   .arg(PanelClient::kResends + 1));
        return kExitNoAnswer;
    }
  }
  if (refused == 0) return kExitDone;
  io.say(QStringLiteral("the panel refused the password for %1 of %2 writes").arg(refused).arg(places.size()));
  return kExitWrongPassword;
}

QString EntryName(const JournalEntry& e) {
  return QStringLiteral("%1 (%2, started %3)")
      .arg(QFileInfo(e.path).fileName(), e.source, e.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

}  // namespace

int BackupToBook(PanelClient& client, const QString& root, const VisitIo& io,
                 const std::function<int(const QByteArray&)>& commitFile) {
  QString imei, folder;
  int rc = Identify(client, root, io, &imei, &folder);
  if (rc != kExitDone) return rc;
  QByteArray image;
  QString path;
  rc = ReadIntoBook(client, root, imei, io, &image, &path);
  // The named file gets the bytes read even when the book did not take them.
  if (!image.isEmpty() && commitFile) {
    const int fileRc = commitFile(image);
    if (rc == kExitDone) rc = fileRc;
  }
  if (!path.isEmpty()) io.print(path + QLatin1Char('\n'));
  return rc;
}

int JournalledRestore(PanelClient& client, const QString& root, const QString& file, const QByteArray& image,
                      const CfgChunkPlan& plan, const QByteArray& oldImage, bool noBackup, const VisitIo& io,
                      int* written) {
  *written = -1;
  QString imei, folder;
  int rc = Identify(client, root, io, &imei, &folder);
  if (rc != kExitDone) return rc;

  KnownPanel known;
  if (noBackup) {
    io.print(oldImage.isEmpty()
                 ? QStringLiteral("no copy of the panel was read (--no-backup): the journal does not know "
                                  "what the panel held\n")
                 : QStringLiteral("no copy of the panel was read (--no-backup): the journal takes the panel "
                                  "to hold the old file\n"));
    if (!oldImage.isEmpty()) KnowImage(known, AsWritten(oldImage));
  } else {
    QByteArray copy;
    QString path;
    rc = ReadIntoBook(client, root, imei, io, &copy, &path);
    if (rc != kExitDone) {
      io.say(QStringLiteral("no copy of the panel could be kept: nothing was written"));
      return rc;
    }
    io.print(QStringLiteral("copy of the panel: %1\n").arg(path));
    KnowImage(known, copy);
  }

  std::vector<ChunkBytes> sends;
  for (int b = 0; b < kCfgSliceCount; ++b)
    for (const CfgChunk& c : plan[size_t(b)])
      sends.emplace_back(c.address, image.mid(kCfgSlices[b].fileOffset + qsizetype(c.sliceOffset), c.length));
  JournalWriter journal;
  if (!BeginEntry(journal, folder, JournalKind::kWrite, QFileInfo(file).absoluteFilePath(),
                  JournalChunks(sends, &known), io))
    return kExitUsage;

  PanelBackup backup(client, io.say);
  backup.onProgress = io.progress;
  backup.onAccepted = Recorder(journal, io);
  rc = backup.Restore(image, plan);
  *written = backup.chunksWritten();
  const int all = ChunkCount(plan);
  if (rc != kExitDone && backup.chunksWritten() < all)
    io.say(QStringLiteral("%1 of %2 chunks were written; \"brenta-cli restore --resume %3\" writes the rest")
               .arg(backup.chunksWritten())
               .arg(all)
               .arg(file));
  return rc;
}

int ResumeRestore(PanelClient& client, const QString& root, const QString& file, const QByteArray& image,
                  const VisitIo& io) {
  QString imei, folder;
  int rc = Identify(client, root, io, &imei, &folder);
  if (rc != kExitDone) return rc;
  std::optional<JournalEntry> entry = LastJournalEntry(folder);
  if (!entry) {
    io.say(QStringLiteral("nothing to resume: the journal of panel %1 holds no write").arg(imei));
    return kExitUsage;
  }
  if (entry->kind != JournalKind::kWrite || !EntryWrites(*entry, image)) {
    io.say(QStringLiteral("the last write to panel %1 was not a write of %2: %3; nothing was written")
               .arg(imei, file, EntryName(*entry)));
    return kExitUsage;
  }
  const std::vector<int> rest = ResumeChunks(*entry);
  if (rest.empty()) {
    io.say(QStringLiteral("nothing to resume: the panel accepted every chunk of the last write of %1").arg(file));
    return kExitUsage;
  }
  JournalWriter journal;
  QString reason;
  if (!journal.Continue(*entry, &reason)) {
    io.say(QStringLiteral("cannot add to the journal entry %1: %2; nothing was written").arg(entry->path, reason));
    return kExitUsage;
  }
  int written = 0;
  rc = WriteChunks(client, journal, entry->chunks, rest, io, &written);
  io.print(QStringLiteral("%1 of %2 remaining chunks written\n").arg(written).arg(rest.size()));
  return rc;
}

int UndoLastWrite(PanelClient& client, const QString& root, const VisitIo& io) {
  QString imei, folder;
  int rc = Identify(client, root, io, &imei, &folder);
  if (rc != kExitDone) return rc;
  const std::optional<JournalEntry> entry = LastJournalEntry(folder);
  if (!entry) {
    io.say(QStringLiteral("nothing to undo: the journal of panel %1 holds no write").arg(imei));
    return kExitUsage;
  }
  const UndoPlan plan = PlanUndo(*entry);

  // First what the panel holds now, all of it, before anything is written.
  std::vector<QByteArray> now;
  for (const JournalChunk& c : plan.check) {
    QByteArray bytes;
    rc = client.Read(c.address, uint32_t(c.sent.size()), &bytes);
    if (rc != kExitDone) {
      io.say(QStringLiteral("nothing was written"));
      return rc;
    }
    now.push_back(bytes);
  }
  for (const JournalChunk& c : plan.unknown)
    io.print(QStringLiteral("left alone, what it held before is unknown: %1\n")
                 .arg(ChunkName(c.address, int(c.sent.size()))));

  const UndoDecision decision = DecideUndo(plan, now);
  if (!decision.changed.empty()) {
    io.say(QStringLiteral("the panel changed since the last write %1; nothing was written. It differs in:")
               .arg(EntryName(*entry)));
    for (const QString& label : ChangedFieldLabels(decision)) io.print(label + QLatin1Char('\n'));
    return kExitUsage;
  }
  if (decision.writeBack.empty()) {
    io.print(QStringLiteral("nothing to write back: the panel holds what it held before %1\n").arg(EntryName(*entry)));
    return kExitDone;
  }
  JournalWriter journal;
  if (!BeginEntry(journal, folder, JournalKind::kUndo, QStringLiteral("undo of %1").arg(QFileInfo(entry->path).fileName()),
                  decision.writeBack, io))
    return kExitUsage;
  std::vector<int> all(decision.writeBack.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  int written = 0;
  rc = WriteChunks(client, journal, decision.writeBack, all, io, &written);
  io.print(QStringLiteral("%1 of %2 chunks written back\n").arg(written).arg(all.size()));
  return rc;
}

int ListBook(const QString& root, const VisitIo& io) {
  for (const BookPanel& p : BookPanels(root)) {
    QString name = p.name;
    name.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const QString visit =
        p.lastVisit.isValid() ? p.lastVisit.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-");
    io.print(QStringLiteral("%1\t%2\t%3\t%4\n").arg(p.imei, name.isEmpty() ? QStringLiteral("-") : name, visit).arg(p.configCount));
  }
  return kExitDone;
}

int BookDiff(const QString& root, const QString& imei, bool showCodes, const VisitIo& io) {
  if (!IsImei(imei)) {
    io.say(QStringLiteral("\"%1\" is not an IMEI (14 to 17 digits)").arg(imei));
    return kDiffTrouble;
  }
  const QList<BookConfig> configs = BookConfigs(root, imei);
  if (configs.size() < 2) {
    io.say(configs.isEmpty() ? QStringLiteral("the book (%1) holds no configuration of panel %2").arg(root, imei)
                             : QStringLiteral("the book holds only one configuration of panel %1").arg(imei));
    return kDiffTrouble;
  }
  QString report;
  const int rc = RunDiff(configs[configs.size() - 2].path, configs.last().path, showCodes, &report, io.say);
  io.print(report);
  return rc;
}
