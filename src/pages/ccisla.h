// Phone numbers page: the list of 256 numbers (the working copy of their
// texts), the ringing settings of the selected number and its ring and SMS
// zone masks for the module in the module selector. Transfers the numbers
// block and the two mask parts of each module.
#pragma once

#include <QStringList>

#include "pages/page.h"
#include "pages/unitwalk.h"

class QListWidget;

class CCisla : public CPage {
  Q_OBJECT
 public:
  explicit CCisla(PageHost& host) : CPage(136, host) {}
  ~CCisla() override;

  // Stores the shown entry and builds the numbers block into the image.
  void StoreToImage() override;
  void StoreWithoutShowing() override;
  // Refills the list from the image and shows number 0 of module 0.
  void LoadFromImage() override;

  int shownNumber() const { return shownNumber_; }
  int shownModule() const { return shownModule_; }

 protected:
  void OnCreate() override;

 private:
  QListWidget* List() const;
  int SelectedNumber() const;  // -1 when no list entry is selected
  int SelectedModule() const;
  QStringList ListTexts() const;
  void SetListTexts(const QStringList& texts);
  void SelectListEntry(int n);
  void SelectModuleItem(int m);

  // Controls into the shown number and module, and back.
  void StoreShown();
  void ShowEntry(int number, int module);
  void SelectNumber(int number);
  void SelectModule(int module);

  // The commands' walk: the number list, then the two mask parts of each
  // module address.
  UnitWalk Walk();

  // The buttons.
  void PutNumber();
  void ClearNumber();
  void OnWriteNumbers();
  void OnReadNumbers();
  void OnWriteModule();
  void OnReadModule();
  void OnWriteAll();
  void OnReadAll();

  void ConnectImmediateStores();
  void StoreSelected(int controlId);

  int shownNumber_ = 0;
  int shownModule_ = 0;
  bool showing_ = false;  // controls being filled: no immediate stores
};
