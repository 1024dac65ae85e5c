// History page: reads the panel's history as it streams in, clears it (after
// a question that offers to read and save it first), and saves or loads it
// as *.hst files. Until the history came from the panel or a file the page
// says "nenačteno".
#pragma once

#include <QTimer>

#include "pages/page.h"

class QPlainTextEdit;

class Chistory : public CPage {
  Q_OBJECT
 public:
  explicit Chistory(PageHost& host);
  ~Chistory() override;

  // A history record frame's payload arrived. While the page exists the
  // records that come within a short while join the history and its view
  // together, in one go (one repaint instead of one a record).
  static void AppendHistoryRecord(const QByteArray& payload);
  // The history text, kept for the whole program (before and after the page exists).
  static QString& HistoryText();

  // The folder the *.hst file dialogs open in (pages/filefolders.h).
  QString HistoryFolder() const;

 protected:
  void OnCreate() override;

 private:
  QPlainTextEdit* View() const;
  // The records waiting for the next batch join the history and the view.
  void AppendPending();
  // The waiting records are dropped: the history is replaced.
  void DropPending();
  void ShowHistory();
  void ScrollToNewest();
  // Where the history text came from, as the page's mark tells it.
  enum class Source {
    kNotRead,   // neither the panel nor a file: "nenačteno"
    kAwaiting,  // read from the panel, no record yet: "žádný záznam nepřišel"
    kKnown,     // records from the read, a cleared panel, or a file: no mark
  };
  void SetSource(Source source);
  // False when the panel refused the read.
  bool ReadHistory();
  void ClearHistory();
  // The read, then the records until the panel has sent its last, then
  // the save; false when any of them fails or the save is cancelled.
  bool ReadAndSaveHistory(QString* savedTo);
  // False when cancelled or not written; `savedTo` gets the file's name.
  bool SaveHistory(QString* savedTo = nullptr);
  void LoadHistory();

  Source source_ = Source::kNotRead;
  QString pending_;
  QTimer batch_;
};
