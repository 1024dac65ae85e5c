// How the window's own dialogs (the panel book, prepared changes, templates,
// the comparison) name their controls: the object name "id<N>" the tests and
// the dialog tables use, and an accessible name from the string table; and
// how such a dialog is opened again.
#pragma once

#include <QPushButton>
#include <QString>

#include "pages/dialogtable.h"
#include "panel/paneltext.h"

inline QString IdName(int id) { return QStringLiteral("id%1").arg(id); }

template <class W>
W* Named(W* w, int id, int nameString) {
  w->setObjectName(IdName(id));
  w->setAccessibleName(PanelLabel(nameString));
  return w;
}

// A button labelled and named by string `text` that Enter in a field does
// not press.
inline QPushButton* Button(QWidget* parent, int id, int text) {
  auto* b = Named(new QPushButton(Str(text), parent), id, text);
  b->setAutoDefault(false);
  return b;
}

// The window's own dialog of type W: the one it has (refreshed), or a new
// one, kept until it is closed.
template <class W, class Owner>
W* OwnWindow(Owner& owner) {
  auto* window = owner.template findChild<W*>(QString(), Qt::FindDirectChildrenOnly);
  if (!window) {
    window = new W(owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
  } else {
    window->Refresh();
  }
  return window;
}

inline void BringToFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}
