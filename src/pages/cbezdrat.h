#pragma once

#include "pages/page.h"

class CBezdrat : public CPage {
  Q_OBJECT
 public:
  explicit CBezdrat(CBrentaDlg* owner) : CPage(140, owner) {}
};
