/*
 * Lets a person copy chosen parts of a settings file into the pages. Apply turns the ticks and row
 * fields into one text, parses it, reads the file and merges the chosen parts into a copy of what
 * the pages hold; the pages are loaded again only if some field differs. The list shows bare file
 * names but keeps full paths as item data, and the lookups go by that data. The check boxes and
 * row fields sit in arrays indexed by block number.
 */
#include "app/templatewindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/cbrentadlg.h"
#include "app/windowcontrols.h"
#include "app/settingsfile.h"
#include "pages/dialogtable.h"
#include "pages/filefolders.h"
#include "pages/prompts.h"
#include "panel/cfgdiff.h"
#include "panel/cfglayout.h"
#include "panel/fieldtext.h"
#include "panel/inputfile.h"
#include "panel/panelbook.h"
#include "panel/paneltext.h"

namespace {

constexpr int kStrTitle = 2323;        // "použij šablonu"
constexpr int kStrTemplate = 2350;     // "šablona"
constexpr int kStrParts = 2351;        // "části"
constexpr int kStrOther = 2352;        // "jiný soubor…"
constexpr int kStrRows = 2353;         // "řádky"
constexpr int kStrApplied = 2354;      // "šablona %1 použita ve stránkách: %2; …"
constexpr int kStrNothing = 2355;      // "šablona %1 ve stránkách nic nemění"
constexpr int kStrChooseFirst = 2356;  // "Zvolte šablonu a aspoň jednu část."
constexpr int kStrCannotRead = 2357;   // "Šablonu %1 nelze načíst: %2"
constexpr int kStrFilter = 2358;       // "soubory nastavení (*.cfg)"
constexpr int kStrRowsOf = 2359;       // "%1: řádky"
constexpr int kStrAllRows = 2361;      // "všechny"
constexpr int kStrNotWhole = 2362;     // "má %1 bajtů, šablona má mít %2"
constexpr int kStrFieldOne = 2335, kStrFieldFew = 2336, kStrFieldMany = 2337;
constexpr int kStrClose = 269;         // "zavři"

constexpr int kTemplatesId = 2391, kOtherId = 2392, kApplyId = 2393, kCloseId = 2394;
// Block 3, for example, becomes id2368. Since the row fields start at 2372, this numbering has
// room for seven blocks before the two ranges meet.
constexpr int kFirstPartId = 2365;  // + block
constexpr int kFirstRowsId = 2372;  // outputs, numbers, subsystems: file order


}  // namespace

