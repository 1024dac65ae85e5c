#include "pages/chistory.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "link/panellink.h"
#include "link/safefile.h"
#include "pages/dialogtable.h"
#include "pages/filefolders.h"
#include "pages/pagehost.h"
#include "pages/prompts.h"
#include "pages/transfer.h"
#include "panel/historyfile.h"
#include "panel/inputfile.h"

namespace {
constexpr int kView = 1596;
constexpr int kRead = 1597;
constexpr int kClear = 1598;
constexpr int kSave = 1599;
constexpr int kLoad = 1600;
constexpr int kMark = 1851;

constexpr uint32_t kClearAddress = 0x20000;
constexpr int kClearLength = 2;
constexpr int kReadTimeout = 5;
constexpr int kClearTimeout = 100;
// The panel has sent its last record once the line has been quiet this
// long (a time-out value: ticks / 10): four times the wait for the first.
constexpr int kLastRecordQuiet = 4 * kReadTimeout;
// Records that come within this many milliseconds of the first waiting one
// are shown together: a person still sees them stream in, and the view is
// laid out and painted (the whole of it once it scrolls) twice a second
// while the panel sends, not ten times.
constexpr int kBatchMs = 500;

constexpr int kStrSaveTitle = 30;    // "uložení nastavení"
constexpr int kStrSavedFile = 31;    // "nastavení uloženo"
constexpr int kStrCannotSave = 246;  // "Soubor %1 nelze uložit: %2"
constexpr int kStrFilters = 262;     // the file dialogs' filter list for *.hst
constexpr int kStrView = 804;        // "záznamy historie", the view's name
constexpr int kStrNotRead = 850;     // "nenačteno"
constexpr int kStrNotReadName = 852;  // "historie nenačtena z ústředny"
constexpr int kStrNoRecord = 853;    // "žádný záznam nepřišel"
constexpr int kStrAskClear = 858;    // "Historie událostí v ústředně bude smazána ..."
constexpr int kStrSaveThenClear = 859;  // "načti, ulož a smaž"
constexpr int kStrClearUnsaved = 860;   // "smaž bez uložení"
constexpr int kStrBack = 861;           // "zpět"
constexpr int kStrSavedTo = 862;        // " – historie uložena do %1"
constexpr int kStrNotCleared = 864;     // " – historie nesmazána"

// The page whose view shows the history, once it has been created.
Chistory* shownPage = nullptr;
}  // namespace

Chistory::Chistory(PageHost& host) : CPage(141, host) {
  // Records come whenever the panel sends them, also before the page shows.
  batch_.setSingleShot(true);
  batch_.setInterval(kBatchMs);
  connect(&batch_, &QTimer::timeout, this, [this] { AppendPending(); });
  connect(&Link(), &PanelLink::historyRecord, this, [](const QByteArray& payload) { AppendHistoryRecord(payload); });
}

Chistory::~Chistory() {
  if (shownPage == this) {
    HistoryText() += pending_;
    shownPage = nullptr;
  }
}

QString& Chistory::HistoryText() {
  static QString text;
  return text;
}

void Chistory::AppendHistoryRecord(const QByteArray& payload) {
  // A frame without payload: nothing to add.
  if (payload.isEmpty()) return;
  const QString record =
      HistoryRecord(reinterpret_cast<const uint8_t*>(payload.constData()), int(payload.size())) + QLatin1Char('\n');
  if (!shownPage) {
    HistoryText() += record;
    return;
  }
  shownPage->pending_ += record;
  if (!shownPage->batch_.isActive()) shownPage->batch_.start();
}

void Chistory::AppendPending() {
  batch_.stop();
  if (pending_.isEmpty()) return;
  HistoryText() += pending_;
  if (QPlainTextEdit* view = View()) {
    QTextCursor end(view->document());
    end.movePosition(QTextCursor::End);
    end.insertText(pending_);
    ScrollToNewest();
  }
  pending_.clear();
  // The first record after a read ends the page's "no record came".
  if (source_ == Source::kAwaiting) SetSource(Source::kKnown);
}

void Chistory::DropPending() {
  batch_.stop();
  pending_.clear();
}

QString Chistory::HistoryFolder() const { return FileFolder(FileKind::kHistory); }

void Chistory::OnCreate() {
  shownPage = this;
  ShowHistory();
  if (QPlainTextEdit* view = View()) view->setAccessibleName(PanelLabel(kStrView));
  SetSource(source_);
  OnClick(kRead, [this] { ReadHistory(); });
  OnClick(kClear, [this] { ClearHistory(); });
  OnClick(kSave, [this] { SaveHistory(); });
  OnClick(kLoad, [this] { LoadHistory(); });
}

QPlainTextEdit* Chistory::View() const { return Ctl<QPlainTextEdit>(kView); }

void Chistory::ShowHistory() {
  if (QPlainTextEdit* view = View()) {
    view->setPlainText(HistoryText());
    ScrollToNewest();
  }
}

