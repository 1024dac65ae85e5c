#pragma once

#include "pages/page.h"

class COut : public CPage {
  Q_OBJECT
 public:
  explicit COut(CBrentaDlg* owner) : CPage(135, owner) {}
};