TemplateWindow::TemplateWindow(CBrentaDlg& dlg) : QDialog(&dlg), dlg_(dlg), root_(BookRoot()) {
  setWindowTitle(Str(kStrTitle));
  setObjectName(QStringLiteral("templateWindow"));

  templates_ = new QComboBox(this);
  templates_->setObjectName(IdName(kTemplatesId));
  templates_->setAccessibleName(PanelLabel(kStrTemplate));
  other_ = Button(this, kOtherId, kStrOther);
  apply_ = Button(this, kApplyId, kStrTitle);
  close_ = Button(this, kCloseId, kStrClose);

  auto* templateLabel = new QLabel(Str(kStrTemplate), this);
  templateLabel->setBuddy(templates_);
  auto* top = new QHBoxLayout;
  top->addWidget(templateLabel);
  top->addWidget(templates_, 1);
  top->addWidget(other_);

  auto* grid = new QGridLayout;
  // Counts up only for blocks that accept rows, so the second of them gets id2373 whatever its
  // block number is.
  int rowsId = kFirstRowsId;
  for (int b = 0; b < kFieldBlockCount; ++b) {
    const auto block = static_cast<MemBlockId>(b);
    auto* box = new QCheckBox(PageLabel(block), this);
    box->setObjectName(IdName(kFirstPartId + b));
    box->setAccessibleName(PageLabel(block));
    parts_[size_t(b)] = box;
    grid->addWidget(box, b, 0);
    // The entry in rows_ stays null here, and PartsText relies on that to name such a page without
    // rows.
    if (!TemplateRowsAllowed(block)) continue;
    auto* rows = new QLineEdit(this);
    rows->setObjectName(IdName(rowsId++));
    rows->setAccessibleName(Str(kStrRowsOf).arg(PageLabel(block)));
    const auto [first, last] = TemplateRowRange(block);
    rows->setPlaceholderText(Str(kStrAllRows) + QStringLiteral(" (%1-%2)").arg(first).arg(last));
    // Matches the box, which starts unticked; from then on the toggled signal keeps the two in
    // step. Rows typed before a box is unticked stay in the field, but PartsText passes over them.
    rows->setEnabled(false);
    connect(box, &QCheckBox::toggled, rows, &QLineEdit::setEnabled);
    rows_[size_t(b)] = rows;
    auto* rowsLabel = new QLabel(Str(kStrRows), this);
    rowsLabel->setBuddy(rows);
    grid->addWidget(rowsLabel, b, 1);
    grid->addWidget(rows, b, 2);
  }
  auto* partsLabel = new QLabel(Str(kStrParts), this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(apply_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(partsLabel);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addLayout(buttons);

  connect(other_, &QPushButton::clicked, this, [this] { ChooseOther(); });
  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  // accept() closes through QDialog::done(), which also deletes the window because OwnWindow sets
  // WA_DeleteOnClose. Opening it again then builds a new one with nothing ticked.
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  // Must come after templates_ is created. A window that is already open gets the same call from
  // OwnWindow.
  Refresh();
}

void TemplateWindow::Refresh() {
  // Read before clear(), which drops the item data. On the first call the list is empty, so this
  // is an empty string and nothing is found to select again.
  const QString chosen = templates_->currentData().toString();
  templates_->clear();
  for (const QString& path : TemplateFiles(root_)) templates_->addItem(QFileInfo(path).fileName(), path);
  const int at = templates_->findData(chosen);
  if (at >= 0) templates_->setCurrentIndex(at);
}

void TemplateWindow::ChooseOther() {
  const QString path =
      Prompts().OpenFileName(this, Str(kStrTemplate), TemplatesFolder(root_), Str(kStrFilter), "cfg");
  if (path.isEmpty()) return;
  // A file that is already listed is selected rather than added a second time.
  int at = templates_->findData(path);
  if (at < 0) {
    templates_->addItem(QFileInfo(path).fileName(), path);
    at = templates_->count() - 1;
  }
  templates_->setCurrentIndex(at);
}

// Writes the choice in the form ParseTemplateParts reads; the rows are not checked here. Rows may
// hold commas themselves, so "1-4,7" for the numbers followed by whole subsystems gives
// "numbers:1-4,7,subsystems", and the parser has to tell a row from a page name. The result is
// empty when no box is ticked.
QString TemplateWindow::PartsText() const {
  QStringList items;
  for (int b = 0; b < kFieldBlockCount; ++b) {
    if (!parts_[size_t(b)]->isChecked()) continue;
    const QString name = TemplatePartName(static_cast<MemBlockId>(b));
    const QString rows = rows_[size_t(b)] ? rows_[size_t(b)]->text().trimmed() : QString();
    items << (rows.isEmpty() ? name : name + QLatin1Char(':') + rows);
  }
  return items.join(QLatin1Char(','));
}

// Everything that can be refused is checked first: the choice, the rows, then the file. Until
// those checks pass neither the images nor the controls are touched, so an error leaves the pages
// as they were.
void TemplateWindow::Apply() {
  if (dlg_.transferRunning()) return;
  const QString path = templates_->currentData().toString();
  const QString text = PartsText();
  if (path.isEmpty() || text.isEmpty()) {
    Prompts().Error(this, Str(kStrChooseFirst));
    return;
  }
  QString error;
  const std::optional<QList<TemplatePart>> parts = ParseTemplateParts(text, &error);
  if (!parts) {
    Prompts().Error(this, error);
    return;
  }
  const std::optional<FileStart> read = ReadRegularFile(path, kCfgFileSize, Longer::kTakeStart, &error);
  // When reading fails, error already holds the reason. A file of another length is no read error,
  // so its message is made here from the size found and the size expected.
  if (!read || !read->whole() || read->bytes.size() != kCfgFileSize) {
    if (read) error = Str(kStrNotWhole).arg(read->size).arg(kCfgFileSize);
    Prompts().Error(this, Str(kStrCannotRead).arg(QFileInfo(path).fileName(), error));
    return;
  }
  // The pages store their controls first, so edits not yet saved are part of this copy.
  // ApplyTemplate starts from it, and parts that were not chosen keep those edits.
  const QByteArray before = CfgFromPages(dlg_);
  const QByteArray after = ApplyTemplate(read->bytes, before, *parts);
  // Counts fields that differ, not bytes. With none, the pages are not loaded again and the status
  // line says so.
  const qsizetype fields = Differences(before, after).size();
  if (fields == 0) {
    dlg_.SetStatusText(Str(kStrNothing).arg(QFileInfo(path).fileName()));
    return;
  }
  ShowCfgInPages(dlg_, after);
  // Both values go into a single arg() call, so a file name that contains "%2" is not mistaken for
  // the place of the count.
  dlg_.SetStatusText(
      Str(kStrApplied).arg(QFileInfo(path).fileName(), PanelCount(fields, kStrFieldOne, kStrFieldFew, kStrFieldMany)));
}

void ShowTemplates(CBrentaDlg& dlg) {
  BringToFront(OwnWindow<TemplateWindow>(dlg));
}
