// The record of a visit ("záznam o návštěvě"): the paper an installer leaves
// with the customer and keeps for the service log. It is made from the
// panel book alone (panel/panelbook.h, panel/writejournal.h), so the window
// and brenta-cli print the same paper from the same book:
// - the panel: its name from the notes, IMEI, firmware (panel/bookfirmware.h),
//   and the date and time of the first and the last contact of the visit;
// - what had changed on the panel since the previous visit: the difference
//   list (panel/cfgdiff.h) between the book's last configuration before the
//   visit, with the writes journalled after it and before the visit, and
//   the first read of the visit; or "beze změny";
// - every write of the visit from the journal: its time, its source, the
//   fields it changed with their values before and after (keypad codes
//   masked), and whether a later undo of the visit took it back;
// - lines for the installer's and the customer's signature.
//
// A visit begins with a whole read of the panel (a configuration in the
// book). By default it is the day of the panel's newest read, from the first
// read of that day to the last read or write of that day. A person may
// instead pick the read it begins with (it then ends with that read's day),
// or a date from which on everything counts (`brenta-cli book visit
// --since`). When the newest day the panel was written on has no read (the
// pages' own reads are not kept in the book), the visit is that day from its
// first write, and the record says what changed on the panel cannot be told.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "panel/panelbook.h"
#include "panel/writejournal.h"
#include "report/paper.h"

// Neither set: the newest visit.
struct VisitPick {
  QDate since;        // valid: from the first read (else write) on this day or later, to the newest contact
  QString firstRead;  // not empty: the book configuration (path) the visit begins with
};

struct Visit {
  QString imei;
  std::optional<BookConfig> firstRead;  // none: the panel was written but not read whole
  std::optional<BookConfig> previous;   // the book's last configuration before the visit
  QList<JournalEntry> journal;          // the panel's journal, oldest first
  QList<qsizetype> between;             // places in it of the writes after `previous`, before the visit
  QList<qsizetype> writes;              // places of the writes of the visit
  QDateTime first, last;                // first and last contact
};

// The visit of panel `imei` in the book at `root` as `pick` says; none with
// the reason in *problem (an IMEI that is not one, neither a read of the
// panel nor a write to it in the book, none since the date, a picked file
// that is not one of the panel's configurations).
std::optional<Visit> FindVisit(const QString& root, const QString& imei, const VisitPick& pick,
                               QString* problem, const QDateTime& now = QDateTime::currentDateTime());

struct VisitRecord {
  Paper paper;
  QString documentTitle;
  QString panelName;  // from the notes; may be empty
  QDate date;         // of the first contact
};

// The record of `visit`, its configurations read from the book; none with
// the reason when one of them cannot be read.
std::optional<VisitRecord> MakeVisitRecord(const QString& root, const Visit& visit, QString* problem);
// FindVisit, then MakeVisitRecord.
std::optional<VisitRecord> MakeVisitRecord(const QString& root, const QString& imei, const VisitPick& pick,
                                           QString* problem);

// The record as an A4 PDF document; the same bytes for the same book, but
// for the creation time the PDF writer puts in.
QByteArray VisitRecordPdf(const VisitRecord& record, int* pages = nullptr);
