#include "app/cbrentadlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include "app/bookwindow.h"
#include "app/preparedwindow.h"
#include "app/savechanges.h"
#include "app/writeback.h"
#include "app/comparedialog.h"
#include "app/listfiles.h"
#include "app/panelpasswords.h"
#include "app/printreport.h"
#include "app/settingsfile.h"
#include "app/statusnotes.h"
#include "app/uilanguage.h"
#include "app/windowkeys.h"
#include "pages/busylook.h"
#include "pages/cbezdrat.h"
#include "pages/ccisla.h"
#include "pages/ccitace.h"
#include "pages/chistory.h"
#include "pages/cklavis.h"
#include "pages/cout.h"
#include "pages/cpodsystemy.h"
#include "pages/cvstupy.h"
#include "pages/czaklad.h"
#include "pages/dialogtable.h"
#include "pages/framecache.h"
#include "pages/filefolders.h"
#include "pages/prompts.h"
#include "panel/panelbook.h"
#include "panel/printable.h"

namespace {
constexpr int kDialogId = 102;
constexpr int kStatusLine = 1000;
constexpr int kSearchButton = 1001;
constexpr int kPortCheck = 1002;
constexpr int kPortSelector = 1003;
constexpr int kPassword = 1004;
constexpr int kNewPassword = 1536;
constexpr int kConfirmPassword = 1537;
constexpr int kSavePassword = 1456;
constexpr int kRememberPasswords = 1791;  // on the basic settings page
constexpr int kLoadSettings = 1250;
constexpr int kSaveSettings = 1254;
constexpr int kSaveChanges = 1772;
constexpr int kCompare = 1771;
constexpr int kPrint = 1773;
constexpr int kReadWholePanel = 1780;
constexpr int kPanelBook = 1781;
constexpr int kVisitChanges = 1782;
constexpr int kUndoWrite = 1783;
constexpr int kFinishWrite = 1784;
constexpr int kLanguage = 1792;  // "jazyk"
constexpr int kPreparedChanges = 2380;  // "připravené změny"
constexpr int kStringPanelTitle = 308;  // "brenta – %1"
constexpr int kStringCanFinish = 333;   // "zapsáno %1 z %2 částí, zápis lze dokončit (…)"
constexpr int kStringSearching = 10;
constexpr int kStringNotFound = 17;
constexpr int kStringStop = 41;
constexpr int kStringPortLost = 247;  // "port %1 byl odpojen"
constexpr int kStringUnsavedEdits = 810;       // "… %1 … Uložit je do souboru nastavení?"
constexpr int kStringSaveToFile = 811;         // "ulož do souboru"
constexpr int kStringDiscard = 812;            // "zahoď změny"
constexpr int kStringGoBack = 813;             // "zpět"
constexpr int kStringCloseDuringTransfer = 814;
constexpr int kStringPageArea = 815;           // "stránky"
// The pages take the window above this line (dialog units); the bottom
// rows lie below it.
constexpr int kPageBandHeight = 362;
// The least height of the page area when the window is made small.
constexpr int kLeastPageHeight = 120;
constexpr int kStringNoOpen = 249;    // "no open"
}  // namespace

