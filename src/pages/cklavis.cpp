#include "pages/cklavis.h"

#include <QLabel>
#include <utility>

#include "pages/dialogtable.h"
#include "pages/pagehost.h"
#include "panel/blockimages.h"
#include "panel/keypadblock.h"
#include "panel/factorystate.h"

namespace {

constexpr int kRowLabel = 1661;  // + row
// The rows' controls: the control of row 0 of each column, and its field.
constexpr Binding kRowColumns[] = {{1605, "name"}, {1621, "subsystem"}, {1637, "code"}};
constexpr int kCodeColumn = 1637;  // + row
constexpr int kShowCodesBox = 1790;
constexpr int kGroupSelector = 1653;
constexpr int kRead = 1657;
constexpr int kWrite = 1658;
constexpr int kReadAll = 1659;
constexpr int kWriteAll = 1660;


uint8_t* Image() { return Images().keypad; }

}  // namespace

Cklavis::Cklavis(PageHost& host) : CRowPage(142, host, kGroupSelector) {}

void Cklavis::OnCreate() {
  CRowPage::OnCreate();
  OnClick(kRead, [this] { ReadGroup(); });
  OnClick(kWrite, [this] { WriteGroup(); });
  OnClick(kReadAll, [this] { ReadAll(); });
  OnClick(kWriteAll, [this] { WriteAll(); });
  if (QCheckBox* box = Check(kShowCodesBox)) connect(box, &QCheckBox::toggled, this, [this](bool on) { ShowCodes(on); });

  WriteFactoryDefaults(kMemKeypad, Image());
  ShowPart(0, false);
}

void Cklavis::ShowCodes(bool shown) {
  for (int r = 0; r < kRows; ++r)
    if (QLineEdit* code = Edit(kCodeColumn + r)) code->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}

void Cklavis::hideEvent(QHideEvent* event) {
  if (QCheckBox* box = Check(kShowCodesBox)) box->setChecked(false);
  CRowPage::hideEvent(event);
}

std::span<const Binding> Cklavis::RowBindings() const { return kRowColumns; }

void Cklavis::ShowRows(int group) {
  CRowPage::ShowRows(group);
  if (keepLabels_ || group < 0 || group >= keypad::kGroups) return;
  for (int r = 0; r < kRows; ++r)
    if (auto* label = qobject_cast<QLabel*>(Control(kRowLabel + r))) label->setText(QString::number(kRows * group + r + 1));
}

// A group reaches the image and the rows only when all three pieces
// arrived whole; each group to write is first stored from the rows. While
// "načti vše" walks, the row labels keep the numbers of the group shown
// before; "ulož vše" shows each group before writing it.
UnitWalk Cklavis::Walk() {
  UnitWalkPlan plan;
  plan.block = kCfgKeypad;
  plan.image = Image();
  plan.piecesAtImageOffsets = true;
  plan.walkStarts = [this](CfgDirection d) {
    if (d == CfgDirection::kRead)
      keepLabels_ = true;
    else
      StoreToImage();
  };
  plan.walkEnds = [this](CfgDirection) {
    keepLabels_ = false;
    ShowPart(0, true);
  };
  plan.selectUnit = [this](int group, CfgDirection d) {
    if (d == CfgDirection::kRead)
      SelectPart(group);
    else
      ShowPart(group, true);
  };
  plan.unitArrived = [this](int) { LoadFromImage(); };
  plan.storeUnit = [this](int) { StoreToImage(); };
  return UnitWalk(Host(), std::move(plan));
}

void Cklavis::ReadGroup() { Walk().ReadOne(selectedPart()); }

void Cklavis::WriteGroup() { Walk().WriteOne(selectedPart()); }

void Cklavis::ReadAll() { Walk().ReadAll(); }

void Cklavis::WriteAll() { Walk().WriteAll(); }
