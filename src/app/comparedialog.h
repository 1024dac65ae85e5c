// The comparison window: the differences between the configuration the
// pages show and another one (a settings file, or what was last read from
// the panel), one line per field "page › unit › row › field: shown → other"
// in the order of panel/cfgdiff.h, with a count line above. Keypad codes
// read "••••" unless "zobraz kódy" is ticked; "kopíruj" puts the whole list
// on the clipboard.
#pragma once

#include <QByteArray>
#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

class CompareDialog : public QDialog {
  Q_OBJECT
 public:
  // `shown` and `other`: two whole *.cfg images.
  CompareDialog(const QByteArray& shown, const QByteArray& other, QWidget* parent = nullptr);

  // The count line and the lines of the list, as "kopíruj" copies them.
  QString text() const;
  // The lines of the list.
  QStringList lines() const;
  QString countLine() const;

 private:
  // Fills the count line and the list (codes as the check box says).
  void Refresh();

  QByteArray shown_;
  QByteArray other_;
  QLabel* count_ = nullptr;
  QListWidget* list_ = nullptr;
  QCheckBox* showCodes_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* close_ = nullptr;
};
