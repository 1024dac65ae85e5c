/*
 * Shows the book of panels: a searchable table on the left and, for the chosen row, its name,
 * saved configurations and history on the right. Data comes from two folders, the book at root_
 * and the local book, which are merged for display when they differ. Refresh() refills the table
 * and then has ShowPanel() fill the right side, which a change of selection does as well. The
 * widgets themselves hold the choice: the actions ask chosenImei() and chosenConfig() for it, and
 * an empty string means nothing is chosen. Saving notes and moving waiting files finish with
 * Refresh(), so the window shows what is then on disk.
 */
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
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/cbrentadlg.h"
#include "app/windowcontrols.h"
#include "app/comparesettings.h"
#include "app/settingsfile.h"
#include "app/visitpaper.h"
#include "app/wholeread.h"
#include "pages/dialogtable.h"
#include "link/settings.h"
#include "pages/prompts.h"
#include "panel/bookhistory.h"
#include "panel/booklocal.h"
#include "panel/booknotes.h"
#include "panel/knownpanel.h"
#include "panel/panelbook.h"
#include "panel/whoami.h"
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
constexpr int kStrHistory = 2211;     // "historie"
constexpr int kStrTime = 2212;        // "čas"
constexpr int kStrWhat = 2213;        // "co"
constexpr int kStrInstaller = 2214;   // "technik"
constexpr int kStrMachine = 2215;     // "počítač"
constexpr int kStrDetail = 2216;      // "popis"
constexpr int kStrKindVisit = 2217;   // "návštěva" … "konfliktní kopie" (HistoryKind order)
constexpr int kStrSkipped = 2223;     // "přeskočeno"
constexpr int kStrNewNote = 2224;     // "nová poznámka"
constexpr int kStrSearch = 2225;      // "hledej (název, IMEI, poznámky)"
// ShowWaiting() hands all three texts to PanelCount(), which picks by the number of files, and
// then fills in the local book's path.
constexpr int kStrWaitingOne = 2226;  // "%1 soubor čeká v místní knize %2"
constexpr int kStrWaitingFew = 2227;
constexpr int kStrWaitingMany = 2228;
constexpr int kStrMove = 2229;        // "přesuň do knihy"
constexpr int kStrMoved = 2230;       // "přesunuto z místní knihy do knihy: %1"
constexpr int kStrNotMoved = 2231;    // "Tyto soubory zůstávají v místní knize: …"
constexpr int kStrConflict = 2232;    // " – konfliktní kopie"
constexpr int kStrOutOfReach = 2233;  // "kniha %1 je mimo dosah"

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
constexpr int kSearchId = 2240;
constexpr int kHistoryId = 2241;
constexpr int kWaitingId = 2242;
constexpr int kMoveId = 2243;
constexpr int kInstallerId = 2244;

// The header labels in the constructor and the cells in Refresh() are listed in this order, so a
// new column has to be added in all three places. kColumns is the count and stays last.
enum Column { kColName, kColImei, kColLastVisit, kColCount, kColumns };


}  // namespace

