#include "app/portsearch.h"

#include "link/panellink.h"
#include "pages/dialogtable.h"

namespace {
constexpr int kStrFound = 16;             // "port nalezen !"
constexpr int kStrCannotOpen = 259;       // "port %1 nelze otevřít: %2"
constexpr int kStrGroupNeeded = 260;      // " (uživatel musí být ve skupině %1 a znovu se přihlásit)"
constexpr int kStrInUse = 890;            // " (port používá jiný program: ...)"
constexpr int kStrNoSuchPort = 891;       // " (systém takový port nemá: ...)"
}  // namespace

void PortSearch::Restart() {
  state_ = kSearching;
  pace_ = 5000;
  portIndex_ = -1;
  link_.WakeTicks();
}

void PortSearch::Tick() {
  if (state_ == kSearching) {
    if (++pace_ < kTicksPerPort) return;
    ++portIndex_;
    pace_ = 0;
    Cuart& uart = link_.uart();
    if (portIndex_ >= uart.portTable().size()) {
      state_ = kNotFound;
      view_.SetPortChecked(false);
      view_.SelectPort(-1);
      view_.ShowSearchStatus(QStringLiteral(" "));
      view_.ShowPortNotFound();
      return;
    }
    view_.ShowSearchStatus(uart.portTable()[portIndex_]);
    uart.Close();
    if (uart.Open(portIndex_) != Cuart::kOpened) {
      pace_ = kTicksPerPort;
      return;
    }
    // The probe: firmware query, no password; its answer goes where nothing
    // reads it. Any frame that arrives now ends the search.
    RequestHeader probe;
    probe.command = kCmdFirmware;
    probe.operation = kOpRead;
    link_.SendProbe(probe);
  } else if (state_ == kAnswered) {
    state_ = kFound;
    view_.SelectPort(portIndex_);
    view_.SetPortChecked(true);
    view_.ShowSearchStatus(Str(kStrFound));
  }
}

bool PortSearch::TakeFrame() {
  if (state_ != kSearching) return false;
  state_ = kAnswered;
  return true;
}

void PortSearch::ChoosePort(int index) {
  view_.SetPortChecked(false);
  Cuart& uart = link_.uart();
  uart.Close();
  const int result = uart.Open(index);
  if (result == Cuart::kOpened) {
    portIndex_ = index;
    state_ = kAnswered;
    link_.WakeTicks();
    view_.SetPortChecked(true);
  } else if (result != Cuart::kNoSuchIndex) {
    view_.ShowOpenFailure(
        OpenFailureText(uart.portTable().value(index), uart.lastError(), uart.lastProblem(), uart.lastDeviceGroup()));
  }
}

QString OpenFailureText(const QString& path, const QString& reason, Cuart::OpenProblem problem,
                        const QString& group) {
  const QString text = Str(kStrCannotOpen).arg(path, reason);
  switch (problem) {
    case Cuart::OpenProblem::kNoAccess:
      return group.isEmpty() ? text : text + Str(kStrGroupNeeded).arg(group);
    case Cuart::OpenProblem::kInUse:
      return text + Str(kStrInUse);
    case Cuart::OpenProblem::kNoSuchPort:
      return text + Str(kStrNoSuchPort);
    case Cuart::OpenProblem::kNone:
    case Cuart::OpenProblem::kOther:
      break;
  }
  return text;
}
