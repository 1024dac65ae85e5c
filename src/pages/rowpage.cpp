#include "pages/rowpage.h"

int ComboSelection(const QComboBox* combo) {
  if (!combo) return -1;
  const int current = combo->currentIndex();
  if (!combo->isEditable()) return current;
  const QString text = combo->currentText();
  if (current >= 0 && combo->itemText(current) == text) return current;
  return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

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

QString CRowPage::RowText(int baseId, int row) const {
  const QLineEdit* edit = Edit(baseId + row);
  return edit ? edit->text() : QString();
}

void CRowPage::SetRowText(int baseId, int row, const QString& text) {
  if (QLineEdit* edit = Edit(baseId + row)) {
    edit->setText(text);
    edit->setCursorPosition(0);
  }
}

bool CRowPage::RowChecked(int baseId, int row) const {
  const QCheckBox* box = Check(baseId + row);
  return box && box->isChecked();
}

void CRowPage::SetRowChecked(int baseId, int row, bool checked) {
  if (QCheckBox* box = Check(baseId + row)) box->setChecked(checked);
}

int CRowPage::RowItem(int baseId, int row) const { return ComboSelection(Combo(baseId + row)); }

void CRowPage::SetRowItem(int baseId, int row, int index) {
  QComboBox* combo = Combo(baseId + row);
  if (!combo) return;
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  if (combo->currentIndex() < 0 && combo->isEditable()) combo->setEditText(QString());
}