// root_ is read once here and no method changes it, so the window stays with one book while it is
// open. The table is filled last, when the controls that Refresh() touches exist and their signals
// are connected.
BookWindow::BookWindow(CBrentaDlg& dlg) : QDialog(&dlg), dlg_(dlg), root_(BookRoot()) {
  setWindowTitle(Str(kStrTitle));
  setObjectName(QStringLiteral("bookWindow"));

  empty_ = new QLabel(Str(kStrEmpty), this);
  empty_->setObjectName(IdName(kEmptyId));
  empty_->setWordWrap(true);

  panels_ = Named(new QTableWidget(0, kColumns, this), kPanelsId, kStrPanels);
  panels_->setHorizontalHeaderLabels(
      {Str(kStrName), Str(kStrImei), Str(kStrLastVisit), Str(kStrConfigCount)});
  // Whole rows and one at a time: chosenImei() takes the row of the first selected cell and relies
  // on there being no other.
  panels_->setSelectionBehavior(QAbstractItemView::SelectRows);
  panels_->setSelectionMode(QAbstractItemView::SingleSelection);
  panels_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  panels_->verticalHeader()->hide();
  panels_->horizontalHeader()->setStretchLastSection(true);

  search_ = Named(new QLineEdit(this), kSearchId, kStrSearch);
  search_->setPlaceholderText(Str(kStrSearch));
  search_->setClearButtonEnabled(true);
  waiting_ = new QLabel(this);
  waiting_->setObjectName(IdName(kWaitingId));
  waiting_->setWordWrap(true);
  move_ = Button(this, kMoveId, kStrMove);
  name_ = Named(new QLineEdit(this), kNameId, kStrSiteName);
  notes_ = Named(new QPlainTextEdit(this), kNotesId, kStrNewNote);
  notes_->setTabChangesFocus(true);
  notes_->setMaximumHeight(notes_->fontMetrics().lineSpacing() * 5);
  installer_ = Named(new QLineEdit(InstallerName(), this), kInstallerId, kStrInstaller);
  history_ = Named(new QTreeWidget(this), kHistoryId, kStrHistory);
  history_->setHeaderLabels({Str(kStrTime), Str(kStrWhat), Str(kStrInstaller), Str(kStrMachine), Str(kStrDetail)});
  history_->setRootIsDecorated(false);
  // Lets the tree skip measuring each row. It holds because ShowPanel() puts line breaks out of
  // the text before adding it.
  history_->setUniformRowHeights(true);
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
  leftLayout->addWidget(search_);
  leftLayout->addWidget(empty_);
  leftLayout->addWidget(panels_, 1);
  auto* waitingRow = new QHBoxLayout;
  waitingRow->addWidget(waiting_, 1);
  waitingRow->addWidget(move_);
  leftLayout->addLayout(waitingRow);

  auto* about = new QFormLayout;
  about->addRow(Str(kStrSiteName), name_);
  about->addRow(Str(kStrNewNote), notes_);
  about->addRow(Str(kStrInstaller), installer_);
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
  auto* historyLabel = new QLabel(Str(kStrHistory), this);
  historyLabel->setBuddy(history_);
  right->addWidget(historyLabel);
  right->addWidget(history_, 3);

  auto* columns = new QHBoxLayout;
  columns->addWidget(left, 1);
  columns->addLayout(right, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(bottom);

  connect(panels_, &QTableWidget::itemSelectionChanged, this, [this] { ShowPanel(); });
  // Opening and comparing need a chosen file, while the other buttons of that row depend on the
  // panel alone and are switched in ShowPanel().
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
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { Search(text); });
  connect(move_, &QPushButton::clicked, this, [this] { MoveWaitingFiles(); });
  // Runs on Enter or when the field loses focus, not at each key. Blank input is stored as an
  // empty setting, and the field then shows what InstallerName() falls back to.
  connect(installer_, &QLineEdit::editingFinished, this, [this] {
    // The account's name is the default, not a setting of its own.
    const QString typed = installer_->text().simplified();
    SetInstallerSetting(typed);
    if (typed.isEmpty()) installer_->setText(InstallerName());
  });

  // What waited in the local book goes into the book once it is reachable.
  if (QFileInfo(LocalBookRoot()) != QFileInfo(root_) && !WaitingFiles(LocalBookRoot()).isEmpty() &&
      QFileInfo(root_).isDir() && QFileInfo(root_).isWritable())
    MoveWaitingFiles();
  else
    Refresh();
  // Sized in characters and lines, about 150 by 40, so the window grows with the font.
  const QFontMetrics fm(font());
  resize(fm.horizontalAdvance(QLatin1Char('x')) * 150, fm.lineSpacing() * 40);
}

// The IMEI is the key for everything done with a panel. It is read from the table's text, so it
// stays right when rows change places after a refill.
QString BookWindow::chosenImei() const {
  const QList<QTableWidgetItem*> chosen = panels_->selectedItems();
  if (chosen.isEmpty()) return {};
  const QTableWidgetItem* imei = panels_->item(chosen.first()->row(), kColImei);
  return imei ? imei->text() : QString();
}

// Gives the full path that ShowPanel() stored with the list item; the visible label is for reading
// and could not be turned back into a path.
QString BookWindow::chosenConfig() const {
  const QList<QListWidgetItem*> chosen = configs_->selectedItems();
  return chosen.isEmpty() ? QString() : chosen.first()->data(Qt::UserRole).toString();
}

