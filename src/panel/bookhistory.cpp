/*
 * Builds one timeline of a panel from three sources: saved configurations, journal entries, and
 * notes with names. Each is turned into HistoryEvents and appended in that order, while the files
 * passed over gather in one shared skipped list; a final sort puts the newest first.
 */
#include "panel/bookhistory.h"

#include <QFileInfo>
#include <algorithm>

#include "panel/bookentry.h"
#include "panel/booknotes.h"
#include "panel/panelbook.h"
#include "panel/writejournal.h"

// Scripts read these words, so they must stay as they are even if the enumerators are renamed.
QString HistoryKindWord(HistoryKind kind) {
  switch (kind) {
    case HistoryKind::kVisit: return QStringLiteral("visit");
    case HistoryKind::kWrite: return QStringLiteral("write");
    case HistoryKind::kUndo: return QStringLiteral("undo");
    case HistoryKind::kNote: return QStringLiteral("note");
    case HistoryKind::kName: return QStringLiteral("name");
    case HistoryKind::kConflict: return QStringLiteral("conflict");
  }
  return {};
}

PanelHistoryRead PanelHistory(const QString& root, const QString& imei) {
  PanelHistoryRead read;
  for (const BookConfig& c : BookConfigs(root, imei, QDateTime::currentDateTime(), &read.skipped)) {
    const ConfigSaver saver = ConfigSaverOf(c.path);
    // What the file's saver record says comes first; the time and machine of the book's listing
    // fill in where it is silent.
    HistoryEvent e{saver.saved.isValid() ? saver.saved : c.time, c.conflictOf.isEmpty() ? HistoryKind::kVisit : HistoryKind::kConflict, saver.installer,
                   saver.machine.isEmpty() ? c.machine : saver.machine, QFileInfo(c.path).fileName(), c.path};
    if (!c.conflictOf.isEmpty()) e.what += QStringLiteral(" → ") + c.conflictOf;
    read.events.append(e);
  }
  for (const JournalEntry& j : JournalEntries(PanelFolder(root, imei), &read.skipped)) {
    // Reads as accepted chunks out of the chunks in the entry: 3 of 4 gives "(3/4)" after the
    // source.
    const QString what = QStringLiteral("%1 (%2/%3)").arg(j.source).arg(j.acceptedCount()).arg(j.chunks.size());
    // The time in the name, to the millisecond, where it has one.
    const std::optional<EntryName> name = ParseEntryName(QFileInfo(j.path).fileName());
    read.events.append({name ? name->time : j.started, j.kind == JournalKind::kUndo ? HistoryKind::kUndo : HistoryKind::kWrite,
                        j.installer, j.machine, what, j.path});
  }
  // Two passes, first the notes, then the names given to the panel.
  for (const bool names : {false, true})
    for (const BookNote& n : PanelNoteEntries(root, imei, names, &read.skipped)) {
      HistoryKind kind = names ? HistoryKind::kName : HistoryKind::kNote;
      QString what = n.text;
      if (!n.conflictOf.isEmpty()) {
        kind = HistoryKind::kConflict;
        what = QFileInfo(n.path).fileName() + QStringLiteral(": ") + n.text;
      }
      read.events.append({n.time, kind, n.installer, n.machine, what, n.path});
    }
  // Stable, so events of the same time keep the order in which they were appended.
  std::stable_sort(read.events.begin(), read.events.end(), [](const HistoryEvent& a, const HistoryEvent& b) {
    // When just one time is known, that event goes first, which gathers the unknown ones at the
    // end.
    if (a.time.isValid() != b.time.isValid()) return a.time.isValid();
    return a.time > b.time;
  });
  return read;
}
