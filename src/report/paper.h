// A printed paper: a title page (a title, facts as label over value, a
// list of contents, closing remarks) and, one page on each, sections of
// tables. The configuration report and the record of a visit are papers.
// Cells wrap (headers only between words); a row never splits across
// pages. A table too long for the page goes on on the next one with its
// header again. A table too wide for the page is cut into groups of columns,
// each repeating the row column, and laid out a page's rows at a time: the
// rows on a page show in every group on that page, one group under the other,
// so a row's columns never lie pages apart. Lines to sign on close the
// paper.
//
// Painting needs a QGuiApplication (fonts); no widgets. A PDF writer or a
// printer (both QPagedPaintDevice) takes the same pages.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

struct ReportTable {
  QString title;  // may be empty
  QStringList header;
  QList<QStringList> rows;  // each as long as the header; column 0 names the row
  QStringList notes;        // lines under the table (the rows it leaves out)
};

struct ReportSection {
  QString title;
  QList<ReportTable> tables;
  QStringList lines = {};  // paragraphs under the title, before the tables
  bool newPage = true;     // false: follows what goes before on its page
};

struct PaperFact {
  QString label;
  QString value;
};

struct Paper {
  QString title;
  QList<PaperFact> facts;
  QString contentsLabel;  // heads `contents` when there are any
  QStringList contents;
  QStringList remarks;    // lines at the foot of the title page
  QList<ReportSection> sections;
  QStringList signatures;  // after the last section: a line to sign on over each
  double titleTop = 0.25;  // where the title stands: a share of the page's height from its top
};

// Paints `paper` on `device`, from its first page on. Returns the number of pages.
int PaintPaper(QPagedPaintDevice* device, const Paper& paper);

// `paper` as an A4 PDF document titled `documentTitle`.
QByteArray PaperPdf(const Paper& paper, const QString& documentTitle, int* pages = nullptr);
