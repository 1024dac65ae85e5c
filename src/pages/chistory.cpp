#include "pages/chistory.h"

#include <QFile>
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

namespace {
constexpr int kView = 1596;
constexpr int kRead = 1597;
constexpr int kClear = 1598;
constexpr int kSave = 1599;
constexpr int kLoad = 1600;

constexpr uint32_t kClearAddress = 0x20000;
constexpr int kClearLength = 2;
constexpr int kReadTimeout = 5;
constexpr int kClearTimeout = 100;

constexpr int kStrLoadError = 29;    // "chyba načtení nastavení"
constexpr int kStrSaveTitle = 30;    // "uložení nastavení"
constexpr int kStrSavedFile = 31;    // "nastavení uloženo"
constexpr int kStrCannotSave = 246;  // "Soubor %1 nelze uložit: %2"
constexpr int kStrFilters = 262;     // the file dialogs' filter list for *.hst
constexpr int kStrView = 804;        // "záznamy historie", the view's name

// The page whose view shows the history, once it has been created.
Chistory* shownPage = nullptr;
}  // namespace

Chistory::Chistory(PageHost& host) : CPage(141, host) {
  // Records come whenever the panel sends them, also before the page shows.
  connect(&Link(), &PanelLink::historyRecord, this, &Chistory::AppendHistoryRecord);
}

Chistory::~Chistory() {
  if (shownPage == this) shownPage = nullptr;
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
  HistoryText() += record;
  if (!shownPage) return;
  if (QPlainTextEdit* view = shownPage->View()) {
    QTextCursor end(view->document());
    end.movePosition(QTextCursor::End);
    end.insertText(record);
    shownPage->ScrollToNewest();
  }
}

QString Chistory::HistoryFolder() const { return FileFolder(FileKind::kHistory); }

void Chistory::OnCreate() {
  shownPage = this;
  ShowHistory();
  if (QPlainTextEdit* view = View()) view->setAccessibleName(PanelLabel(kStrView));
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

void Chistory::ReadHistory() {
  HistoryText().clear();
  ShowHistory();
  Transfer transfer(Host(), 1);
  // The records come through AppendHistoryRecord, during the wait and after it;
  // a silent panel and an empty history look the same.
  const PanelAnswer a = transfer.Ask(Header(kCmdHistory, 0, 0, kOpRead), 0, kReadTimeout);
  Status(a.wrongPassword() ? kStrWrongPassword : kStrRead);
}

void Chistory::ClearHistory() {
  HistoryText().clear();
  ShowHistory();
  uint8_t* rx = Buffer();
  rx[0] = rx[1] = 0;
  Transfer transfer(Host(), 1);
  const Transfer::Result r = transfer.Write(kClearAddress, kClearLength, kClearTimeout, 0, kClearLength, false);
  if (r.complete && !r.wrongPassword && !r.stopped)
    Status(kStrRead);
  else
    transfer.FinishWrite(r);
}

void Chistory::SaveHistory() {
  const QString path =
      Prompts().SaveFileName(this, Str(kStrSaveTitle), HistoryFolder(), Str(kStrFilters), QStringLiteral("hst"));
  if (path.isEmpty()) return;
  RememberFileFolder(FileKind::kHistory, path);
  QString reason;
  if (!WriteFileSafely(path, HistoryFileBytes(HistoryText()), &reason)) {
    Prompts().Error(this, Str(kStrCannotSave).arg(path, reason));
    return;
  }
  Status(kStrSavedFile);
}

void Chistory::LoadHistory() {
  StatusText(QString());
  const QString path =
      Prompts().OpenFileName(this, QString(), HistoryFolder(), Str(kStrFilters), QStringLiteral("hst"));
  if (path.isEmpty()) return;
  RememberFileFolder(FileKind::kHistory, path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Status(kStrLoadError);
    return;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    Status(kStrLoadError);
    return;
  }
  HistoryText() = HistoryFromFile(bytes);
  ShowHistory();
}
