#include "app/bookwindow.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/cbrentadlg.h"
#include "app/comparesettings.h"
#include "app/settingsfile.h"
#include "app/visitpaper.h"
#include "app/wholeread.h"
#include "pages/dialogtable.h"
#include "pages/prompts.h"
#include "panel/knownpanel.h"
#include "panel/panelbook.h"
#include "panel/paneltext.h"

namespace {

constexpr int kStrTitle = 302;        // "kniha ústředen"
constexpr int kStrPanels = 316;       // "ústředny"
constexpr int kStrName = 317;         // "název"
constexpr int kStrImei = 318;         // "IMEI"
constexpr int kStrLastVisit = 319;    // "poslední návštěva"
constexpr int kStrConfigCount = 320;  // "konfigurací"
constexpr int kStrConfigs = 321;      // "uložené konfigurace"
constexpr int kStrSiteName = 322;     // "název (místo, zákazník)"
constexpr int kStrNotes = 323;        // "poznámky"
constexpr int kStrSaveNotes = 324;    // "ulož název a poznámky"
constexpr int kStrOpen = 325;         // "otevři ve stránkách"
constexpr int kStrCompare = 326;      // "porovnej se stránkami"
constexpr int kStrFolder = 327;       // "otevři složku"
constexpr int kStrEmpty = 328;        // the book holds no panel yet
constexpr int kStrNotesSaved = 329;   // "název a poznámky uloženy"
constexpr int kStrNotesFailed = 330;  // "Název a poznámky nelze uložit: %1"
constexpr int kStrFolderFailed = 331; // "Složku %1 nelze otevřít."
constexpr int kStrCannotCompare = 266;  // "Soubor %1 nelze porovnat: %2"
constexpr int kStrClose = 269;        // "zavři"
constexpr int kStrFuture = 946;       // " – datum v budoucnosti"
constexpr int kStrVisit = 2137;       // "záznam o návštěvě"

// Object names of the controls.
constexpr int kPanelsId = 1800;
constexpr int kNameId = 1801;
constexpr int kNotesId = 1802;
constexpr int kSaveNotesId = 1803;
constexpr int kConfigsId = 1804;
constexpr int kOpenId = 1805;
constexpr int kCompareId = 1806;
constexpr int kFolderId = 1807;
constexpr int kCloseId = 1808;
constexpr int kEmptyId = 1809;
constexpr int kVisitId = 2100;

enum Column { kColName, kColImei, kColLastVisit, kColCount, kColumns };

QString IdName(int id) { return QStringLiteral("id%1").arg(id); }

template <class W>
W* Named(W* w, int id, int nameString) {
  w->setObjectName(IdName(id));
  w->setAccessibleName(PanelLabel(nameString));
  return w;
}

QPushButton* Button(QWidget* parent, int id, int text) {
  auto* b = Named(new QPushButton(Str(text), parent), id, text);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

BookWindow::BookWindow(CBrentaDlg& dlg) : QDialog(&dlg), dlg_(dlg), root_(BookRoot()) {
  setWindowTitle(Str(kStrTitle));
  setObjectName(QStringLiteral("bookWindow"));

  empty_ = new QLabel(Str(kStrEmpty), this);
  empty_->setObjectName(IdName(kEmptyId));
  empty_->setWordWrap(true);

  panels_ = Named(new QTableWidget(0, kColumns, this), kPanelsId, kStrPanels);
  panels_->setHorizontalHeaderLabels(
      {Str(kStrName), Str(kStrImei), Str(kStrLastVisit), Str(kStrConfigCount)});
  panels_->setSelectionBehavior(QAbstractItemView::SelectRows);
  panels_->setSelectionMode(QAbstractItemView::SingleSelection);
  panels_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  panels_->verticalHeader()->hide();
  panels_->horizontalHeader()->setStretchLastSection(true);

  name_ = Named(new QLineEdit(this), kNameId, kStrSiteName);
  notes_ = Named(new QPlainTextEdit(this), kNotesId, kStrNotes);
  notes_->setTabChangesFocus(true);
  saveNotes_ = Button(this, kSaveNotesId, kStrSaveNotes);
  configs_ = Named(new QListWidget(this), kConfigsId, kStrConfigs);
  open_ = Button(this, kOpenId, kStrOpen);
  compare_ = Button(this, kCompareId, kStrCompare);
  // Created in the order Tab goes through them: as they stand.
  visit_ = Button(this, kVisitId, kStrVisit);
  folder_ = Button(this, kFolderId, kStrFolder);
  close_ = Button(this, kCloseId, kStrClose);

  auto* left = new QGroupBox(Str(kStrPanels), this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->addWidget(empty_);
  leftLayout->addWidget(panels_, 1);

  auto* about = new QFormLayout;
  about->addRow(Str(kStrSiteName), name_);
  about->addRow(Str(kStrNotes), notes_);
  auto* notesButtons = new QHBoxLayout;
  notesButtons->addStretch(1);
  notesButtons->addWidget(saveNotes_);

  auto* configButtons = new QHBoxLayout;
  configButtons->addWidget(open_);
  configButtons->addWidget(compare_);
  configButtons->addWidget(visit_);
  configButtons->addStretch(1);
  configButtons->addWidget(folder_);

  auto* right = new QVBoxLayout;
  right->addLayout(about);
  right->addLayout(notesButtons);
  auto* configsLabel = new QLabel(Str(kStrConfigs), this);
  configsLabel->setBuddy(configs_);
  right->addWidget(configsLabel);
  right->addWidget(configs_, 1);
  right->addLayout(configButtons);

  auto* columns = new QHBoxLayout;
  columns->addWidget(left, 3);
  columns->addLayout(right, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(bottom);

  connect(panels_, &QTableWidget::itemSelectionChanged, this, [this] { ShowPanel(); });
  connect(configs_, &QListWidget::itemSelectionChanged, this, [this] {
    const bool chosen = !chosenConfig().isEmpty();
    open_->setEnabled(chosen);
    compare_->setEnabled(chosen);
  });
  connect(configs_, &QListWidget::itemDoubleClicked, this, [this] { OpenConfig(); });
  connect(saveNotes_, &QPushButton::clicked, this, [this] { SaveNotes(); });
  connect(open_, &QPushButton::clicked, this, [this] { OpenConfig(); });
  connect(compare_, &QPushButton::clicked, this, [this] { CompareConfig(); });
  connect(folder_, &QPushButton::clicked, this, [this] { OpenFolder(); });
  connect(visit_, &QPushButton::clicked, this, [this] { SaveVisit(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  Refresh();
  const QFontMetrics fm(font());
  resize(fm.horizontalAdvance(QLatin1Char('x')) * 150, fm.lineSpacing() * 30);
}

QString BookWindow::chosenImei() const {
  const QList<QTableWidgetItem*> chosen = panels_->selectedItems();
  if (chosen.isEmpty()) return {};
  const QTableWidgetItem* imei = panels_->item(chosen.first()->row(), kColImei);
  return imei ? imei->text() : QString();
}

QString BookWindow::chosenConfig() const {
  const QList<QListWidgetItem*> chosen = configs_->selectedItems();
  return chosen.isEmpty() ? QString() : chosen.first()->data(Qt::UserRole).toString();
}

void BookWindow::Refresh() {
  const QString keep = chosenImei();
  const QList<BookPanel> panels = BookPanels(root_);
  {
    const QSignalBlocker block(panels_);
    panels_->setRowCount(int(panels.size()));
    for (int row = 0; row < panels.size(); ++row) {
      const BookPanel& p = panels.at(row);
      const QStringList cells{p.name, p.imei, VisitText(p.lastVisit), QString::number(p.configCount)};
      for (int c = 0; c < kColumns; ++c) panels_->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    }
    panels_->resizeColumnsToContents();
  }
  empty_->setVisible(panels.isEmpty());
  ChoosePanel(keep);
  if (chosenImei().isEmpty() && !panels.isEmpty()) panels_->selectRow(0);
  ShowPanel();
}

void BookWindow::ChoosePanel(const QString& imei) {
  for (int row = 0; row < panels_->rowCount(); ++row)
    if (panels_->item(row, kColImei)->text() == imei) {
      panels_->selectRow(row);
      return;
    }
}

void BookWindow::ShowPanel() {
  const QString imei = chosenImei();
  const bool chosen = !imei.isEmpty();
  const PanelNotes notes = chosen ? ReadNotes(root_, imei) : PanelNotes{};
  name_->setText(notes.name);
  notes_->setPlainText(notes.notes);
  configs_->clear();
  if (chosen) {
    // The newest first: the one a person looks for.
    const QList<BookConfig> configs = BookConfigs(root_, imei);
    for (auto it = configs.crbegin(); it != configs.crend(); ++it) {
      auto* item = new QListWidgetItem(VisitText(it->time) +
                                           (it->sequence > 1 ? QStringLiteral(" (%1)").arg(it->sequence) : QString()) +
                                           (it->future ? Str(kStrFuture) : QString()),
                                       configs_);
      item->setData(Qt::UserRole, it->path);
      item->setToolTip(it->path);
    }
  }
  for (QWidget* w : {static_cast<QWidget*>(name_), static_cast<QWidget*>(notes_),
                     static_cast<QWidget*>(saveNotes_), static_cast<QWidget*>(folder_),
                     static_cast<QWidget*>(visit_)})
    w->setEnabled(chosen);
  open_->setEnabled(false);
  compare_->setEnabled(false);
}

void BookWindow::SaveNotes() {
  const QString imei = chosenImei();
  if (imei.isEmpty()) return;
  QString error;
  if (!WriteNotes(root_, imei, {name_->text(), notes_->toPlainText()}, &error)) {
    Prompts().Error(this, Str(kStrNotesFailed).arg(error));
    return;
  }
  dlg_.SetStatusString(kStrNotesSaved);
  dlg_.RefreshTitle();
  Refresh();
}

void BookWindow::OpenConfig() {
  const QString path = chosenConfig();
  if (path.isEmpty() || dlg_.transferRunning()) return;
  if (!LoadSettingsFrom(dlg_, path)) return;
  QByteArray image;
  QString reason;
  if (ReadComparedFile(path, &image, &reason)) dlg_.SetBookOpening({chosenImei(), image});
}

void BookWindow::CompareConfig() {
  const QString path = chosenConfig();
  if (path.isEmpty() || dlg_.transferRunning()) return;
  QByteArray bytes;
  QString reason;
  if (!ReadComparedFile(path, &bytes, &reason)) {
    Prompts().Error(this, Str(kStrCannotCompare).arg(path, reason));
    return;
  }
  dlg_.ShowComparison(CfgFromPages(dlg_), bytes);
}

void BookWindow::OpenFolder() {
  const QString folder = PanelFolder(root_, chosenImei());
  if (folder.isEmpty()) return;
  if (!Prompts().OpenFolder(this, folder)) Prompts().Error(this, Str(kStrFolderFailed).arg(folder));
}

void BookWindow::SaveVisit() {
  const QString imei = chosenImei();
  if (!imei.isEmpty()) SaveVisitRecord(this, dlg_, root_, imei, chosenConfig());
}

void ShowPanelBook(CBrentaDlg& dlg) {
  auto* window = dlg.findChild<BookWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (!window) {
    window = new BookWindow(dlg);
    window->setAttribute(Qt::WA_DeleteOnClose);
  } else {
    window->Refresh();
  }
  window->ChoosePanel(dlg.knownPanel().imei());
  window->show();
  window->raise();
  window->activateWindow();
}
