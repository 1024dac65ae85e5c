// Sentences that go after a command's final word on the status line ("data
// načtena – hesla nelze zapamatovat"), never in its place. The desktop
// keyring answers from the event loop, often while a command runs, and what
// it says is no result of that command.
//
// A sentence that comes while the link is busy waits until the command has
// shown its final word: the event loop's next turn after the link went
// free (a command writes its final word when its transfers end, before it
// returns to the event loop). A sentence that comes while no command runs
// goes after what the line shows then. Sentences are joined by " – ".
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class PanelLink;

class StatusNotes : public QObject {
  Q_OBJECT
 public:
  // `text` reads the status line, `setText` writes it.
  StatusNotes(PanelLink& link, std::function<QString()> text, std::function<void(const QString&)> setText,
              QObject* parent = nullptr);

  void Add(const QString& sentence);

 private:
  void ShowWaiting();

  PanelLink& link_;
  std::function<QString()> text_;
  std::function<void(const QString&)> setText_;
  QStringList waiting_;
  bool scheduled_ = false;
};
