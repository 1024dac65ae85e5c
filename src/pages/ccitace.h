#pragma once

#include "pages/page.h"

class CCitace : public CPage {
  Q_OBJECT
 public:
  explicit CCitace(CBrentaDlg* owner) : CPage(139, owner) {}
};