// Rebuilds the table and keeps the chosen panel by IMEI, since its row number may change. For a
// panel found in both books the entry from root_ is the one listed, so the name, last visit and
// count in the table come from there.
void BookWindow::Refresh() {
  const QString keep = chosenImei();
  QList<BookPanel> panels = BookPanels(root_, QDateTime::currentDateTime(), true);
  // Panels known only to the local book (read while the book was out of
  // reach) are listed too.
  const QString local = LocalBookRoot();
  if (QFileInfo(local) != QFileInfo(root_))
    for (const BookPanel& p : BookPanels(local, QDateTime::currentDateTime(), true))
      if (std::none_of(panels.begin(), panels.end(), [&p](const BookPanel& q) { return q.imei == p.imei; }))
        panels.append(p);
  notesText_.clear();
  // Lower-cased once here, so that Search() can go through the notes at each key press without
  // reading files.
  for (const BookPanel& p : panels) notesText_.insert(p.imei, p.notes.toLower());
  {
    // Without the block, changing the rows could emit a selection change and run ShowPanel() on a
    // half-filled table. It ends with this scope, before a row is chosen below.
    const QSignalBlocker block(panels_);
    panels_->setUpdatesEnabled(false);
    panels_->setRowCount(int(panels.size()));
    for (int row = 0; row < panels.size(); ++row) {
      const BookPanel& p = panels.at(row);
      const QStringList cells{p.name, p.imei, VisitText(p.lastVisit), QString::number(p.configCount)};
      // The table takes ownership of the new item and deletes the one it replaces.
      for (int c = 0; c < kColumns; ++c) panels_->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    }
    // Fitted to the first rows: measuring thousands would take long.
    panels_->horizontalHeader()->setResizeContentsPrecision(200);
    panels_->resizeColumnsToContents();
    panels_->setUpdatesEnabled(true);
  }
  empty_->setVisible(panels.isEmpty());
  ChoosePanel(keep);
  // Falls back to the first row when nothing was chosen before or the chosen panel is no longer
  // listed.
  if (chosenImei().isEmpty() && !panels.isEmpty()) panels_->selectRow(0);
  // Rows are hidden by position, and after the refill a position may hold another panel, so the
  // filter is applied again.
  if (!search_->text().isEmpty()) Search(search_->text());
  ShowWaiting();
  // Called outright, because choosing a row that is already selected emits no signal and the files
  // behind it may have changed.
  ShowPanel();
}

// Hides the rows that match in neither IMEI, name nor notes; blank text shows them all. Case is
// ignored but accents count: " Brno " becomes "brno" and finds "Škola Brno", while "skola" does
// not.
void BookWindow::Search(const QString& text) {
  const QString wanted = text.trimmed().toLower();
  panels_->setUpdatesEnabled(false);
  for (int row = 0; row < panels_->rowCount(); ++row) {
    const QString imei = panels_->item(row, kColImei)->text();
    const bool shown = wanted.isEmpty() || imei.contains(wanted) ||
                       panels_->item(row, kColName)->text().toLower().contains(wanted) ||
                       notesText_.value(imei).contains(wanted);
    panels_->setRowHidden(row, !shown);
  }
  panels_->setUpdatesEnabled(true);
}

// An IMEI that is not in the table leaves the selection as it was; both callers rely on that. When
// the selection does change, its signal brings ShowPanel() along.
void BookWindow::ChoosePanel(const QString& imei) {
  for (int row = 0; row < panels_->rowCount(); ++row)
    if (panels_->item(row, kColImei)->text() == imei) {
      panels_->selectRow(row);
      return;
    }
}

namespace {

// Adds the kind's value to the first string number: value 2 gives 2217 + 2 = 2219. Values up to 5
// fit, as 6 would reach 2223, which is kStrSkipped.
QString KindText(HistoryKind kind) { return Str(kStrKindVisit + int(kind)); }

}  // namespace

