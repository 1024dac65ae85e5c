#include "pages/ccisla.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <utility>

#include "pages/binding.h"
#include "pages/pagehost.h"
#include "panel/blockimages.h"
#include "panel/paneltext.h"
#include "panel/fieldvalue.h"
#include "panel/numbersblock.h"
#include "pages/rowpage.h"
#include "panel/factorystate.h"

using namespace phonenumbers;

namespace {

constexpr int kNumberEntry = 1157;
constexpr int kPut = 1190;
constexpr int kClear = 1192;
constexpr int kList = 1197;
constexpr int kModuleSelector = 1003;
constexpr int kRingZone = 1158;  // + zone
constexpr int kSmsZone = 1174;   // + zone
constexpr int kRingLength = 1193;
constexpr int kRingCount = 1194;
constexpr int kActivation = 1195;
constexpr int kSystemSms = 1196;
constexpr int kReadModule = 1534;
constexpr int kWriteModule = 1531;
constexpr int kReadNumbers = 1533;
constexpr int kWriteNumbers = 1532;
constexpr int kReadAll = 1199;
constexpr int kWriteAll = 1198;

constexpr int kStrListTransfer = 13;  // "přenos-a"

// The controls bound to the fields of one number and one module address;
// the ring count combo box and the system SMS box have rules of their own
// (panel/numbersblock.h).
constexpr Binding kBound[] = {
    {kRingLength, "ringLength"},
    {kActivation, "activation"},
    {kRingZone, "ringZones"},
    {kSmsZone, "smsZones"},
};

// Named like the bound ones, shown and stored by their own rules.
constexpr Binding kNamedOnly[] = {{kRingCount, "ringCount"}, {kSystemSms, "systemSms"}};
constexpr int kStrPutNumber = 803;  // "zapiš číslo do seznamu", the name of "--->"

uint8_t* Image() { return Images().numbers; }

// Number n's place in the fields of module `module`.
RowWindow WindowOf(int number, int module) { return {module, number, 1}; }
FieldRow SystemSmsRow(int number) { return {kMemNumbers, "systemSms", 0, number}; }

}  // namespace

