#include "pages/rowpage.h"

#include "pages/unitwalk.h"
#include "panel/blockimages.h"

CRowPage::CRowPage(int dialogId, PageHost& host, int selectorId) : CPage(dialogId, host), selectorId_(selectorId) {}

int CRowPage::selectedPart() const {
  const QComboBox* selector = Selector();
  return selector && selector->currentIndex() >= 0 ? selector->currentIndex() : 0;
}

void CRowPage::OnCreate() {
  if (QComboBox* selector = Selector()) {
    connect(selector, &QComboBox::currentIndexChanged, this, &CRowPage::OnSelectorChanged);
    SelectPart(0);
  }
}

void CRowPage::OnSelectorChanged(int index) {
  if (selecting_ || index < 0) return;
  ShowPart(index, true);
}

void CRowPage::SelectPart(int part) {
  QComboBox* selector = Selector();
  if (!selector || part < 0 || part >= selector->count()) return;
  selecting_ = true;
  selector->setCurrentIndex(part);
  selecting_ = false;
}

void CRowPage::ShowPart(int part, bool storeFirst) {
  if (!isCreated()) return;
  if (storeFirst) StoreRows(shown_);
  ShowRows(part);
  shown_ = part;
  SelectPart(part);
}

void CRowPage::StoreToImage() { ShowPart(selectedPart(), true); }

void CRowPage::LoadFromImage() { ShowPart(selectedPart(), false); }

bool CRowPage::HasPart(int part) const {
  const RowWindow w = WindowOf(part);
  return part >= 0 && w.unit < FieldsOf(Block()).memory().units().count;
}

void CRowPage::StoreRows(int part) {
  if (HasPart(part)) StoreFields(Block(), RowBindings(), WindowOf(part));
}

void CRowPage::ShowRows(int part) {
  if (HasPart(part)) ShowFields(Block(), RowBindings(), WindowOf(part));
}

void CRowPage::ConnectUnitCommands(int readId, int writeId, int readAllId, int writeAllId, bool redrawEachUnit) {
  const auto walk = [this, redrawEachUnit] {
    UnitWalkPlan plan;
    plan.block = CfgSliceIndex(Block());
    plan.image = ImageOf(Images(), Block());
    plan.finishEachUnit = true;
    plan.processEventsEachUnit = redrawEachUnit;
    plan.walkStarts = [this](CfgDirection d) {
      if (d == CfgDirection::kWrite) StoreRows(shownPart());
    };
    plan.walkEnds = [this](CfgDirection) { ShowPart(0, false); };
    plan.selectUnit = [this](int unit, CfgDirection) { SelectPart(unit); };
    plan.unitArrived = [this](int unit) { ShowPart(unit, false); };
    return UnitWalk(Host(), std::move(plan));
  };
  OnClick(readId, [this, walk] { walk().ReadOne(selectedPart()); });
  OnClick(writeId, [this, walk] {
    // The selector always names the shown unit outside a walk.
    const int unit = shownPart();
    StoreRows(unit);
    walk().WriteOne(unit);
  });
  OnClick(readAllId, [walk] { walk().ReadAll(); });
  OnClick(writeAllId, [walk] { walk().WriteAll(); });
}
