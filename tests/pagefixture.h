// Test fixture: the main window against the simulated panel over a real
// pseudo-terminal. The panel's port is the only entry of the port table, so
// the port search finds it; message boxes and file dialogs are answered by
// FakePrompts.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QPrinter>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/cbrentadlg.h"
#include "person.h"
#include "pages/prompts.h"
#include "link/linkstate.h"
#include "panel/blockimages.h"
#include "panel/knownpanel.h"
#include "pages/chistory.h"
#include "pages/page.h"
#include "simthread.h"

// Records every prompt; file dialogs answer with the queued names ("" = cancel),
// questions with the queued choices (-1 = closed, also when none is queued)
// or answers (none queued: the default button), the print dialog prints into
// the queued PDF file ("" or none = cancel).
class FakePrompts : public UserPrompts {
 public:
  QStringList notices, errors, dialogFolders, questions, openedFolders;
  QStringList nextFileNames;
  QList<QStringList> offeredChoices;
  QList<int> nextChoices;
  QList<bool> nextAnswers;
  QStringList nextPdfFiles;
  QStringList offeredPdfFiles;  // the file each print dialog opened with

  void Notice(QWidget*, const QString& text) override { notices << text; }
  void Error(QWidget*, const QString& text) override { errors << text; }
  int Choose(QWidget*, const QString& text, const QStringList& choices, const QString&) override {
    questions << text;
    offeredChoices << choices;
    return nextChoices.isEmpty() ? -1 : nextChoices.takeFirst();
  }
  QString SaveFileName(QWidget*, const QString&, const QString& folder, const QString&,
                       const QString&) override {
    dialogFolders << folder;
    return nextFileNames.isEmpty() ? QString() : nextFileNames.takeFirst();
  }
  QString OpenFileName(QWidget*, const QString&, const QString& folder, const QString&,
                       const QString&) override {
    dialogFolders << folder;
    return nextFileNames.isEmpty() ? QString() : nextFileNames.takeFirst();
  }
  bool Question(QWidget*, const QString& text, bool defaultYes) override {
    questions << text;
    return nextAnswers.isEmpty() ? defaultYes : nextAnswers.takeFirst();
  }
  bool ChoosePrinter(QWidget*, QPrinter& printer) override {
    offeredPdfFiles << printer.outputFileName();
    const QString pdf = nextPdfFiles.isEmpty() ? QString() : nextPdfFiles.takeFirst();
    if (pdf.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  }
  bool OpenFolder(QWidget*, const QString& folder) override {
    openedFolders << folder;
    return true;
  }
};

// A home folder of its own for the test process (HOME and the XDG folders
// below a temporary folder), made the first time it is asked for: the
// documents folder and the user's settings the window writes stay out of the
// real home, and the person's keyring out of reach. Call before anything
// reads QSettings or QStandardPaths.
inline QString TestHome() {
  static QTemporaryDir home;
  static const bool once = [] {
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toLocal8Bit());
    // No keyring unless a test starts one of its own (tests/keyring.h).
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home.path() + "/no-bus").toLocal8Bit());
    return true;
  }();
  Q_UNUSED(once);
  return home.path();
}

class PageFixture {
 public:
  // `ports`: paths listed before the panel's port (e.g. ones that do not exist).
  explicit PageFixture(const QStringList& portsBefore = {}, bool withPanel = true) {
    TestHome();
    QStandardPaths::setTestModeEnabled(true);
    // Every fixture starts without remembered file dialog folders.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "brenta", "brenta").remove(QStringLiteral("files"));
    ResetLink();
    ResetImages();
    Chistory::HistoryText().clear();
    SetPrompts(&prompts);
    portsBefore_ = portsBefore;
    if (withPanel) sim = std::make_unique<SimPanelThread>();
    SetPortTable();
    dlg = std::make_unique<CBrentaDlg>();
    KeepSearchPace();
    dlg->show();
  }

  ~PageFixture() {
    dlg.reset();
    SetPrompts(nullptr);
    qunsetenv("BRENTA_PORTS");
  }

  // Waits until the port search has found the panel.
  bool WaitFound(int ms = 5000) {
    const bool found = QTest::qWaitFor([this] { return dlg->search().state() == PortSearch::kFound; }, ms);
    if (!found) {
      const Cuart& uart = dlg->link().uart();
      qWarning("no panel found within %d ms: %s (last open error: '%s')", ms,
               dlg->search().state() == PortSearch::kNotFound ? "the search went through the port table"
                                                              : "the search still runs",
               qPrintable(uart.lastError()));
    }
    // The panel's identity as a whole read would have asked it, so that the
    // page tests' writes are journalled without two more requests each.
    if (found && knowPanel && dlg->knownPanel().imei().isEmpty())
      dlg->knownPanel().SetIdentity(QStringLiteral("356938035643809"), QStringLiteral("BRENTA-SIM 1.00"));
    return found;
  }
  bool knowPanel = true;

