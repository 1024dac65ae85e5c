/*
 * Runs the dialog in which a panel's prepared changes are listed, saved from the pages and merged
 * back into them. Refresh() reloads changes_ and picks a row, and the selection makes ShowChosen()
 * list that change's fields. Apply() merges the chosen change with the panel's known contents and
 * parks the merge in applying_, merge_ and the three applying images; conflicts then wait in the
 * table until TakeMerge() puts the resolved image into the pages. The change stays in the main
 * window's appliedChange() until a finished write calls MarkAppliedChangeWritten(), unless the
 * panel already holds it, when TakeMerge() marks it itself.
 */
#include "app/preparedwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/cbrentadlg.h"
#include "app/windowcontrols.h"
#include "app/settingsfile.h"
#include "app/templatewindow.h"
#include "pages/dialogtable.h"
#include "pages/prompts.h"
#include "panel/cfgdiff.h"
#include "panel/fieldtext.h"
#include "panel/chunkdiff.h"
#include "panel/knownpanel.h"
#include "panel/panelbook.h"
#include "panel/paneltext.h"
#include "panel/printable.h"
#include "panel/whoami.h"

namespace {

constexpr int kStrTitle = 2320;         // "připravené změny"
constexpr int kStrPrepare = 2321;       // "připrav změny"
constexpr int kStrApply = 2322;         // "použij připravené změny"
constexpr int kStrTemplate = 2323;      // "použij šablonu"
constexpr int kStrPanel = 2324;         // "ústředna: %1"
constexpr int kStrNoPanel = 2325;       // no panel from the book in the pages
constexpr int kStrWaiting = 2326;       // "%1 – %2 – čeká"
constexpr int kStrApplied = 2327;       // "%1 – %2 – použita %3 (%4)"
constexpr int kStrHolds = 2328;         // "co obsahuje"
constexpr int kStrConflicts = 2329;     // "sporná pole: zvolte stranu u každého"
constexpr int kStrSidePanel = 2330;     // "ústředna"
constexpr int kStrSideMine = 2331;      // "připravená změna"
constexpr int kStrChooseSide = 2332;    // "zvolte"
constexpr int kStrTakeChosen = 2333;    // "použij zvolené"
constexpr int kStrSaved = 2334;         // "připravená změna uložena do knihy: %1"
constexpr int kStrFieldOne = 2335, kStrFieldFew = 2336, kStrFieldMany = 2337;  // "%1 pole/pole/polí"
constexpr int kStrNothingPrepared = 2338;  // nothing differs from the book's configuration
constexpr int kStrInPages = 2339;       // "připravená změna je ve stránkách (%1); …"
constexpr int kStrMarked = 2340;        // " – připravená změna označena jako použitá"
constexpr int kStrWaitingNote = 2341;   // " – čeká připravená změna z %1 (%2): %3"
constexpr int kStrCannotSave = 2342;    // "Připravenou změnu nelze uložit: %1"
constexpr int kStrReadFirst = 2343;     // "Nejprve načtěte celou ústřednu %1 …"
constexpr int kStrHeldAlready = 2344;   // the panel holds the change already
constexpr int kStrField = 2345, kStrOnPanel = 2346, kStrInChange = 2347, kStrSide = 2348;
constexpr int kStrCannotRead = 2349;    // "Připravenou změnu nelze přečíst: %1"
constexpr int kStrCannotMark = 2360;    // " – připravenou změnu nelze označit jako použitou: %1"
constexpr int kStrEditsGo = 2363;       // the pages' edits would go: apply all the same?
constexpr int kStrShowCodes = 296;      // "zobraz kódy"
constexpr int kStrClose = 269;          // "zavři"

// Object names of the controls.
constexpr int kPanelId = 2381, kListId = 2382, kHoldsId = 2383, kPrepareId = 2384, kApplyId = 2385,
              kTemplateId = 2386, kCloseId = 2387, kConflictsId = 2388, kTakeChosenId = 2389, kSideId = 2390,
              kShowCodesId = 2364;

enum Column { kColField, kColPanel, kColMine, kColSide, kColumns };
// The values are the indexes of the side box's items, so the order must match addItems() in
// ShowConflicts(): index 0 means no side chosen yet, 1 the panel's value, 2 the prepared one.
enum SideItem { kItemNone, kItemPanel, kItemMine };


QString Fields(qint64 n) { return PanelCount(n, kStrFieldOne, kStrFieldFew, kStrFieldMany); }

QString ItemText(const PreparedChange& c) {
  const QString made = PanelDateTime(c.time);
  // All texts go in with one arg() call, so a "%1" inside a machine name is not taken for a place
  // to fill.
  if (!c.done) return Str(kStrWaiting).arg(made, c.machine);
  return Str(kStrApplied).arg(made, c.machine, PanelDateTime(c.doneAt), PrintableText(c.doneBy));
}

// What the panel on the port is known to hold, when that is every block of
// a settings file.
std::optional<QByteArray> WholePanel(const KnownPanel& known) {
  // One slice not fully known is enough to refuse. The zeros of the starting image would otherwise
  // pass for the panel's own values in the merge and in the comparison after it.
  for (const CfgSlice& s : kCfgSlices)
    if (!known.Knows(s.panelAddress, uint32_t(s.size))) return std::nullopt;
  return known.Over(QByteArray(kCfgFileSize, '\0'));
}

}  // namespace

