#pragma once

#include "pages/page.h"

class CPodsystemy : public CPage {
  Q_OBJECT
 public:
  explicit CPodsystemy(CBrentaDlg* owner) : CPage(137, owner) {}
};
