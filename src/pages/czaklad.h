// Basic settings page: GSM module queries, the panel clock, the credit
// query, and the basic block at address 0 (flags, external LED, PCO number,
// modules and keypads in use).
#pragma once

#include "pages/page.h"

class CZaklad : public CPage {
  Q_OBJECT
 public:
  explicit CZaklad(PageHost& host) : CPage(132, host) {}

  // The first 26 bytes of the receive buffer become the image and are shown.
  void LoadFromImage() override;
  void StoreToImage() override;

 protected:
  void OnCreate() override;

 private:
  void Query(uint8_t command, int timeout, int targetEdit);
  void ReadClock();
  void SetClock();
  void QueryCredit();
  void ReadBlock();
  void WriteBlock();
};