// The controls are destroyed after this object's own part; whatever they
// signal on the way out must not reach the handlers of a half-gone page.
CCisla::~CCisla() {
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

void CCisla::OnCreate() {
  if (QListWidget* list = List()) {
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->clear();
    list->addItems(QStringList(QList<QString>(kNumbers, EmptyNumber())));
    connect(list, &QListWidget::itemSelectionChanged, this, [this] {
      const int n = SelectedNumber();
      if (n >= 0 && n != shownNumber_) SelectNumber(n);
    });
  }
  if (QComboBox* modules = Combo(kModuleSelector)) {
    connect(modules, &QComboBox::currentIndexChanged, this, [this](int m) {
      if (m >= 0 && m < kModules && m != shownModule_) SelectModule(m);
    });
  }
  ConnectImmediateStores();
  if (QPushButton* put = Button(kPut)) put->setAccessibleName(PanelLabel(kStrPutNumber));

  WriteFactoryDefaults(kMemNumbers, Image());
  SelectListEntry(0);
  SelectModuleItem(0);
  ShowEntry(0, 0);

  OnClick(kPut, [this] { PutNumber(); });
  OnClick(kClear, [this] { ClearNumber(); });
  OnClick(kWriteNumbers, [this] { OnWriteNumbers(); });
  OnClick(kReadNumbers, [this] { OnReadNumbers(); });
  OnClick(kWriteModule, [this] { OnWriteModule(); });
  OnClick(kReadModule, [this] { OnReadModule(); });
  OnClick(kWriteAll, [this] { OnWriteAll(); });
  OnClick(kReadAll, [this] { OnReadAll(); });
}

// Each change the user makes goes straight into the image, for the selected
// number and module; with no number selected nothing is stored.
void CCisla::ConnectImmediateStores() {
  for (int zones : {kRingZone, kSmsZone})
    for (int z = 0; z < kZones; ++z)
      if (QCheckBox* box = Check(zones + z))
        connect(box, &QCheckBox::clicked, this, [this, zones] { StoreSelected(zones); });
  if (QLineEdit* edit = Edit(kRingLength))
    connect(edit, &QLineEdit::textChanged, this, [this] { StoreSelected(kRingLength); });
  // A text typed over an editable combo box counts as the item with exactly
  // that text, or as no item.
  if (QComboBox* combo = Combo(kActivation))
    connect(combo, &QComboBox::currentTextChanged, this, [this] { StoreSelected(kActivation); });
  if (QComboBox* combo = Combo(kRingCount))
    connect(combo, &QComboBox::currentTextChanged, this, [this, combo] {
      if (!showing_ && SelectedNumber() >= 0) StoreRingCountItem(Image(), SelectedNumber(), ComboSelection(combo));
    });
  if (QCheckBox* box = Check(kSystemSms))
    connect(box, &QCheckBox::clicked, this, [this](bool on) {
      if (SelectedNumber() >= 0) StoreFieldTicked(SystemSmsRow(SelectedNumber()), Image(), on);
    });
}

// The one binding of `controlId` (of a zone list: its first box) stored
// alone, for the selected number and module.
void CCisla::StoreSelected(int controlId) {
  if (showing_ || SelectedNumber() < 0) return;
  for (const Binding& b : kBound)
    if (b.controlId == controlId)
      StoreFields(kMemNumbers, std::span(&b, 1), WindowOf(SelectedNumber(), SelectedModule()));
}

QListWidget* CCisla::List() const { return Ctl<QListWidget>(kList); }

int CCisla::SelectedNumber() const {
  QListWidget* list = List();
  if (!list) return -1;
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

int CCisla::SelectedModule() const {
  QComboBox* modules = Combo(kModuleSelector);
  const int m = modules ? modules->currentIndex() : -1;
  return m >= 0 && m < kModules ? m : shownModule_;
}

QStringList CCisla::ListTexts() const {
  QStringList texts;
  if (QListWidget* list = List())
    for (int n = 0; n < list->count(); ++n) texts.append(list->item(n)->text());
  return texts;
}

void CCisla::SetListTexts(const QStringList& texts) {
  QListWidget* list = List();
  if (!list) return;
  const QSignalBlocker block(list);
  for (int n = 0; n < list->count() && n < texts.size(); ++n) list->item(n)->setText(texts.at(n));
}

void CCisla::SelectListEntry(int n) {
  QListWidget* list = List();
  if (!list || n < 0 || n >= list->count()) return;
  const QSignalBlocker block(list);
  list->setCurrentRow(n, QItemSelectionModel::ClearAndSelect);
}

void CCisla::SelectModuleItem(int m) {
  QComboBox* modules = Combo(kModuleSelector);
  if (!modules) return;
  const QSignalBlocker block(modules);
  modules->setCurrentIndex(m);
}

void CCisla::StoreShown() {
  StoreFields(kMemNumbers, kBound, WindowOf(shownNumber_, shownModule_));
  StoreRingCountItem(Image(), shownNumber_, ComboSelection(Combo(kRingCount)));
  if (QCheckBox* box = Check(kSystemSms)) StoreFieldTicked(SystemSmsRow(shownNumber_), Image(), box->isChecked());
}

void CCisla::ShowEntry(int number, int module) {
  if (number < 0 || number >= kNumbers || module < 0 || module >= kModules) return;
  showing_ = true;
  ShowFields(kMemNumbers, kBound, WindowOf(number, module));
  NameFields(kMemNumbers, kNamedOnly, WindowOf(number, module));
  SelectComboItem(Combo(kRingCount), RingCountItem(Image(), number));
  if (QCheckBox* box = Check(kSystemSms)) box->setChecked(SystemSmsTicked(Image(), number));
  showing_ = false;
  shownNumber_ = number;
  shownModule_ = module;
}

void CCisla::SelectNumber(int number) {
  SelectListEntry(number);
  StoreShown();
  ShowEntry(number, shownModule_);
}

void CCisla::SelectModule(int module) {
  SelectModuleItem(module);
  StoreShown();
  ShowEntry(shownNumber_, module);
}

void CCisla::StoreToImage() {
  if (!isCreated()) return;
  SelectModule(shownModule_);
  BuildNumbersBlock(ListTexts(), Image(), Image());
}

void CCisla::StoreWithoutShowing() {
  if (!isCreated()) return;
  StoreShown();
  BuildNumbersBlock(ListTexts(), Image(), Image());
}

void CCisla::LoadFromImage() {
  if (!isCreated()) return;
  SetListTexts(NumberTexts(Image()));
  SelectListEntry(0);
  SelectModuleItem(0);
  ShowEntry(0, 0);
  SelectNumber(0);
  SelectModule(0);
}

// The number list lands in the transfer buffer; the list and the settings
// take it only when every chunk arrived. A module's two mask parts are one
// unit: the image takes them only when both arrived whole, and when the
// first one is given up on a write, the second is not sent.
UnitWalk CCisla::Walk() {
  UnitWalkPlan plan;
  plan.block = kCfgNumbers;
  plan.image = Image();
  plan.walkEnds = [this](CfgDirection d) {
    if (d == CfgDirection::kRead) SelectNumber(shownNumber_);
    SelectModule(0);
  };
  plan.selectUnit = [this](int module, CfgDirection) { SelectModule(module); };
  plan.unitArrived = [this](int module) { ShowEntry(shownNumber_, module); };
  plan.leadArrived = [this] {
    SetListTexts(NumberTexts(Buffer()));
    TakeSettings(Image(), Buffer());
    ShowEntry(shownNumber_, shownModule_);
  };
  plan.fillLead = [this] { BuildNumbersBlock(ListTexts(), Image(), Buffer()); };
  plan.leadWriteStartString = kStrListTransfer;
  return UnitWalk(Host(), std::move(plan));
}

void CCisla::PutNumber() {
  const int n = SelectedNumber();
  QLineEdit* entry = Edit(kNumberEntry);
  if (n >= 0 && entry) List()->item(n)->setText(entry->text());
}

void CCisla::ClearNumber() {
  const int n = SelectedNumber();
  if (n >= 0) List()->item(n)->setText(EmptyNumber());
}

void CCisla::OnWriteNumbers() {
  SelectModule(shownModule_);
  Walk().WriteLead();
  SelectModule(0);
}

void CCisla::OnReadNumbers() {
  if (!Walk().ReadLead().complete) return;
  SelectModule(0);
  SelectListEntry(0);
  ShowEntry(0, 0);
  SelectNumber(0);
  SelectModule(0);
}

void CCisla::OnWriteModule() {
  const int m = SelectedModule();
  SelectModule(m);
  Walk().WriteOne(m);
}

void CCisla::OnReadModule() {
  const int m = SelectedModule();
  SelectModule(m);
  if (Walk().ReadOne(m).complete) SelectModule(m);
}

void CCisla::OnWriteAll() { Walk().WriteAll(); }

void CCisla::OnReadAll() { Walk().ReadAll(); }