QString ProgramFolder(const QString& executableName, const QString& workingDirectory) {
  const QFileInfo exe(QDir(workingDirectory), executableName);
  if (!exe.exists()) return {};
  QString folder = exe.absolutePath();
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

CBrentaDlg::CBrentaDlg(QWidget* parent) : QDialog(parent), search_(link_, *this) {
  ApplyLanguage();
  CacheFrames();
  const DialogTemplate& dialog = DialogTable(kDialogId);
  caption_ = dialog.caption;
  setWindowTitle(caption_);
  setWindowIcon(QIcon(QStringLiteral(":/brenta.png")));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);

  programFolder_ = ProgramFolder(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                 QDir::currentPath());

  controls_ = BuildDialog(this, dialog);
  const QRect area = DialogRect(font(), 0, 0, dialog.width, dialog.height);
  designSize_ = area.size();
  // The window may be made smaller than its pages (a laptop's screen with a
  // taskbar): the page area scrolls and the bottom rows stay in view. It is
  // never narrower than the bottom rows.
  const int band = designSize_.height() - DialogRect(font(), 0, 0, 0, kPageBandHeight).height();
  setMinimumSize(designSize_.width(), band + kLeastPageHeight);
  resize(designSize_);

  // Progress of a transfer of more than one chunk, and its stop button,
  // beside the status line (hidden otherwise).
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("transferProgress"));
  progress_->setGeometry(DialogRect(font(), 50, 365, 150, 10));
  progress_->setTextVisible(false);
  progress_->hide();
  stop_ = new QPushButton(Str(kStringStop).trimmed(), this);
  stop_->setObjectName(QStringLiteral("transferStop"));
  stop_->setAutoDefault(false);
  stop_->setGeometry(DialogRect(font(), 206, 363, 52, 13));
  stop_->hide();
  connect(stop_, &QPushButton::clicked, this, [this] { RequestStop(); });

  // Link: the port search takes part in every tick and in the frame dispatch.
  link_.onSearchTick = [this] {
    search_.Tick();
    return search_.state() == PortSearch::kSearching || search_.state() == PortSearch::kAnswered;
  };
  link_.onSearchFrame = [this] { return search_.TakeFrame(); };
  // An adapter pulled out: the port is closed already; say so, clear the
  // port box as after a failed open, and stop a transfer that runs.
  connect(&link_, &PanelLink::portLost, this, [this](const QString& path) {
    lostPort_ = path;
    ForgetPanel();
    SetPortChecked(false);
    ShowPortLost();
  });
  // One command at a time: the settings-file buttons and "porovnej" follow
  // the link's busy state (the pages' command buttons follow it themselves); the progress
  // and the stop button go when the command ends.
  connect(&link_, &PanelLink::busyChanged, this, [this](bool busy) { FollowBusy(busy); });

  SetStatusString(kStringSearching);
  for (int id : {kNewPassword, kConfirmPassword, kSavePassword})
    if (QWidget* w = Control(id)) w->setEnabled(false);

  BuildPages();
  // The bottom rows keep their distance from the window's bottom edge.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != pageArea_ && !w->isWindow()) bottomRows_.append({w, w->pos()});
  // The password field, with "pamatuj hesla" on the basic settings page.
  if (auto* password = qobject_cast<QLineEdit*>(Control(kPassword))) {
    auto* notes = new StatusNotes(
        link_, [this] { return statusText(); }, [this](const QString& text) { SetStatusText(text); }, this);
    passwords_ = new PanelPasswords(*password, page(kBasicPage)->Ctl<QCheckBox>(kRememberPasswords),
                                    [notes](const QString& text) { notes->Add(text); }, this);
    passwords_->Start();
  }
  FillPortSelector();

  if (auto* b = qobject_cast<QPushButton*>(Control(kSearchButton))) {
    connect(b, &QPushButton::clicked, this, [this] {
      ForgetPanel();  // another panel may answer on the port found
      link_.uart().RefreshPortTable();
      FillPortSelector();
      search_.Restart();
      SetStatusString(kStringSearching);
    });
  }
  if (auto* selector = qobject_cast<QComboBox*>(Control(kPortSelector))) {
    connect(selector, &QComboBox::activated, this, [this](int index) {
      ForgetPanel();  // another panel may answer on the port chosen
      search_.ChoosePort(index);
    });
  }
  if (auto* b = qobject_cast<QPushButton*>(Control(kSaveSettings)))
    connect(b, &QPushButton::clicked, this, [this] { SaveSettings(*this); });
  if (auto* b = qobject_cast<QPushButton*>(Control(kSaveChanges)))
    connect(b, &QPushButton::clicked, this, [this] { SaveChanges(*this); });
  if (auto* b = qobject_cast<QPushButton*>(Control(kLoadSettings)))
    connect(b, &QPushButton::clicked, this, [this] { LoadSettings(*this); });
  if (auto* b = qobject_cast<QPushButton*>(Control(kCompare)))
    connect(b, &QPushButton::clicked, this, [this] { CompareSettings(*this); });
  if (auto* b = qobject_cast<QPushButton*>(Control(kPrint)))
    connect(b, &QPushButton::clicked, this, [this] { PrintConfiguration(*this); });
  if (auto* b = qobject_cast<QPushButton*>(Control(kReadWholePanel)))
    connect(b, &QPushButton::clicked, this, [this] {
      ReadWholePanel(*this);
      RefreshTitle();
      if (auto* book = findChild<BookWindow*>(QString(), Qt::FindDirectChildrenOnly)) book->Refresh();
      if (auto* prepared = findChild<PreparedWindow*>(QString(), Qt::FindDirectChildrenOnly)) prepared->Refresh();
    });
  if (auto* b = qobject_cast<QPushButton*>(Control(kPanelBook)))
    connect(b, &QPushButton::clicked, this, [this] { ShowPanelBook(*this); });
  if (auto* b = qobject_cast<QPushButton*>(Control(kPreparedChanges)))
    connect(b, &QPushButton::clicked, this, [this] { ShowPreparedChanges(*this); });
  if (auto* b = qobject_cast<QPushButton*>(Control(kUndoWrite)))
    connect(b, &QPushButton::clicked, this, [this] { UndoLastWrite(*this); });
  if (auto* b = qobject_cast<QPushButton*>(Control(kFinishWrite)))
    connect(b, &QPushButton::clicked, this, [this] {
      FinishLastWrite(*this);
      if (QWidget* w = Control(kFinishWrite)) w->setEnabled(false);
    });
  if (auto* b = qobject_cast<QPushButton*>(Control(kVisitChanges)))
    connect(b, &QPushButton::clicked, this, [this] { ShowComparison(visitChanges_.earlier, visitChanges_.now); });
  if (auto* box = qobject_cast<QComboBox*>(Control(kLanguage))) ConnectLanguageChoice(*this, *box);
  ConnectListButtons(*this);
  SetUpWindowKeys(*this);
  PagesMatchSource();  // the pages' defaults
}

