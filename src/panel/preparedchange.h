// Prepared changes in the panel book: work made at the office for a panel's
// next visit. A change is the configuration it was made from (its base) and
// its result; applying it merges it with the panel as read at the visit
// (panel/fieldmerge.h). It lives in the panel's folder:
//
//   <root>/<IMEI>/prepared/2026-12-19_223512_office-pc.base.cfg   the base
//   <root>/<IMEI>/prepared/2026-12-19_223512_office-pc.cfg        the result
//   <root>/<IMEI>/prepared/2026-12-19_223512_office-pc.done       applied: who, when
//
// The name is the local time to the second and the computer that saved it
// (whoami.h), with "_2", "_3" ... when that computer saved another change
// of the panel in the same second: no other computer can choose it, so a
// book shared between computers never has two writers of one file. Each
// file is created once, exclusively, and never rewritten: the base first,
// the result last, each whole before it gets its name (a change without
// both whole files is not listed). That a change was applied is a new file
// beside it, never an edit. Like the book's configurations, the files hold
// the keypad codes and are readable by their owner only.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct PreparedChange {
  QString stem;        // "…/prepared/2026-12-19_223512_office-pc"
  QDateTime time;      // from the name
  QString machine;     // the computer that prepared it
  bool done = false;   // applied
  QString doneBy;      // who applied it, when done
  QDateTime doneAt;

  QString basePath() const { return stem + QStringLiteral(".base.cfg"); }
  QString resultPath() const { return stem + QStringLiteral(".cfg"); }
  QString donePath() const { return stem + QStringLiteral(".done"); }
};

// <root>/<IMEI>/prepared; empty when `imei` is not an IMEI.
QString PreparedFolder(const QString& root, const QString& imei);

// Saves a change of panel `imei` (both images a settings file's size) named
// by `now` and `machine`. On success *change is the new change; on failure
// false with the reason in *error and no file left behind.
bool SavePrepared(const QString& root, const QString& imei, const QByteArray& base, const QByteArray& result,
                  const QDateTime& now, const QString& machine, PreparedChange* change, QString* error);

// The changes of panel `imei` with both files whole, oldest first.
QList<PreparedChange> PreparedChanges(const QString& root, const QString& imei);

// The oldest change not yet applied.
std::optional<PreparedChange> WaitingChange(const QString& root, const QString& imei);

// The base and the result of `change`; false with the reason in *error.
bool ReadPrepared(const PreparedChange& change, QByteArray* base, QByteArray* result, QString* error);

// Records that `who` applied `change` at `when`. False with the reason in
// *error, also when it is recorded already.
bool MarkApplied(const PreparedChange& change, const QString& who, const QDateTime& when, QString* error);