PreparedWindow::PreparedWindow(CBrentaDlg& dlg) : QDialog(&dlg), dlg_(dlg), root_(BookRoot()) {
  setWindowTitle(Str(kStrTitle));
  setObjectName(QStringLiteral("preparedWindow"));

  panel_ = new QLabel(this);
  panel_->setObjectName(IdName(kPanelId));
  panel_->setWordWrap(true);
  list_ = Named(new QListWidget(this), kListId, kStrTitle);
  holds_ = Named(new QListWidget(this), kHoldsId, kStrHolds);
  prepare_ = Button(this, kPrepareId, kStrPrepare);
  apply_ = Button(this, kApplyId, kStrApply);
  template_ = Button(this, kTemplateId, kStrTemplate);
  close_ = Button(this, kCloseId, kStrClose);
  conflictsLabel_ = new QLabel(Str(kStrConflicts), this);
  conflicts_ = Named(new QTableWidget(0, kColumns, this), kConflictsId, kStrConflicts);
  conflicts_->setHorizontalHeaderLabels({Str(kStrField), Str(kStrOnPanel), Str(kStrInChange), Str(kStrSide)});
  conflicts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  conflicts_->setSelectionMode(QAbstractItemView::NoSelection);
  conflicts_->verticalHeader()->hide();
  conflicts_->horizontalHeader()->setSectionResizeMode(kColField, QHeaderView::Stretch);
  conflictsLabel_->setBuddy(conflicts_);
  takeChosen_ = Button(this, kTakeChosenId, kStrTakeChosen);
  showCodes_ = Named(new QCheckBox(Str(kStrShowCodes), this), kShowCodesId, kStrShowCodes);

  auto* listLabel = new QLabel(Str(kStrTitle), this);
  listLabel->setBuddy(list_);
  auto* holdsLabel = new QLabel(Str(kStrHolds), this);
  holdsLabel->setBuddy(holds_);
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(listLabel);
  left->addWidget(list_, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(holdsLabel);
  right->addWidget(holds_, 1);
  lists->addLayout(left, 2);
  lists->addLayout(right, 3);
  auto* conflictButtons = new QHBoxLayout;
  conflictButtons->addStretch(1);
  conflictButtons->addWidget(takeChosen_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(prepare_);
  buttons->addWidget(apply_);
  buttons->addWidget(template_);
  buttons->addStretch(1);
  buttons->addWidget(showCodes_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel_);
  layout->addLayout(lists, 1);
  layout->addWidget(conflictsLabel_);
  layout->addWidget(conflicts_, 1);
  layout->addLayout(conflictButtons);
  layout->addLayout(buttons);

  connect(list_, &QListWidget::itemSelectionChanged, this, [this] { ShowChosen(); });
  connect(prepare_, &QPushButton::clicked, this, [this] { Prepare(); });
  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  connect(template_, &QPushButton::clicked, this, [this] { ShowTemplates(dlg_); });
  connect(takeChosen_, &QPushButton::clicked, this, [this] { TakeMerge(); });
  // The conflict texts are made inside MergeFields(), so showing or masking the codes takes a new
  // merge from the three images kept by Apply(). The same inputs give the same conflicts in the
  // same order, which is why the chosen sides can be carried over by row number.
  connect(showCodes_, &QCheckBox::toggled, this, [this](bool show) {
    ShowChosen();
    if (!applying_) return;
    // The same conflicts with their texts again; the sides chosen stay.
    QList<int> chosen;
    // Must come before ShowConflicts(), which replaces every box with a new one standing at
    // "choose".
    for (int r = 0; r < conflicts_->rowCount(); ++r)
      if (auto* box = qobject_cast<QComboBox*>(conflicts_->cellWidget(r, kColSide))) chosen << box->currentIndex();
    merge_ = MergeFields(applyingBase_, applyingResult_, applyingPanel_, {.showSecrets = show});
    ShowConflicts();
    // Setting an index also runs the box's handler, which enables the take button again once the
    // last side is back. With sides 1 and 2 to restore, the button stays off after the first row
    // and comes on after the second.
    for (int r = 0; r < conflicts_->rowCount() && r < chosen.size(); ++r)
      if (auto* box = qobject_cast<QComboBox*>(conflicts_->cellWidget(r, kColSide))) box->setCurrentIndex(chosen[r]);
  });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  // Comes after the connections, because Refresh() relies on the selection signal to fill the
  // right-hand list and to set the apply button.
  Refresh();
  const QFontMetrics fm(font());
  // Measured in letters and lines of the font, so the window grows with the user's text size.
  resize(fm.horizontalAdvance(QLatin1Char('x')) * 140, fm.lineSpacing() * 32);
}

// A configuration opened from the book wins over the panel known on the port. The two can differ,
// so Apply() compares this result with the known panel before it merges anything.
QString PreparedWindow::imei() const {
  const QString opened = dlg_.bookOpening().imei;
  return opened.isEmpty() ? dlg_.knownPanel().imei() : opened;
}

void PreparedWindow::Refresh() {
  const QString panel = imei();
  if (panel.isEmpty()) {
    panel_->setText(Str(kStrNoPanel));
  } else {
    const QString name = PrintableText(ReadNotes(root_, panel).name.trimmed());
    panel_->setText(Str(kStrPanel).arg(name.isEmpty() ? panel : name + QStringLiteral(" (") + panel + ')'));
  }
  changes_ = panel.isEmpty() ? QList<PreparedChange>() : PreparedChanges(root_, panel);
  list_->clear();
  int waiting = -1;
  for (qsizetype i = 0; i < changes_.size(); ++i) {
    list_->addItem(ItemText(changes_[i]));
    // Keeps the first change not yet applied, in the order PreparedChanges() gives. With done,
    // waiting, waiting the chosen row is 1.
    if (waiting < 0 && !changes_[i].done) waiting = int(i);
  }
  // Asks for a book opening and not just for imei(): the opened image is the base a new change is
  // compared with, and a panel known only from the port has none here.
  prepare_->setEnabled(!dlg_.bookOpening().imei.isEmpty());
  // While a change waits for its sides the table is left alone, since building it again would
  // throw away the sides already chosen.
  if (!applying_) ShowConflicts();
  // Selecting a row reaches ShowChosen() through the signal. With nothing waiting it is called
  // directly, so that the details are emptied and the apply button is set for an empty choice too.
  if (waiting >= 0)
    list_->setCurrentRow(waiting);
  else
    ShowChosen();
}

void PreparedWindow::ShowChosen() {
  holds_->clear();
  const int row = list_->currentRow();
  const bool chosen = row >= 0 && row < changes_.size();
  // Also off while another change waits for its sides: a second Apply() would replace the merge
  // those sides belong to.
  apply_->setEnabled(chosen && !changes_[row].done && !applying_);
  if (!chosen) return;
  QByteArray base, result;
  QString error;
  if (!ReadPrepared(changes_[row], &base, &result, &error)) {
    holds_->addItem(Str(kStrCannotRead).arg(error));
    return;
  }
  for (const FieldDifference& d : Differences(base, result, {.showSecrets = showCodes_->isChecked()}))
    holds_->addItem(DifferenceText(d));
}

void PreparedWindow::Prepare() {
  if (dlg_.transferRunning()) return;
  const CBrentaDlg::BookOpening opening = dlg_.bookOpening();
  if (opening.imei.isEmpty()) {
    Prompts().Error(this, Str(kStrNoPanel));
    return;
  }
  const QByteArray result = CfgFromPages(dlg_);
  // Counts fields and not bytes, so pages that differ from the opened image in no field save
  // nothing and the book gets no empty change.
  const qsizetype fields = Differences(opening.image, result).size();
  if (fields == 0) {
    dlg_.SetStatusString(kStrNothingPrepared);
    return;
  }
  PreparedChange change;
  QString error;
  // Base and result are saved together, because a later merge needs both to tell what the change
  // altered from what the panel altered meanwhile.
  if (!SavePrepared(root_, opening.imei, opening.image, result, QDateTime::currentDateTime(), MachineName(), &change,
                    &error)) {
    Prompts().Error(this, Str(kStrCannotSave).arg(error));
    return;
  }
  // What the pages show is now in the book.
  dlg_.PagesMatchSource();
  dlg_.SetStatusText(Str(kStrSaved).arg(Fields(fields)));
  Refresh();
  // Refresh() picks the first waiting change, which may be an older one, so the change just saved
  // is found by its stem and chosen instead.
  for (qsizetype i = 0; i < changes_.size(); ++i)
    if (changes_[i].stem == change.stem) list_->setCurrentRow(int(i));
}

void PreparedWindow::Apply() {
  const int row = list_->currentRow();
  if (dlg_.transferRunning() || row < 0 || row >= changes_.size() || changes_[row].done) return;
  const PreparedChange change = changes_[row];
  const std::optional<QByteArray> panel = WholePanel(dlg_.knownPanel());
  // The whole panel must be known, and it must be the panel this window is about. With one panel's
  // configuration open from the book and another on the port, the change would be merged into the
  // wrong panel's settings.
  if (!panel || dlg_.knownPanel().imei() != imei()) {
    Prompts().Error(this, Str(kStrReadFirst).arg(imei()));
    return;
  }
  // The merge starts from the panel as read: edits of the pages that are
  // neither in the panel nor in a file would go.
  const std::vector<int> edited = dlg_.EditedPages();
  // Asked before any applying state is set, so a refusal leaves the window and the pages as they
  // were.
  if (!edited.empty()) {
    QStringList names;
    for (int i : edited) names << PageLabel(static_cast<MemBlockId>(i));
    if (!Prompts().Question(this, Str(kStrEditsGo).arg(names.join(QStringLiteral(", "))), false)) return;
  }
  QByteArray base, result;
  QString error;
  if (!ReadPrepared(change, &base, &result, &error)) {
    Prompts().Error(this, Str(kStrCannotRead).arg(error));
    return;
  }
  merge_ = MergeFields(base, result, *panel, {.showSecrets = showCodes_->isChecked()});
  // Set before ShowConflicts(), which shows the table only while applying_ holds a change. The
  // three images are kept so that the codes box can repeat the merge.
  applying_ = change;
  applyingBase_ = base;
  applyingResult_ = result;
  applyingPanel_ = *panel;
  if (!merge_.conflicts.isEmpty()) {
    ShowConflicts();
    apply_->setEnabled(false);
    return;
  }
  // Without conflicts the table has no rows, as ShowConflicts() empties it whenever no change is
  // being applied, so TakeMerge() finds no side missing and goes straight on.
  TakeMerge();
}

void PreparedWindow::ShowConflicts() {
  const bool shown = applying_ && !merge_.conflicts.isEmpty();
  conflictsLabel_->setVisible(shown);
  conflicts_->setVisible(shown);
  takeChosen_->setVisible(shown);
  conflicts_->setRowCount(shown ? int(merge_.conflicts.size()) : 0);
  if (!shown) return;
  for (int i = 0; i < conflicts_->rowCount(); ++i) {
    const MergeConflict& c = merge_.conflicts[i];
    // Rows may still hold the cells of an earlier call; the table deletes an old item or cell
    // widget when a new one takes its place.
    conflicts_->setItem(i, kColField, new QTableWidgetItem(c.label));
    conflicts_->setItem(i, kColPanel, new QTableWidgetItem(c.panelText));
    conflicts_->setItem(i, kColMine, new QTableWidgetItem(c.mineText));
    auto* side = new QComboBox(conflicts_);
    side->setObjectName(IdName(kSideId));
    side->setAccessibleName(c.label);
    side->addItems({Str(kStrChooseSide), Str(kStrSidePanel), Str(kStrSideMine)});
    // Connected after the items are added, since adding the first item already changes the index.
    // The handler checks every row and not just its own, so the take button comes on only when no
    // box is left at "choose", and goes off again if one returns there.
    connect(side, &QComboBox::currentIndexChanged, this, [this] {
      bool all = true;
      for (int r = 0; r < conflicts_->rowCount(); ++r)
        if (auto* box = qobject_cast<QComboBox*>(conflicts_->cellWidget(r, kColSide)))
          all = all && box->currentIndex() != kItemNone;
      takeChosen_->setEnabled(all);
    });
    conflicts_->setCellWidget(i, kColSide, side);
  }
  conflicts_->resizeColumnToContents(kColPanel);
  conflicts_->resizeColumnToContents(kColMine);
  conflicts_->resizeColumnToContents(kColSide);
  takeChosen_->setEnabled(false);
}

void PreparedWindow::TakeMerge() {
  if (!applying_ || dlg_.transferRunning()) return;
  // Sides are gathered in row order, which is the order of merge_.conflicts; Resolved() gets them
  // by position.
  QList<MergeSide> sides;
  for (int r = 0; r < conflicts_->rowCount(); ++r) {
    auto* box = qobject_cast<QComboBox*>(conflicts_->cellWidget(r, kColSide));
    if (!box || box->currentIndex() == kItemNone) return;  // every conflict needs its side
    sides << (box->currentIndex() == kItemMine ? MergeSide::kMine : MergeSide::kPanel);
  }
  const PreparedChange change = *applying_;
  const QByteArray image = Resolved(merge_, applyingResult_, sides);
  const std::optional<QByteArray> panel = WholePanel(dlg_.knownPanel());
  // The change and the resolved image are copied out above, so the pending state can be dropped
  // here; ShowConflicts() then hides and empties the table.
  applying_.reset();
  merge_ = {};
  ShowConflicts();
  if (!panel) return;
  ShowCfgInPages(dlg_, image);
  // With no chunk to write, "ulož změny" would end at "nothing to change" and never reach
  // MarkAppliedChangeWritten(), so the change is marked applied here. Dropping appliedChange()
  // keeps a later write from marking a change taken earlier.
  if (ChunkCount(ChangedPlan(*panel, image)) == 0) {
    QString error;
    dlg_.appliedChange().reset();
    dlg_.SetStatusText(Str(kStrHeldAlready) +
                       (MarkApplied(change, InstallerName(), QDateTime::currentDateTime(), &error)
                            ? Str(kStrMarked)
                            : Str(kStrCannotMark).arg(error)));
  } else {
    // Only remembered here: the book is marked after a write that completed and skipped no chunk.
    // The count shown is of fields that differ from the panel, so it can be smaller than the
    // change's own count.
    dlg_.appliedChange() = change;
    dlg_.SetStatusText(Str(kStrInPages).arg(Fields(Differences(*panel, image).size())));
  }
  Refresh();
}

void PreparedWindow::hideEvent(QHideEvent* event) {
  // Unticking fires the toggled handler, which rewrites the details and any waiting conflicts with
  // the codes masked.
  showCodes_->setChecked(false);
  QDialog::hideEvent(event);
}

void ShowPreparedChanges(CBrentaDlg& dlg) {
  BringToFront(OwnWindow<PreparedWindow>(dlg));
}

QString WaitingChangeNote(const QString& imei) {
  const std::optional<PreparedChange> waiting = WaitingChange(BookRoot(), imei);
  if (!waiting) return {};
  QByteArray base, result;
  QString error;
  // A change that cannot be read is still announced, with a count of 0 fields.
  const qsizetype fields = ReadPrepared(*waiting, &base, &result, &error) ? Differences(base, result).size() : 0;
  return Str(kStrWaitingNote).arg(PanelDateTime(waiting->time), waiting->machine, Fields(fields));
}

QString MarkAppliedChangeWritten(CBrentaDlg& dlg) {
  std::optional<PreparedChange>& applied = dlg.appliedChange();
  if (!applied) return {};
  // Copied before the reset, because applied refers to the main window's own value. Resetting
  // first means the mark is tried once: if it fails, the status text says so and a later write
  // does not repeat it.
  const PreparedChange change = *applied;
  applied.reset();
  QString error;
  const bool marked = MarkApplied(change, InstallerName(), QDateTime::currentDateTime(), &error);
  // The window may never have been opened. When it exists it is a direct child of the main window,
  // and its list must show the new mark.
  if (auto* window = dlg.findChild<PreparedWindow*>(QString(), Qt::FindDirectChildrenOnly)) window->Refresh();
  return marked ? Str(kStrMarked) : Str(kStrCannotMark).arg(error);
}
