// What the listing of the panel book learnt of each panel (its name, last
// visit, number of configurations), kept between runs so that a book of
// thousands of panels lists in a moment. It is this computer's own file,
// outside the book (the user's cache folder, one file per book), so no other
// computer reads or writes it, and the book stays right without it: a panel
// is taken from it only while its folder, its names' folder and an earlier
// brenta's notes file carry the times of change they had when it was
// written; anything else is read from the book again. A panel with a file
// still arriving (a configuration of the wrong size, a name entry not
// whole) or a configuration dated in the future is never kept.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

struct IndexedPanel {
  QString stamp;  // the times of change it was read at
  QString name;
  QDateTime lastVisit;
  int configCount = 0;
  bool notesKnown = false;
  QString notes;  // the notes' texts, one after the other, for a search
};

// The index of the book at `root`: BRENTA_INDEX when set (a folder), else
// "brenta/book-index" in the user's cache folder, one file per book.
QString BookIndexPath(const QString& root);
QHash<QString, IndexedPanel> ReadBookIndex(const QString& root);
// Written whole (a failure leaves the earlier one; the listing does not
// depend on it).
void WriteBookIndex(const QString& root, const QHash<QString, IndexedPanel>& panels);
// The times of change of panel `imei`'s folder, names, notes and notes file; empty
// when the folder cannot be asked (nothing is kept for it then).
QString PanelStamp(const QString& root, const QString& imei);