void CBrentaDlg::PanelHolds(uint32_t address, std::span<const uint8_t> bytes) {
  known_.Record(address, bytes);
  origin_.Record(address, bytes);
}

void CBrentaDlg::PagesMatchSource() { origin_.SetAll(CfgOfShownPages(*this)); }

std::vector<int> CBrentaDlg::EditedPages() {
  std::vector<int> pages;
  for (CfgSliceIndex b : origin_.EditedBlocks(CfgOfShownPages(*this))) pages.push_back(int(b));
  return pages;
}

void CBrentaDlg::FitToScreen() {
  if (const QScreen* s = screen()) FitTo(s->availableGeometry());
}

void CBrentaDlg::FitTo(const QRect& free) {
  // The window manager's frame: known once the window is shown, else the
  // style's title bar and a border.
  QSize frame = frameGeometry().size() - geometry().size();
  if (frame.isEmpty()) {
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    frame = QSize(2 * border, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 2 * border);
  }
  const int height = std::min(designSize_.height(), free.height() - frame.height());
  // A page area cut in height gets a scroll bar beside it, not below it too.
  const int bar = height < designSize_.height() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
  const QSize fits(std::min(designSize_.width() + bar, free.width() - frame.width()), height);
  resize(fits.expandedTo(minimumSize()));
  QRect placed = frameGeometry();
  if (!free.contains(placed)) {
    placed.moveTopLeft(QPoint(std::max(free.left(), std::min(placed.left(), free.right() - placed.width())),
                              std::max(free.top(), std::min(placed.top(), free.bottom() - placed.height()))));
    move(placed.topLeft());
  }
}

void CBrentaDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int dy = height() - designSize_.height();
  for (const auto& [w, at] : std::as_const(bottomRows_)) w->move(at.x(), at.y() + dy);
  if (pageArea_)
    pageArea_->setGeometry(0, 0, width(), DialogRect(font(), 0, 0, 0, kPageBandHeight).height() + dy);
}

void CBrentaDlg::FollowBusy(bool busy) {
  for (int id : {kLoadSettings, kSaveSettings, kSaveChanges, kCompare, kPrint, kReadWholePanel, kPanelBook,
                 kUndoWrite, kSearchButton, kPortSelector, kPassword, kLanguage, kPreparedChanges})
    busylook::Follow(Control(id), busy);
  if (!busy) {
    progress_->hide();
    focusWasOnStop_ = stop_->hasFocus();
    stop_->hide();
    if (closeAfterTransfer_) {
      closeAfterTransfer_ = false;
      // After the command has returned from its last request.
      QTimer::singleShot(0, this, [this] { close(); });
    }
  }
}

bool CBrentaDlg::MayClose() {
  if (link_.busy()) {
    if (Prompts().Question(this, Str(kStringCloseDuringTransfer), false)) {
      RequestStop();
      closeAfterTransfer_ = true;
    }
    return false;
  }
  const std::vector<int> edited = EditedPages();
  if (edited.empty()) return true;
  QStringList names;
  for (int i : edited) names << page(i)->caption().trimmed();
  const int choice = Prompts().Choose(this, Str(kStringUnsavedEdits).arg(names.join(QStringLiteral(", "))),
                                      {Str(kStringSaveToFile), Str(kStringDiscard)}, Str(kStringGoBack));
  if (choice == 1) return true;
  return choice == 0 && SaveSettings(*this);
}

