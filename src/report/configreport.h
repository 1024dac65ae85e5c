// The printed report of a whole settings file: a title page that names the
// panel (its name and notes from the panel book, IMEI, firmware), where the
// settings came from and when the report was printed, and, one page on, a
// section per page of the window (basic settings, wired and wireless inputs,
// outputs, phone numbers, subsystems, keypad users) with tables of the named
// fields, labelled from the field tables (panel/fields.h, panel/fieldtext.h).
// Keypad codes are masked.
//
// By default the tables hold the rows in use: a row is listed when it
// differs from the factory state (panel/factorystate.h, in either language)
// and is not blank (every value that of a panel of zeros), or when a listed
// row refers to it: the subsystem of an input, a keypad user or a number's
// activation, and a listed number's rows of zone masks (and the number of
// masks in use). Each table says how many rows it leaves out ("dalších 256
// vstupů má tovární nastavení"). ReportRows::kAll lists every row.
// The pages are a Paper (report/paper.h).
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "report/paper.h"

class QPagedPaintDevice;

enum class ReportRows { kInUse, kAll };

// What the title page says besides the settings themselves; empty facts
// are left out, an unknown IMEI or firmware reads "neznámé".
struct ReportFacts {
  QString panelName;  // from the book's notes
  QString notes;
  QString imei;
  QString firmware;
  QString file;       // the settings file's name, when they came from one
  QDateTime readAt;   // when read from the panel, when they came from it
  QDate printed;
};

// The facts of the settings file `path` (its name; the time and date
// aside). A file in a panel's folder of the panel book (a folder named by an
// IMEI) names that panel: its IMEI, and its name and notes from the book's
// notes file there; a configuration the book named by its time is the
// panel's whole read at that time.
ReportFacts FileReportFacts(const QString& path);

// The report of `cfgImage` as a paper.
Paper ConfigReportPaper(const QByteArray& cfgImage, const ReportFacts& facts, ReportRows rows = ReportRows::kInUse);

// The sections of the report of `cfgImage`, a whole settings file.
QList<ReportSection> ReportSections(const QByteArray& cfgImage, ReportRows rows = ReportRows::kInUse);

// Paints the title page and the sections on `device`, from its first page
// on. Returns the number of pages.
int PaintConfigReport(QPagedPaintDevice* device, const QByteArray& cfgImage, const ReportFacts& facts,
                      ReportRows rows = ReportRows::kInUse);

// The report as an A4 PDF document: the window's "tisk" into a file and
// brenta-cli report write these bytes (the PDF's creation time aside).
QByteArray ConfigReportPdf(const QByteArray& cfgImage, const ReportFacts& facts, ReportRows rows = ReportRows::kInUse,
                           int* pages = nullptr);