  // Waits for the panel, forgets the requests of the search and shows page
  // `index`; false when no panel was found.
  bool ShowPage(int index) {
    if (!WaitFound()) return false;
    ClearRequests();
    Page(index);
    return dlg->pageHost()->currentIndex() == index;
  }

  // Page `index`, its tab clicked open when another page is shown.
  CPage* Page(int index) {
    if (dlg->pageHost()->currentIndex() != index) PersonShowTab(dlg->pageHost(), index);
    return dlg->page(index);
  }

  template <class T>
  T* Ctl(int pageIndex, int id) {
    return qobject_cast<T*>(Page(pageIndex)->Control(id));
  }

  // A person's hands on a control of a page (its tab opened first). Each
  // fails the test, naming the control, when a person could not reach it.
  // Clicks run their handler to its end (transactions included).
  bool Click(int pageIndex, int id) { return PersonClick(Ctl<QWidget>(pageIndex, id)); }
  bool SetText(int pageIndex, int id, const QString& text) { return PersonType(Ctl<QWidget>(pageIndex, id), text); }
  // Types `text` key by key over what the edit holds, leaves it with Tab and
  // returns what it shows then (an edit may refuse keys, and shows what it
  // stores once left); "<refused>" when a person could not.
  QString TypeAndLeave(int pageIndex, int id, const QString& text) {
    QWidget* w = Ctl<QWidget>(pageIndex, id);
    QString shown;
    if (!PersonTypeOver(w, text, &shown) || !PersonLeave(w)) return QStringLiteral("<refused>");
    return Text(pageIndex, id);
  }
  bool Choose(int pageIndex, int id, int item) { return PersonChoose(Ctl<QComboBox>(pageIndex, id), item); }
  bool Tick(int pageIndex, int id, bool on) { return PersonTick(Ctl<QAbstractButton>(pageIndex, id), on); }

  // The same on the main window's own controls (bottom row).
  QWidget* WindowCtl(int id) const { return dlg->Control(id); }

  QString Text(int pageIndex, int id) {
    auto* e = Ctl<QLineEdit>(pageIndex, id);
    return e ? e->text() : QStringLiteral("<no edit id%1>").arg(id);
  }

  QString Status() const { return dlg->statusText(); }

  // The requests the panel received since the last ClearRequests().
  QList<SimLogEntry> Requests() { return sim->log(); }
  void ClearRequests() { sim->ClearLog(); }

  // Ticks of 1 ms instead of 10 ms, so a silenced request times out ten
  // times sooner (time-outs are counted in ticks). Call after WaitFound().
  // A port search keeps its own slower ticks all the same (KeepSearchPace).
  void FastTicks() {
    requestTickMs_ = 1;
    if (!searching_) dlg->link().SetTickInterval(requestTickMs_);
  }

  // The panel's adapter pulled out and plugged in again: the panel is on a
  // new pseudo-terminal, which takes its place in the port table the next
  // search ("?") reads. The old path may belong to another program by now
  // (the system hands freed terminals out again), so it is never searched.
  bool Replug() {
    if (!sim->Replug()) return false;
    SetPortTable();
    return true;
  }

  FakePrompts prompts;
  std::unique_ptr<SimPanelThread> sim;
  std::unique_ptr<CBrentaDlg> dlg;

 private:
  // BRENTA_PORTS: the ports asked for, then the panel's.
  void SetPortTable() {
    QStringList ports = portsBefore_;
    if (sim) ports << sim->slavePath();
    qputenv("BRENTA_PORTS", ports.join(':').toLocal8Bit());
  }

  // The search gives each port 7 ticks to answer the probe: 70 ms at the
  // program's ticks, 7 ms at a test's fast ones. A computer busy with other
  // tests and builds has been seen to take longer to run the panel's thread
  // and pass its answer through the terminal, so the search ends without
  // the panel. While the search runs its ticks are kSearchTickMs long (the
  // same 7 ticks, 350 ms); after it, the test's again.
  static constexpr int kSearchTickMs = 50;
  void KeepSearchPace() {
    PanelLink& link = dlg->link();
    link.onSearchTick = [this, &link, tick = std::move(link.onSearchTick)] {
      const bool more = tick && tick();
      if (more != searching_) {
        searching_ = more;
        link.SetTickInterval(more ? kSearchTickMs : requestTickMs_);
      }
      return more;
    };
  }

  QStringList portsBefore_;
  int requestTickMs_ = PanelLink::kTickMs;
  bool searching_ = false;  // set at the first tick of the search the window starts with
};
