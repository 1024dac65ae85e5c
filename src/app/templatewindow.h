// The window "použij šablonu": a template (a settings file from the panel
// book's templates folder, or any other one) and the parts of it to take
// into the pages: whole pages, and for the phone numbers, the subsystems
// and the outputs the rows ("1-8", "0-3", "1-4,7"; empty: all of them), as
// panel/templateparts.h takes them. The pages show the result; nothing goes
// to the panel until a write.
#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "panel/fields.h"
#include "panel/templateparts.h"

class CBrentaDlg;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TemplateWindow : public QDialog {
  Q_OBJECT
 public:
  explicit TemplateWindow(CBrentaDlg& dlg);

  // Lists the book's templates again; the chosen one stays chosen.
  void Refresh();

 private:
  void ChooseOther();
  void Apply();
  // The parts ticked, as text (numbers:1-8,subsystems).
  QString PartsText() const;

  CBrentaDlg& dlg_;
  QString root_;
  QComboBox* templates_ = nullptr;
  QPushButton* other_ = nullptr;
  std::array<QCheckBox*, kFieldBlockCount> parts_{};
  std::array<QLineEdit*, kFieldBlockCount> rows_{};  // nullptr: the page is taken whole
  QPushButton* apply_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Button "použij šablonu": opens the window (or raises the one open).
void ShowTemplates(CBrentaDlg& dlg);
