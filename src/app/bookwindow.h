// The window "kniha ústředen": the panels of the panel book (name, IMEI, last
// visit, number of saved configurations), and for the chosen panel its
// configurations by date, to open into the pages or to compare with them,
// its name and notes to edit, its folder to open in the file manager, and
// the record of its visit to save (the visit beginning with the chosen
// configuration, or its newest visit).
// Everything it shows is read from the book's folders when it is shown or
// refreshed (panel/panelbook.h); nothing is cached.
#pragma once

#include <QDialog>
#include <QString>

class CBrentaDlg;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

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

 private:
  void ShowPanel();
  void SaveNotes();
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
};

// Button "kniha ústředen": opens the window (or raises the one open), with
// the panel on the port chosen when the book holds it.
void ShowPanelBook(CBrentaDlg& dlg);
