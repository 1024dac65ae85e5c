#pragma once

#include "pages/page.h"

class CCisla : public CPage {
  Q_OBJECT
 public:
  explicit CCisla(CBrentaDlg* owner) : CPage(136, owner) {}
};