void CBrentaDlg::closeEvent(QCloseEvent* event) {
  if (!MayClose()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CBrentaDlg::ForgetPanel() {
  known_.Forget();
  appliedChange_.reset();
  SetVisitChanges({});
  RefreshTitle();
}

void CBrentaDlg::SetBookOpening(const BookOpening& opening) {
  bookOpening_ = opening;
  if (auto* prepared = findChild<PreparedWindow*>(QString(), Qt::FindDirectChildrenOnly)) prepared->Refresh();
}

void CBrentaDlg::RefreshTitle() {
  const QString imei = known_.imei();
  if (imei.isEmpty()) {
    setWindowTitle(caption_);
    return;
  }
  const QString name = PrintableText(ReadNotes(BookRoot(), imei).name.trimmed());
  setWindowTitle(Str(kStringPanelTitle).arg(name.isEmpty() ? imei : name));
}

void CBrentaDlg::SetVisitChanges(const VisitChanges& changes) {
  visitChanges_ = changes;
  if (QWidget* b = Control(kVisitChanges)) b->setEnabled(changes.fields > 0);
}

void CBrentaDlg::ShowComparison(const QByteArray& shown, const QByteArray& other) {
  delete comparison();
  auto* window = new CompareDialog(shown, other, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  window->raise();
  window->activateWindow();
}

CompareDialog* CBrentaDlg::comparison() const { return findChild<CompareDialog*>(QString(), Qt::FindDirectChildrenOnly); }

CBrentaDlg::~CBrentaDlg() {
  // The host owns the pages; it must not create pages while it tears down.
  if (host_) host_->disconnect(this);
  link_.uart().Close();
}

void CBrentaDlg::BuildPages() {
  // The page host in a scrolled area above the bottom rows.
  pageArea_ = new QScrollArea(this);
  pageArea_->setObjectName(QStringLiteral("pageArea"));
  pageArea_->setAccessibleName(PanelLabel(kStringPageArea));
  pageArea_->setFrameShape(QFrame::NoFrame);
  pageArea_->setFocusPolicy(Qt::NoFocus);
  pageArea_->setWidgetResizable(false);
  auto* hostBand = new QWidget;
  hostBand->setObjectName(QStringLiteral("pageBand"));
  host_ = new QTabWidget(hostBand);
  host_->setObjectName(QStringLiteral("pageHost"));
  pages_ = {new CZaklad(*this), new CVstupy(*this),    new CBezdrat(*this),
            new COut(*this),    new CCisla(*this),     new CPodsystemy(*this),
            new Cklavis(*this), new CCitace(*this),    new Chistory(*this)};
  const DialogTemplate& dialog = DialogTable(kDialogId);
  const QSize pageSize = DialogRect(font(), 0, 0, 664, 341).size();
  for (CPage* p : pages_) {
    p->setMinimumSize(pageSize);
    host_->addTab(p, p->caption());
  }
  // The host fills the window above the bottom row of shared controls.
  const QRect above = DialogRect(font(), 0, 0, dialog.width, kPageBandHeight);
  host_->setGeometry(10, 0, above.width() - 20, above.height());
  hostBand->setFixedSize(above.size());
  pageArea_->setWidget(hostBand);
  pageArea_->setGeometry(above);
  host_->setFocusPolicy(Qt::TabFocus);
  connect(host_, &QTabWidget::currentChanged, this, [this](int index) {
    if (CPage* p = page(index)) p->EnsureCreated();
    OrderWindowTabs(*this);
  });
  // Pages 0 to 6 get their controls (and defaults) now, the counters and the
  // history the first time they are shown.
  for (int i : {1, 2, 3, 4, 5, 6, 0}) ActivatePage(i);
}

void CBrentaDlg::ActivatePage(int index) {
  CPage* p = page(index);
  if (!p) return;
  p->EnsureCreated();
  host_->setCurrentIndex(index);
}

void CBrentaDlg::FillPortSelector() {
  auto* selector = qobject_cast<QComboBox*>(Control(kPortSelector));
  if (!selector) return;
  const QSignalBlocker block(selector);
  selector->clear();
  // Device paths without "/dev/" fit the narrow selector; the whole path is
  // the item's tooltip.
  for (const QString& path : link_.uart().portTable()) {
    QString shown = path;
    if (shown.startsWith(QStringLiteral("/dev/"))) shown = shown.mid(5);
    selector->addItem(shown, path);
    selector->setItemData(selector->count() - 1, path, Qt::ToolTipRole);
  }
  selector->addItem(Str(kStringNoOpen));
  selector->setCurrentIndex(-1);
}

void CBrentaDlg::SetStatusString(int stringId) { SetStatusText(Str(stringId)); }

void CBrentaDlg::SetStatusText(const QString& text) {
  auto* line = qobject_cast<QLineEdit*>(Control(kStatusLine));
  if (!line) return;
  line->setText(text);
  // A text longer than the line shows its start: the final word, then what follows it.
  line->setCursorPosition(0);
}

void CBrentaDlg::ShowPortLost() { SetStatusText(Str(kStringPortLost).arg(lostPort_)); }

QString CBrentaDlg::statusText() const {
  auto* line = qobject_cast<QLineEdit*>(Control(kStatusLine));
  return line ? line->text() : QString();
}

void CBrentaDlg::FillPassword(RequestHeader& header) const {
  auto* password = qobject_cast<QLineEdit*>(Control(kPassword));
  const QString text = password ? password->text() : QString();
  PasswordBytes(header, std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                            static_cast<size_t>(text.size())));
}

bool CBrentaDlg::IsShownPage(const QWidget* page) const { return host_ && host_->currentWidget() == page; }

void CBrentaDlg::BeginTransfer(int totalChunks) {
  ++transferDepth_;
  const bool outermost = !link_.busy();
  if (outermost) {
    stopRequested_ = false;
    // Where the keyboard focus was before the command's buttons go grey.
    QWidget* focus = QApplication::focusWidget();
    focusBeforeTransfer_ = focus && isAncestorOf(focus) ? focus : nullptr;
  }
  link_.HoldBusy();
  if (!outermost) return;
  if (totalChunks > 1) {
    progress_->setRange(0, totalChunks);
    progress_->setValue(0);
    progress_->show();
  }
  stop_->show();
  // The focus stays where the person left it while that control may still
  // be used; from a control now disabled it goes to the stop button, not to
  // whatever comes next (a module's check box, which a space bar ticks).
  if (!focusBeforeTransfer_ || !focusBeforeTransfer_->isEnabled() || !focusBeforeTransfer_->isVisible())
    stop_->setFocus(Qt::OtherFocusReason);
}

void CBrentaDlg::StepTransfer() {
  if (progress_->isVisible()) progress_->setValue(progress_->value() + 1);
}

void CBrentaDlg::EndTransfer() {
  if (--transferDepth_ == 0) {
    int written = 0, all = 0;
    if (record_.CommandEnded(&written, &all)) {
      SetStatusText(statusText() + QStringLiteral(" – ") + Str(kStringCanFinish).arg(written).arg(all));
      if (QWidget* b = Control(kFinishWrite)) b->setEnabled(true);
    }
  }
  link_.ReleaseBusy();
  // The focus comes back to where it was (the command's button) once the
  // controls are enabled again.
  if (transferDepth_ == 0 && !link_.busy()) {
    QWidget* back = focusBeforeTransfer_;
    focusBeforeTransfer_ = nullptr;
    if (focusWasOnStop_ && back && back->isEnabled() && back->isVisible()) back->setFocus(Qt::OtherFocusReason);
    focusWasOnStop_ = false;
  }
}

bool CBrentaDlg::WillWrite(const std::vector<std::pair<uint32_t, QByteArray>>& chunks) {
  if (CPage* p = page(host_->currentIndex())) record_.SetSourceIfNone(p->caption());
  return record_.WillWrite(chunks);
}

void CBrentaDlg::keyPressEvent(QKeyEvent* event) {
  // Enter does nothing, nor does Esc: it shuts a list or a dialog, never the
  // window with the person's work (closing asks first).
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CBrentaDlg::done(int result) {
  link_.uart().Close();  // break state, then close
  QDialog::done(result);
}

void CBrentaDlg::ShowSearchStatus(const QString& text) { SetStatusText(text); }

void CBrentaDlg::SelectPort(int index) {
  if (auto* selector = qobject_cast<QComboBox*>(Control(kPortSelector))) {
    const QSignalBlocker block(selector);
    selector->setCurrentIndex(index >= 0 && index < selector->count() ? index : -1);
  }
}

void CBrentaDlg::SetPortChecked(bool checked) {
  if (auto* box = qobject_cast<QCheckBox*>(Control(kPortCheck))) box->setChecked(checked);
}

void CBrentaDlg::ShowPortNotFound() { Prompts().Notice(this, Str(kStringNotFound)); }

void CBrentaDlg::ShowOpenFailure(const QString& reason) { SetStatusText(reason); }