// Fills the right side anew from the files of the chosen panel, or empties it when none is chosen.
// Text typed into the name or note field and not yet saved is replaced. The note field starts
// empty because it takes a new note and does not edit an old one.
void BookWindow::ShowPanel() {
  const QString imei = chosenImei();
  const bool chosen = !imei.isEmpty();
  name_->setText(chosen ? PanelName(root_, imei) : QString());
  // A panel read while the book was away may have its name in the local book alone.
  if (chosen && name_->text().isEmpty()) name_->setText(PanelName(LocalBookRoot(), imei));
  notes_->clear();
  configs_->clear();
  history_->clear();
  if (chosen) {
    QList<BookConfig> configs = BookConfigs(root_, imei);
    const QString local = LocalBookRoot();
    // Compares the folders themselves, not the spelling of their paths. If both are the same
    // folder, reading it twice would list each configuration and event twice.
    const bool other = QFileInfo(local) != QFileInfo(root_);
    if (other) configs += BookConfigs(local, imei);
    // Sorted after joining, so that files from both books mix by time. Equal times keep the order
    // they were read in, which the backward walk below turns round.
    std::stable_sort(configs.begin(), configs.end(),
                     [](const BookConfig& a, const BookConfig& b) { return a.time < b.time; });
    // The newest first: the one a person looks for.
    for (auto it = configs.crbegin(); it != configs.crend(); ++it) {
      // The label is the time plus whatever applies: sequence 2 from machine "PC1" adds " (2),
      // PC1", while sequence 1 from an unnamed machine adds nothing. Passing configs_ as the
      // parent appends the item and hands over its ownership.
      auto* item = new QListWidgetItem(VisitText(it->time) +
                                           (it->sequence > 1 ? QStringLiteral(" (%1)").arg(it->sequence) : QString()) +
                                           (it->machine.isEmpty() ? QString() : QStringLiteral(", ") + it->machine) +
                                           (it->future ? Str(kStrFuture) : QString()) +
                                           (it->conflictOf.isEmpty() ? QString() : Str(kStrConflict)),
                                       configs_);
      // This is what chosenConfig() returns.
      item->setData(Qt::UserRole, it->path);
      item->setToolTip(it->path);
    }
    PanelHistoryRead history = PanelHistory(root_, imei);
    if (other) {
      const PanelHistoryRead waiting = PanelHistory(local, imei);
      history.events += waiting.events;
      history.skipped += waiting.skipped;
      // The newest comes first and entries without a valid time go last. The validity test has to
      // come first, so that a dated entry is never measured against an invalid time. With a single
      // book the order given by PanelHistory() stands.
      std::stable_sort(history.events.begin(), history.events.end(), [](const HistoryEvent& a, const HistoryEvent& b) {
        if (a.time.isValid() != b.time.isValid()) return a.time.isValid();
        return a.time > b.time;
      });
    }
    // Entries that could not be taken are shown above the events, with the reason in the last
    // column, so that a gap in the history is noticed.
    for (const QString& why : history.skipped)
      new QTreeWidgetItem(history_, {QString(), Str(kStrSkipped), QString(), QString(), why});
    for (const HistoryEvent& e : history.events) {
      QString what = e.what;
      // Keeps the row to one line: a two-line note "a", "b" shows as "a ⏎ b". The tooltip has the
      // text with its line breaks.
      what.replace(QLatin1Char('\n'), QStringLiteral(" ⏎ "));
      auto* item = new QTreeWidgetItem(
          history_, {e.time.isValid() ? VisitText(e.time.toLocalTime()) : QString(),
                     KindText(e.kind), e.installer, e.machine, what});
      item->setToolTip(4, e.what);
    }
    // The fifth column, the description, is left out: it can be long, and as the last one it takes
    // the remaining width.
    for (int c = 0; c < 4; ++c) history_->resizeColumnToContents(c);
  }
  // The casts give the list a single element type. The installer field is not among them, since it
  // is a setting that belongs to no single panel.
  for (QWidget* w : {static_cast<QWidget*>(name_), static_cast<QWidget*>(notes_),
                     static_cast<QWidget*>(saveNotes_), static_cast<QWidget*>(folder_),
                     static_cast<QWidget*>(visit_)})
    w->setEnabled(chosen);
  // The list was just refilled and has no selection; choosing an item enables both again.
  open_->setEnabled(false);
  compare_->setEnabled(false);
}

