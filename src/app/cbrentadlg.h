// The main window: page host with the nine pages, the shared bottom row
// (status line, "?", port checkbox, port selector, password), the main timer
// with the port search, the settings-file buttons and "porovnej".
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVector>
#include <span>
#include <vector>

#include "app/comparesettings.h"
#include "app/portsearch.h"
#include "app/wholeread.h"
#include "app/writerecord.h"
#include "link/panellink.h"
#include "pages/pagehost.h"
#include "panel/knownpanel.h"
#include "panel/pagesorigin.h"
#include "panel/preparedchange.h"

class CPage;
class PanelPasswords;
class CompareDialog;
class QLineEdit;
class QComboBox;
class QCheckBox;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;

class CBrentaDlg : public QDialog, public PageHost, private PortSearch::View {
  Q_OBJECT
 public:
  enum PageIndex {
    kBasicPage = 0,
    kWiredPage = 1,
    kWirelessPage = 2,
    kOutputsPage = 3,
    kNumbersPage = 4,
    kSubsystemsPage = 5,
    kKeypadPage = 6,
    kCountersPage = 7,
    kHistoryPage = 8,
    kPageCount = 9,
  };

  explicit CBrentaDlg(QWidget* parent = nullptr);
  ~CBrentaDlg() override;

  // PageHost: the link, the transfer buffer, the status line (edit 1000),
  // the password field (edit 1004), the program folder, the shown page and
  // the progress of a command.
  PanelLink& link() override { return link_; }
  // What the panel on the open port is known to hold; forgotten when the
  // port changes, is lost or is searched again.
  KnownPanel& knownPanel() override { return known_; }
  void PanelHolds(uint32_t address, std::span<const uint8_t> bytes) override;
  std::span<uint8_t> buffer() override { return buffer_; }
  void SetStatusString(int stringId) override;
  void SetStatusText(const QString& text) override;
  void ShowPortLost() override;
  void FillPassword(RequestHeader& header) const override;
  const QString& programFolder() const override { return programFolder_; }
  bool IsShownPage(const QWidget* page) const override;
  // One command at a time: while a transfer runs the link is busy, and the
  // pages' command buttons, the settings-file buttons and "porovnej" are
  // disabled.
  void BeginTransfer(int totalChunks) override;
  void StepTransfer() override;
  void EndTransfer() override;
  bool stopRequested() const override { return stopRequested_; }
  // Every memory write is recorded in the panel's write journal first
  // (app/writerecord.h).
  bool WillWrite(const std::vector<std::pair<uint32_t, QByteArray>>& chunks) override;
  void WriteAccepted(uint32_t address) override { record_.Accepted(address); }
  WriteRecord& writeRecord() { return record_; }

  PortSearch& search() { return search_; }
  QString statusText() const override;

  CPage* page(int index) const { return pages_.value(index); }
  QTabWidget* pageHost() const { return host_; }
  // Shows page `index` (creating its controls the first time).
  void ActivatePage(int index);

  QWidget* Control(int id) const { return controls_.value(id); }

  // What was read from the panel in this run (button "porovnej").
  // Opens the comparison window for two *.cfg images (the one open before
  // goes).
  void ShowComparison(const QByteArray& shown, const QByteArray& other);
  // The comparison window; nullptr when none was opened (a closed one is
  // hidden until it is deleted).
  CompareDialog* comparison() const;

  // The panel on the port is another one, or may be: its identity, what it
  // is known to hold and the changes since its last visit are forgotten.
  void ForgetPanel();
  // The window title names the panel once it is known ("brenta – name or
  // IMEI"), with the name from the panel book.
  void RefreshTitle();
  // After a whole read: the panel's configuration before this visit and now
  // ("změny od minula" shows the differences).
  void SetVisitChanges(const VisitChanges& changes);
  const VisitChanges& visitChanges() const { return visitChanges_; }
  // Each panel's password: the field, the keyring and "pamatuj hesla".
  PanelPasswords& passwords() { return *passwords_; }
  PanelPasswords* panelPasswords() const { return passwords_; }

  // The configuration of the panel book the pages were last filled from: a
  // book configuration opened, or a whole read the book keeps. A prepared
  // change made from the pages has it as its base. Any other load of the
  // pages forgets it (empty imei).
  struct BookOpening {
    QString imei;
    QByteArray image;
  };
  // The window "připravené změny" follows it.
  void SetBookOpening(const BookOpening& opening);
  const BookOpening& bookOpening() const { return bookOpening_; }
  // The prepared change the pages show merged with the panel, until "ulož
  // změny" writes it (then it is marked applied) or the panel is forgotten.
  std::optional<PreparedChange>& appliedChange() { return appliedChange_; }

  bool transferRunning() const { return link_.busy(); }
  void RequestStop() { stopRequested_ = true; }

  // What the pages show now is in a file or in the panel (a settings file
  // was loaded or saved, the whole panel was read).
  void PagesMatchSource();
  // The pages (0 to 6) whose edits are neither in the panel nor in a file.
  std::vector<int> EditedPages();

  // Shrinks the window to the free area of its screen where that is
  // smaller; the page area scrolls, the bottom rows stay in view.
  void FitToScreen();
  // The same for a free area `free` (screen coordinates).
  void FitTo(const QRect& free);
  // The scrolled area that holds the page host.
  QScrollArea* pageArea() const { return pageArea_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;

 private:
  // PortSearch::View
  void ShowSearchStatus(const QString& text) override;
  void SelectPort(int index) override;
  void SetPortChecked(bool checked) override;
  void ShowPortNotFound() override;
  void ShowOpenFailure(const QString& reason) override;

  void BuildPages();
  void FillPortSelector();
  // Closing keeps work: asks during a transfer and when the pages hold
  // edits; true when the window may close now.
  bool MayClose();
  // Controls that change the link or its meaning, disabled during a
  // transfer; the keyboard focus leaves them and comes back afterwards.
  void FollowBusy(bool busy);

  PanelLink link_;
  KnownPanel known_;
  VisitChanges visitChanges_;
  BookOpening bookOpening_;
  std::optional<PreparedChange> appliedChange_;
  WriteRecord record_{*this};
  int transferDepth_ = 0;
  QString caption_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kRxBufferSize + 1);
  PortSearch search_;
  QString programFolder_;
  QString lostPort_;
  QHash<int, QWidget*> controls_;
  QTabWidget* host_ = nullptr;
  QVector<CPage*> pages_;
  QProgressBar* progress_ = nullptr;
  QPushButton* stop_ = nullptr;
  PanelPasswords* passwords_ = nullptr;
  bool stopRequested_ = false;
  PagesOrigin origin_;
  QScrollArea* pageArea_ = nullptr;
  // The bottom rows' controls and their places in a window of the designed
  // size; they keep their distance from the window's bottom edge.
  QSize designSize_;
  QList<QPair<QWidget*, QPoint>> bottomRows_;
  QPointer<QWidget> focusBeforeTransfer_;
  bool focusWasOnStop_ = false;
  bool closeAfterTransfer_ = false;
};

// The program folder rule: the folder of `executableName` when that file is
// in `workingDirectory` (with a trailing '/'), else "".
QString ProgramFolder(const QString& executableName, const QString& workingDirectory);
