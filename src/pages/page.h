// Base of the nine configuration pages: builds its controls from its dialog
// table the first time it is created (named for a screen reader, Tab in
// reading order), finds controls by id, and reaches the status line,
// password field and link through its PageHost.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <functional>

#include "link/frame.h"
#include "pages/binding.h"

class PageHost;
class PanelLink;

class CPage : public QWidget {
  Q_OBJECT
 public:
  CPage(int dialogId, PageHost& host);

  int dialogId() const { return dialogId_; }
  QString caption() const;

  // Whether the page's controls exist yet.
  bool isCreated() const { return created_; }
  // Builds the controls from the dialog table (once), then runs OnCreate().
  // The page's command buttons follow the link's busy state from then on:
  // disabled while a command runs.
  void EnsureCreated();

  // Controls into the block image, and block image into the controls, for
  // the pages kept in *.cfg files.
  virtual void StoreToImage() {}
  virtual void LoadFromImage() {}

  // The settings file's steps around those two (save: controls into the
  // image, with the selection steps the file save makes; load: show the
  // image just read from the file, with the selections the load resets).
  // Pages whose conversions take arguments, or whose file steps differ from
  // a plain StoreToImage/LoadFromImage, override these.
  virtual void StoreForSettingsFile() { StoreToImage(); }
  // The controls on show into the block image, nothing shown again (what
  // the page would store, taken without touching what the person sees).
  virtual void StoreWithoutShowing() { StoreToImage(); }
  virtual void ShowAfterSettingsLoad() { LoadFromImage(); }

  // Control by id (nullptr before creation or for an unknown id).
  QWidget* Control(int id) const;
  template <class T>
  T* Ctl(int id) const {
    return qobject_cast<T*>(Control(id));
  }
  QLineEdit* Edit(int id) const { return Ctl<QLineEdit>(id); }
  QCheckBox* Check(int id) const { return Ctl<QCheckBox>(id); }
  QRadioButton* Radio(int id) const { return Ctl<QRadioButton>(id); }
  QComboBox* Combo(int id) const { return Ctl<QComboBox>(id); }
  QPushButton* Button(int id) const { return Ctl<QPushButton>(id); }

 protected:
  // Defaults, items and handlers, after the controls exist.
  virtual void OnCreate() {}

  // Runs `handler` when button `id` is clicked.
  void OnClick(int id, std::function<void()> handler);

  PageHost& Host() const { return host_; }
  PanelLink& Link() const;
  // The host's transfer buffer (payloads out, answers in).
  uint8_t* Buffer() const;

  // Status line.
  void Status(int stringId);
  void StatusNumber(int n);
  void StatusText(const QString& text);

  // The block's image into the controls bound to its fields, and back
  // (pages/binding.h); the image is the program-wide one of `block`.
  void ShowFields(MemBlockId block, std::span<const Binding> bindings, RowWindow window = {});
  void StoreFields(MemBlockId block, std::span<const Binding> bindings, RowWindow window = {});
  // The accessible names of those controls (pages/accessiblenames.h), for
  // the rows of `window`, and the ranges of their number edits
  // (pages/numberedit.h); ShowFields() names what it shows.
  void NameFields(MemBlockId block, std::span<const Binding> bindings, RowWindow window = {});

  // A request header with the password bytes of the host's password field.
  RequestHeader Header(uint8_t command, uint32_t address, uint32_t length, uint8_t operation) const;

 private:
  int dialogId_;
  PageHost& host_;
  bool created_ = false;
  QHash<int, QWidget*> controls_;
};
