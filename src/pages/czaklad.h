#pragma once

#include "pages/page.h"

class CZaklad : public CPage {
  Q_OBJECT
 public:
  explicit CZaklad(CBrentaDlg* owner) : CPage(132, owner) {}
};
