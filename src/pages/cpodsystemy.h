// Subsystems page: 64 subsystems in four groups of 16, one group in the rows
// at a time (selector 1401): names, exit delays, daily program windows and
// the activation states last read. Reads and writes the whole block.
#pragma once

#include <array>

#include "pages/rowpage.h"
#include "panel/subsystemblock.h"

class CPodsystemy : public CRowPage {
  Q_OBJECT
 public:
  explicit CPodsystemy(PageHost& host);

  // Settings file, load: group 0.
  void LoadFromImage() override;

 protected:
  void OnCreate() override;
  MemBlockId Block() const override { return kMemSubsystems; }
  std::span<const Binding> RowBindings() const override;
  // Group g shows subsystems 16·g ... 16·g + 15.
  RowWindow WindowOf(int group) const override { return {0, kRows * group, kRows}; }
  // The rows, and the activation states as text.
  void ShowRows(int group) override;

 private:
  void ReadBlock();
  void WriteBlock();

  // The reserved area as the panel last sent it in this run; a write sends
  // it back unchanged (the image's own reserved area before any read).
  std::array<uint8_t, subsystems::kReservedSize> panelReserved_{};
  bool havePanelReserved_ = false;
};
