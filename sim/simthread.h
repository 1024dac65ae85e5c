// A SimPanel running on its own thread, for in-process tests: the test's
// thread keeps its event loop for the tool's link while the panel answers.
// Every call blocks until the panel's thread has carried it out.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QThread>
#include <functional>
#include <type_traits>

#include "simfaults.h"
#include "simlog.h"
#include "simpanel.h"

class SimPanelThread {
 public:
  // Starts the thread and opens the panel's pseudo-terminal.
  SimPanelThread();
  ~SimPanelThread();
  SimPanelThread(const SimPanelThread&) = delete;
  SimPanelThread& operator=(const SimPanelThread&) = delete;

  bool isOpen();
  QString errorString();
  QString slavePath();
  // See SimPanel::Replug(): a new pseudo-terminal, usually at a new path.
  bool Replug();

  void SetPassword(const QString& password);
  void SetBaud(int baud);

  QByteArray memory(uint32_t address, uint32_t length);
  void SetMemory(uint32_t address, const QByteArray& bytes);
  void FillFromSeed(uint64_t seed);

  void SetClock(const QDateTime& panelTime);
  void SetText(uint8_t command, const QByteArray& text);

  QList<QByteArray> history();
  void SetHistory(const QList<QByteArray>& records);
  void SetHistoryGap(int ms);

  void SendLearntCode(const QByteArray& code);

  // Faults: replaces the pending set, or changes it in place.
  SimFaults faults();
  void SetFaults(const SimFaults& faults);
  void Silence(int requests);
  void WrongPassword();
  void BadHeaderChecksum();
  void BadPayloadChecksum();
  void ShortAnswer(int missingBytes);
  void LongAnswer(int extraBytes);
  void Noise(int bytes);
  void Pause(int ms);
  void Trickle(int gapMs);
  void Unplug(int afterBytes);
  // From now on, request number `k` (1 = the next one, resends counted)
  // sets `faults` as it arrives: line faults shape that request's answer,
  // content faults the next answer (see simfaults.h). `onFired`, when set,
  // runs then, on the panel's thread.
  void FaultsAtRequest(int k, const SimFaults& faults, std::function<void()> onFired = {});

  QList<SimLogEntry> log();
  void ClearLog();
  int droppedRequests();

  // Any other call on the panel, run on its thread.
  template <class F>
  auto Call(F f) -> std::invoke_result_t<F, SimPanel&> {
    using R = std::invoke_result_t<F, SimPanel&>;
    SimPanel* panel = panel_;
    if constexpr (std::is_void_v<R>) {
      QMetaObject::invokeMethod(panel_, [panel, &f] { f(*panel); }, Qt::BlockingQueuedConnection);
    } else {
      R result{};
      QMetaObject::invokeMethod(panel_, [panel, &f, &result] { result = f(*panel); },
                                Qt::BlockingQueuedConnection);
      return result;
    }
  }

 private:
  QThread thread_;
  SimPanel* panel_;
};
