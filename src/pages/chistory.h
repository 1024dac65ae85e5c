// History page: reads the panel's history as it streams in, clears it, and
// saves or loads it as *.hst files.
#pragma once

#include "pages/page.h"

class QPlainTextEdit;

class Chistory : public CPage {
  Q_OBJECT
 public:
  explicit Chistory(PageHost& host);
  ~Chistory() override;

  // A history record frame's payload arrived.
  static void AppendHistoryRecord(const QByteArray& payload);
  // The history text, kept for the whole program (before and after the page exists).
  static QString& HistoryText();

  // The folder the *.hst file dialogs open in (pages/filefolders.h).
  QString HistoryFolder() const;

 protected:
  void OnCreate() override;

 private:
  QPlainTextEdit* View() const;
  void ShowHistory();
  void ScrollToNewest();
  void ReadHistory();
  void ClearHistory();
  void SaveHistory();
  void LoadHistory();
};
