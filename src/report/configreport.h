// The printed report of a whole settings file: a title page (file name,
// date, the sections) and, one page on, a section per page of the window
// (basic settings, wired and wireless inputs, outputs, phone numbers,
// subsystems, keypad users) with tables of the named fields, labelled from
// the field tables (panel/fields.h, panel/fieldtext.h). Keypad codes are
// masked. Rows whose every value is that of a blank panel are left out.
// The pages are a Paper (report/paper.h).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "report/paper.h"

class QPagedPaintDevice;

// The report of `cfgImage` as a paper.
Paper ConfigReportPaper(const QByteArray& cfgImage, const QString& fileName, const QDateTime& when);

// The sections of the report of `cfgImage`, a whole settings file.
QList<ReportSection> ReportSections(const QByteArray& cfgImage);

// Paints the title page and the sections on `device`, from its first page
// on. Returns the number of pages.
int PaintConfigReport(QPagedPaintDevice* device, const QByteArray& cfgImage, const QString& fileName,
                      const QDateTime& when);

// The report as an A4 PDF document.
QByteArray ConfigReportPdf(const QByteArray& cfgImage, const QString& fileName, const QDateTime& when,
                           int* pages = nullptr);
