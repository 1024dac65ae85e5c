#include "app/comparedialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "pages/dialogtable.h"
#include "panel/cfgdiff.h"

namespace {

constexpr int kStrTitle = 265;        // "porovnání nastavení"
constexpr int kStrClose = 269;        // "zavři"
constexpr int kStrCount = 294;        // "%1 rozdílů"
constexpr int kStrCountOne = 348;     // "%1 rozdíl"
constexpr int kStrCountFew = 349;     // "%1 rozdíly"
constexpr int kStrNoDifferences = 295;  // "žádné rozdíly"
constexpr int kStrShowCodes = 296;    // "zobraz kódy"
constexpr int kStrCopy = 297;         // "kopíruj"

// Object names of the controls.
constexpr int kCountId = 1774;
constexpr int kListId = 1775;
constexpr int kShowCodesId = 1776;
constexpr int kCopyId = 1777;
constexpr int kCloseId = 1778;

QString IdName(int id) { return QStringLiteral("id%1").arg(id); }

}  // namespace

CompareDialog::CompareDialog(const QByteArray& shown, const QByteArray& other, QWidget* parent)
    : QDialog(parent), shown_(shown), other_(other) {
  setWindowTitle(Str(kStrTitle));
  setObjectName(QStringLiteral("compareDialog"));

  count_ = new QLabel(this);
  count_->setObjectName(IdName(kCountId));
  QFont bold = count_->font();
  bold.setBold(true);
  count_->setFont(bold);

  list_ = new QListWidget(this);
  list_->setObjectName(IdName(kListId));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setUniformItemSizes(true);

  showCodes_ = new QCheckBox(Str(kStrShowCodes), this);
  showCodes_->setObjectName(IdName(kShowCodesId));
  copy_ = new QPushButton(Str(kStrCopy), this);
  copy_->setObjectName(IdName(kCopyId));
  copy_->setAutoDefault(false);
  close_ = new QPushButton(Str(kStrClose), this);
  close_->setObjectName(IdName(kCloseId));
  close_->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(showCodes_);
  buttons->addStretch(1);
  buttons->addWidget(copy_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(count_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  connect(showCodes_, &QCheckBox::toggled, this, [this] { Refresh(); });
  connect(copy_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text()); });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  Refresh();
  // Wide enough for a long label with two values, tall enough for a page of lines.
  const QFontMetrics fm(list_->font());
  resize(fm.horizontalAdvance(QLatin1Char('x')) * 110, fm.lineSpacing() * 28);
}

void CompareDialog::Refresh() {
  DiffOptions options;
  options.showSecrets = showCodes_->isChecked();
  const QList<FieldDifference> differences = Differences(shown_, other_, options);
  count_->setText(differences.isEmpty() ? Str(kStrNoDifferences) : PanelCount(int(differences.size()), kStrCountOne, kStrCountFew, kStrCount));
  list_->clear();
  for (const FieldDifference& d : differences) list_->addItem(DifferenceText(d));
}

QString CompareDialog::countLine() const { return count_->text(); }

QStringList CompareDialog::lines() const {
  QStringList out;
  for (int i = 0; i < list_->count(); ++i) out << list_->item(i)->text();
  return out;
}

QString CompareDialog::text() const {
  QString out = countLine() + QLatin1Char('\n');
  for (const QString& line : lines()) out += line + QLatin1Char('\n');
  return out;
}
