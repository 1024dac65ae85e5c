// Outputs page: names, switch-on times and flags of the two relay outputs,
// the outputs block at 0xB000 read and written as one frame.
#pragma once

#include "pages/page.h"

class COut : public CPage {
  Q_OBJECT
 public:
  explicit COut(PageHost& host) : CPage(135, host) {}

  void StoreToImage() override;
  void LoadFromImage() override;

 protected:
  void OnCreate() override;

 private:
  void ReadBlock();
  void WriteBlock();
};
