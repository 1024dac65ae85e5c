#pragma once

#include "pages/page.h"

class CVstupy : public CPage {
  Q_OBJECT
 public:
  explicit CVstupy(CBrentaDlg* owner) : CPage(134, owner) {}
};
