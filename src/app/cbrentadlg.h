// The main window: page host with the nine pages, the shared bottom row
// (status line, "?", port checkbox, port selector, password), the main timer
// with the port search, and the settings-file buttons.
#pragma once

#include <QDialog>
#include <QHash>
#include <QVector>
#include <span>
#include <vector>

#include "app/portsearch.h"
#include "link/panellink.h"

class CPage;
class QLineEdit;
class QComboBox;
class QCheckBox;
class QProgressBar;
class QPushButton;
class QTabWidget;

class CBrentaDlg : public QDialog, private PortSearch::View {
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

  PanelLink& link() { return link_; }

  // The pages' transfer buffer: request payloads are put here and answers
  // land here (kRxBufferSize bytes and one for the zero after a payload).
  std::span<uint8_t> buffer() { return buffer_; }
  PortSearch& search() { return search_; }

  // Status line (edit 1000).
  void SetStatusString(int stringId);
  void SetStatusText(const QString& text);
  QString statusText() const;
  // "port … byl odpojen" for the port the link lost.
  void ShowPortLost();

  // Password bytes of a request from the password field (edit 1004).
  void FillPassword(RequestHeader& header) const;

  // Folder of the executable ("" when it is not in the working directory),
  // ending with '/'; base of "config/" and "history/".
  const QString& programFolder() const { return programFolder_; }

  CPage* page(int index) const { return pages_.value(index); }
  QTabWidget* pageHost() const { return host_; }
  // Shows page `index` (creating its controls the first time).
  void ActivatePage(int index);

  QWidget* Control(int id) const { return controls_.value(id); }

  // One command at a time: while a transfer runs, the pages' command buttons
  // and the settings-file buttons are disabled. Calls nest.
  void BeginTransfer(int totalChunks);
  void StepTransfer();
  void EndTransfer();
  bool transferRunning() const { return transferDepth_ > 0; }
  bool stopRequested() const { return stopRequested_; }
  void RequestStop() { stopRequested_ = true; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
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
  void SetCommandButtonsEnabled(bool enabled);

  PanelLink link_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kRxBufferSize + 1);
  PortSearch search_;
  QString programFolder_;
  QString lostPort_;
  QHash<int, QWidget*> controls_;
  QTabWidget* host_ = nullptr;
  QVector<CPage*> pages_;
  QProgressBar* progress_ = nullptr;
  QPushButton* stop_ = nullptr;
  int transferDepth_ = 0;
  bool stopRequested_ = false;
};

// The program folder rule: the folder of `executableName` when that file is
// in `workingDirectory` (with a trailing '/'), else "".
QString ProgramFolder(const QString& executableName, const QString& workingDirectory);