void Chistory::ScrollToNewest() {
  if (QPlainTextEdit* view = View()) view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

void Chistory::SetSource(Source source) {
  source_ = source;
  const QString text = source == Source::kNotRead    ? PanelLabel(kStrNotRead)
                       : source == Source::kAwaiting ? PanelLabel(kStrNoRecord)
                                                     : QString();
  if (QPlainTextEdit* view = View()) view->setPlaceholderText(text);
  if (auto* mark = Ctl<QLabel>(kMark)) {
    mark->setText(text);
    mark->setAccessibleName(source == Source::kNotRead ? PanelLabel(kStrNotReadName) : text);
    mark->setVisible(!text.isEmpty());
  }
}

bool Chistory::ReadHistory() {
  DropPending();
  HistoryText().clear();
  ShowHistory();
  SetSource(Source::kAwaiting);
  Transfer transfer(Host(), 1);
  // The records come through AppendHistoryRecord, during the wait and after it;
  // a silent panel and an empty history look the same.
  const PanelAnswer a = transfer.Ask(Header(kCmdHistory, 0, 0, kOpRead), 0, kReadTimeout);
  Status(a.wrongPassword() ? kStrWrongPassword : kStrRead);
  if (a.wrongPassword()) SetSource(Source::kNotRead);
  return !a.wrongPassword();
}

void Chistory::ClearHistory() {
  const int choice = Prompts().Choose(this, Str(kStrAskClear), {Str(kStrSaveThenClear), Str(kStrClearUnsaved)},
                                      Str(kStrBack));
  if (choice < 0) return;
  // One command from the read to the clear: nothing else starts between.
  Transfer command(Host(), 1);
  QString savedTo;
  if (choice == 0 && !ReadAndSaveHistory(&savedTo)) return;
  DropPending();
  HistoryText().clear();
  ShowHistory();
  uint8_t* rx = Buffer();
  rx[0] = rx[1] = 0;
  Transfer transfer(Host(), 1);
  const Transfer::Result r = transfer.Write(kClearAddress, kClearLength, kClearTimeout, 0, kClearLength, false);
  const bool cleared = r.complete && !r.wrongPassword && !r.stopped;
  if (cleared)
    Status(kStrRead);
  else
    transfer.FinishWrite(r);
  // A cleared panel has an empty history; after a failed clear the panel's
  // history is not known.
  SetSource(cleared ? Source::kKnown : Source::kNotRead);
  if (!savedTo.isEmpty()) Host().SetStatusText(Host().statusText() + Str(kStrSavedTo).arg(savedTo));
}

bool Chistory::ReadAndSaveHistory(QString* savedTo) {
  if (!ReadHistory()) return false;
  // The panel sends no end mark: its last record is the one after which the
  // line stays quiet. The history goes to the file whole or not at all.
  Status(kStrTransfer);
  if (!Link().WaitForQuiet(kLastRecordQuiet)) {
    if (Link().hasLostPort())
      Host().ShowPortLost();
    else
      Status(kStrReadError);
    return false;
  }
  AppendPending();
  // No record at all: an empty history, or a panel that did not answer in
  // time and would lose its records to the clear. Nothing to keep, and
  // nothing is cleared.
  if (source_ != Source::kKnown) {
    StatusText(PanelLabel(kStrNoRecord) + Str(kStrNotCleared));
    return false;
  }
  Status(kStrRead);
  return SaveHistory(savedTo);
}

bool Chistory::SaveHistory(QString* savedTo) {
  // What has come is saved and shown.
  AppendPending();
  const QString path =
      Prompts().SaveFileName(this, Str(kStrSaveTitle), HistoryFolder(), Str(kStrFilters), QStringLiteral("hst"));
  if (path.isEmpty()) return false;
  RememberFileFolder(FileKind::kHistory, path);
  QString reason;
  if (!WriteFileSafely(path, HistoryFileBytes(HistoryText()), &reason)) {
    Prompts().Error(this, Str(kStrCannotSave).arg(path, reason));
    return false;
  }
  Status(kStrSavedFile);
  if (savedTo) *savedTo = QFileInfo(path).fileName();
  return true;
}

void Chistory::LoadHistory() {
  StatusText(QString());
  const QString path =
      Prompts().OpenFileName(this, QString(), HistoryFolder(), Str(kStrFilters), QStringLiteral("hst"));
  if (path.isEmpty()) return;
  RememberFileFolder(FileKind::kHistory, path);
  QFile file(path);
  QString reason;
  const std::optional<FileStart> read = ReadRegularFile(&file, kMaxHistoryFileBytes, Longer::kRefuse, &reason);
  if (!read) {
    StatusText(LoadErrorText(file, reason));
    return;
  }
  DropPending();
  HistoryText() = HistoryFromFile(read->bytes);
  ShowHistory();
  SetSource(Source::kKnown);
}
