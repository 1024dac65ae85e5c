// Message boxes and file dialogs, behind one small interface so tests can
// answer them without a modal loop.
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;

  // An information box that does not block the caller (the main timer keeps
  // ticking while it is open).
  virtual void Notice(QWidget* parent, const QString& text) = 0;

  // An error box with the system's reason.
  virtual void Error(QWidget* parent, const QString& text) = 0;

  // A question answered by one of `choices` (buttons in that order) or by
  // the button `cancel`: the index of the chosen one, -1 for `cancel` or
  // when the box is closed.
  virtual int Choose(QWidget* parent, const QString& text, const QStringList& choices,
                     const QString& cancel) = 0;

  // File dialogs. `filters` is a Qt filter list ("... (*.cfg);;All Files (*)").
  // The save dialog asks before overwriting. Empty result: cancelled.
  virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& folder,
                               const QString& filters, const QString& suffix) = 0;
  virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                               const QString& filters, const QString& suffix) = 0;

  // A question answered yes or no; `defaultYes` picks the button Enter
  // presses. Blocks until answered.
  virtual bool Question(QWidget* parent, const QString& text, bool defaultYes) = 0;

  // The system's print dialog on `printer` (a printer or, through "Print to
  // File", a PDF). False: cancelled.
  virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer) = 0;

  // Opens `folder` in the desktop's file manager; false when it could not.
  virtual bool OpenFolder(QWidget* parent, const QString& folder) = 0;
};

// The prompts in use (the real Qt dialogs unless a test installed its own).
UserPrompts& Prompts();
// Installs `prompts` (not owned); nullptr restores the Qt dialogs.
void SetPrompts(UserPrompts* prompts);
