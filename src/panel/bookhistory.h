// A panel's history from the panel book: the whole reads (visits), the
// writes and their undos, the notes and the names given, each with who and
// on which computer, the newest first; and what the book holds that is not
// part of it (a file half synced, a conflict copy), named. The book window
// and `brenta-cli book log` show the same.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

enum class HistoryKind { kVisit, kWrite, kUndo, kNote, kName, kConflict };

struct HistoryEvent {
  QDateTime time;  // invalid: not known (the notes file of an earlier brenta)
  HistoryKind kind = HistoryKind::kVisit;
  QString installer;  // empty when not known
  QString machine;
  QString what;  // a configuration's file, what was written (and how much of it), a note's text
  QString path;  // the file it comes from
};

struct PanelHistoryRead {
  QList<HistoryEvent> events;  // the newest first; those of unknown time last
  QStringList skipped;         // files passed over, with the reason
};
PanelHistoryRead PanelHistory(const QString& root, const QString& imei);

// The word for a kind a script reads in `book log`: visit, write, undo,
// note, name, conflict.
QString HistoryKindWord(HistoryKind kind);
