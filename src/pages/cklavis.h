#pragma once

#include "pages/page.h"

class Cklavis : public CPage {
  Q_OBJECT
 public:
  explicit Cklavis(CBrentaDlg* owner) : CPage(142, owner) {}
};
