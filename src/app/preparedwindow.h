// The window "připravené změny": the prepared changes of one panel in the
// panel book (panel/preparedchange.h) and what each holds, with
//   "připrav změny"            the pages, opened from the panel's book
//                              configuration and edited, saved as a new
//                              prepared change of that panel;
//   "použij připravené změny"  the chosen change merged with the panel as the
//                              whole read of this visit found it
//                              (panel/fieldmerge.h) and shown in the pages;
//                              the fields changed on both sides are listed
//                              first, and nothing reaches the pages until a
//                              side is chosen for each of them;
//   "použij šablonu"           the template window (app/templatewindow.h).
// Keypad codes read "••••" in both lists unless "zobraz kódy" is ticked,
// and are masked again when the window is closed. Nothing goes to the
// panel from here: "ulož změny" writes the merged pages,
// and once it wrote them all the change is marked applied in the book.
//
// The panel is the one the pages were last filled from out of the book (a
// configuration opened in "kniha ústředen", or a whole read).
#pragma once

#include <QDialog>
#include <QList>

#include "panel/fieldmerge.h"
#include "panel/preparedchange.h"

class CBrentaDlg;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

class PreparedWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PreparedWindow(CBrentaDlg& dlg);

  // Reads the panel's prepared changes again; the waiting one is chosen.
  void Refresh();
  // The panel the window is about; empty when none.
  QString imei() const;

 private:
  void ShowChosen();
  void Prepare();
  void Apply();
  // Shows the merge in the pages, each conflict set as the table says.
  void TakeMerge();
  void ShowConflicts();
  void hideEvent(QHideEvent* event) override;

  CBrentaDlg& dlg_;
  QString root_;
  QList<PreparedChange> changes_;
  // The change being applied, while its conflicts wait for sides.
  std::optional<PreparedChange> applying_;
  QByteArray applyingBase_;
  QByteArray applyingResult_;
  QByteArray applyingPanel_;
  FieldMerge merge_;

  QLabel* panel_ = nullptr;
  QListWidget* list_ = nullptr;
  QListWidget* holds_ = nullptr;
  QPushButton* prepare_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* template_ = nullptr;
  QPushButton* close_ = nullptr;
  QLabel* conflictsLabel_ = nullptr;
  QTableWidget* conflicts_ = nullptr;
  QPushButton* takeChosen_ = nullptr;
  QCheckBox* showCodes_ = nullptr;  // keypad codes in the clear in both lists
};

// Button "připravené změny": opens the window (or raises the one open).
void ShowPreparedChanges(CBrentaDlg& dlg);

// After a whole read of panel `imei`: " – čeká připravená změna z … (…): N
// polí", or "" when none waits.
QString WaitingChangeNote(const QString& imei);

// After "ulož změny" wrote every chunk: the change the pages showed merged
// is marked applied (who, when); what the status line adds, "" when no
// change was applied.
QString MarkAppliedChangeWritten(CBrentaDlg& dlg);
