// The window "kniha ústředen": the panels of the panel book (name, IMEI, last
// visit, number of saved configurations), to search by name, IMEI or notes,
// and for the chosen panel its configurations by date, to open into the
// pages or to compare with them, its name to change and a note to add, its
// history (visits, writes, undos, notes, who and when, the newest first),
// its folder to open in the file manager, and the record of its visit to
// save (the visit beginning with the chosen configuration, or its newest). What waits in the local book
// (panel/booklocal.h) is named, and moved into the book when it can be
// reached. Everything it shows is read from the book's folders when it is
// shown or refreshed (panel/panelbook.h, through this computer's index of
// the book).
#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

class CBrentaDlg;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

class BookWindow : public QDialog {
  Q_OBJECT
 public:
  explicit BookWindow(CBrentaDlg& dlg);

  // Reads the book again; the chosen panel stays chosen.
  void Refresh();
  // Chooses the panel `imei` (nothing when it is not in the book).
  void ChoosePanel(const QString& imei);
  QString chosenImei() const;
  // The path of the configuration chosen in the list, "" when none.
  QString chosenConfig() const;
  // Shows only the panels whose name, IMEI or notes hold `text` (any case).
  void Search(const QString& text);

 private:
  void ShowPanel();
  void SaveNotes();
  void MoveWaitingFiles();
  void ShowWaiting();
  void OpenConfig();
  void CompareConfig();
  void OpenFolder();
  void SaveVisit();

  CBrentaDlg& dlg_;
  QString root_;
  QLabel* empty_ = nullptr;
  QTableWidget* panels_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QPushButton* saveNotes_ = nullptr;
  QListWidget* configs_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* compare_ = nullptr;
  QPushButton* folder_ = nullptr;
  QPushButton* visit_ = nullptr;
  QPushButton* close_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLineEdit* installer_ = nullptr;
  QTreeWidget* history_ = nullptr;
  QLabel* waiting_ = nullptr;
  QPushButton* move_ = nullptr;
  // The notes of every panel, lower case, for the search.
  QHash<QString, QString> notesText_;
};

// Button "kniha ústředen": opens the window (or raises the one open), with
// the panel on the port chosen when the book holds it.
void ShowPanelBook(CBrentaDlg& dlg);