// Tells of a book out of reach and of files waiting in the local one. With the book away and three
// files waiting, both texts appear, joined by "; ". With no book folder and nothing waiting, the
// label is hidden. A book that exists but cannot be written counts as out of reach even when
// nothing waits.
void BookWindow::ShowWaiting() {
  const QString local = LocalBookRoot();
  const int waiting = QFileInfo(local) == QFileInfo(root_) ? 0 : int(WaitingFiles(local).size());
  const QFileInfo book(root_);
  const bool reachable = book.isDir() && book.isWritable();
  QStringList said;
  // A book not made yet is no book out of reach, unless something waits for it.
  if (!reachable && (book.exists() || waiting > 0)) said << Str(kStrOutOfReach).arg(QDir::toNativeSeparators(root_));
  if (waiting > 0)
    said << PanelCount(waiting, kStrWaitingOne, kStrWaitingFew, kStrWaitingMany).arg(QDir::toNativeSeparators(local));
  waiting_->setText(said.join(QStringLiteral("; ")));
  waiting_->setVisible(!said.isEmpty());
  // Depends on the waiting files alone, so the move can be tried again while the book still counts
  // as out of reach.
  move_->setVisible(waiting > 0);
}

// A move may succeed in part, so the count of moved files and the list of those left behind can
// both be shown. Refresh() follows in any case, and the constructor counts on that to fill the
// window when it starts with a move.
void BookWindow::MoveWaitingFiles() {
  QStringList problems;
  const int moved = MoveWaiting(LocalBookRoot(), root_, &problems);
  if (moved > 0) dlg_.SetStatusText(Str(kStrMoved).arg(moved));
  if (!problems.isEmpty()) Prompts().Error(this, Str(kStrNotMoved).arg(problems.join(QLatin1Char('\n'))));
  Refresh();
}

void BookWindow::SaveNotes() {
  const QString imei = chosenImei();
  if (imei.isEmpty()) return;
  QString error;
  bool local = false;
  // Chosen once, so that the name and the note go to the same book, and both carry the same time.
  const QString root = BookInUse(root_, imei, &local);
  const QDateTime now = QDateTime::currentDateTime();
  // Each is an entry of its own: a name given, a note added.
  const QString name = name_->text().simplified();
  // Written when it is not blank and differs from the name in root_ after runs of spaces are
  // folded. Emptying the field therefore does not erase a name. On failure the method leaves
  // without a refresh, so the typed text stays in the fields for another try.
  if (name != PanelName(root_, imei).simplified() && !name.isEmpty() && !NamePanel(root, imei, name, now, &error)) {
    Prompts().Error(this, Str(kStrNotesFailed).arg(error));
    return;
  }
  const QString note = notes_->toPlainText();
  // A note of nothing but white space is passed over; any other goes in as typed, with its outer
  // spaces and line breaks. A name saved just before stays saved if this fails.
  if (!note.trimmed().isEmpty() && !AddNote(root, imei, note, now, &error)) {
    Prompts().Error(this, Str(kStrNotesFailed).arg(error));
    return;
  }
  dlg_.SetStatusString(kStrNotesSaved);
  dlg_.RefreshTitle();
  // Also empties the note field, so that a second click does not add the same note again.
  Refresh();
}

// Reached by double-click as well as by the button, so the conditions are tested here and not left
// to the button's state. Nothing is loaded during a transfer.
void BookWindow::OpenConfig() {
  const QString path = chosenConfig();
  if (path.isEmpty() || dlg_.transferRunning()) return;
  if (!LoadSettingsFrom(dlg_, path)) return;
  QByteArray image;
  QString reason;
  // After the pages are loaded the file's bytes are read too, and the dialog gets them together
  // with the IMEI they were opened for.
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
  // Sets the pages as they stand now, edits included, against the bytes of the stored file; the
  // pages are not loaded from it.
  dlg_.ShowComparison(CfgFromPages(dlg_), bytes);
}

void BookWindow::OpenFolder() {
  // With no folder to show the click does nothing; the message below is for a folder that exists
  // by name but would not open.
  const QString folder = PanelFolder(root_, chosenImei());
  if (folder.isEmpty()) return;
  if (!Prompts().OpenFolder(this, folder)) Prompts().Error(this, Str(kStrFolderFailed).arg(folder));
}

void BookWindow::SaveVisit() {
  const QString imei = chosenImei();
  // The configuration may be empty here, because the button needs a chosen panel and no chosen
  // file.
  if (!imei.isEmpty()) SaveVisitRecord(this, dlg_, root_, imei, chosenConfig());
}

// Points the window at the panel the dialog currently knows. If that panel is not in the book, the
// row chosen before stays, which in a new window is the first.
void ShowPanelBook(CBrentaDlg& dlg) {
  auto* window = OwnWindow<BookWindow>(dlg);
  window->ChoosePanel(dlg.knownPanel().imei());
  BringToFront(window);
}
