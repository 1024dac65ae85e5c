// Test fixture: the main window against the simulated panel over a real
// pseudo-terminal. The panel's port is the only entry of the port table, so
// the port search finds it; message boxes and file dialogs are answered by
// FakePrompts.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <memory>

#include "app/cbrentadlg.h"
#include "person.h"
#include "pages/prompts.h"
#include "link/linkstate.h"
#include "panel/blockimages.h"
#include "pages/chistory.h"
#include "pages/page.h"
#include "simthread.h"

// Records every prompt; file dialogs answer with the queued names ("" = cancel),
// questions with the queued answers (none queued: the default button), the
// print dialog prints into the queued PDF file ("" or none = cancel).
class FakePrompts : public UserPrompts {
 public:
  QStringList notices, errors, dialogFolders, questions;
  QStringList nextFileNames;
  QList<bool> nextAnswers;
  QStringList nextPdfFiles;

  void Notice(QWidget*, const QString& text) override { notices << text; }
  void Error(QWidget*, const QString& text) override { errors << text; }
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
    const QString pdf = nextPdfFiles.isEmpty() ? QString() : nextPdfFiles.takeFirst();
    if (pdf.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  }
};

class PageFixture {
 public:
  // `ports`: paths listed before the panel's port (e.g. ones that do not exist).
  explicit PageFixture(const QStringList& portsBefore = {}, bool withPanel = true) {
    QStandardPaths::setTestModeEnabled(true);
    ResetLink();
    ResetImages();
    Chistory::HistoryText().clear();
    SetPrompts(&prompts);
    QStringList ports = portsBefore;
    if (withPanel) {
      sim = std::make_unique<SimPanelThread>();
      ports << sim->slavePath();
    }
    qputenv("BRENTA_PORTS", ports.join(':').toLocal8Bit());
    dlg = std::make_unique<CBrentaDlg>();
    dlg->show();
  }

  ~PageFixture() {
    dlg.reset();
    SetPrompts(nullptr);
    qunsetenv("BRENTA_PORTS");
  }

  // Waits until the port search has found the panel.
  bool WaitFound(int ms = 5000) {
    return QTest::qWaitFor([this] { return dlg->search().state() == PortSearch::kFound; }, ms);
  }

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
  void FastTicks() { dlg->link().SetTickInterval(1); }

  FakePrompts prompts;
  std::unique_ptr<SimPanelThread> sim;
  std::unique_ptr<CBrentaDlg> dlg;
};
