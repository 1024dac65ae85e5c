/*
 * Carries out each call on the simulated panel in the panel's own thread while the caller waits.
 * The methods wrap their work in a lambda for Call(), which queues it to that thread and blocks
 * until it has run, so lambdas may hold the caller's arguments by reference and results come back
 * as copies. Calls must come from another thread: made on the panel's own, they would wait for
 * themselves.
 */
#include "simthread.h"

// The panel is made without a parent, since Qt moves no object that has one. The thread must run
// before the first Call(), which would otherwise block for ever. Open() runs over there so that Qt
// objects it creates belong to that thread; its outcome is read through isOpen() and
// errorString().
SimPanelThread::SimPanelThread() : panel_(new SimPanel) {
  thread_.setObjectName(QStringLiteral("brenta-sim"));
  panel_->moveToThread(&thread_);
  thread_.start();
  Call([](SimPanel& p) { p.Open(); });
}

// The panel is deleted on its own thread while that thread's event loop still runs. After quit()
// the blocking call could find nobody to serve it.
SimPanelThread::~SimPanelThread() {
  QMetaObject::invokeMethod(panel_, [p = panel_] { delete p; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

bool SimPanelThread::isOpen() {
  return Call([](SimPanel& p) { return p.isOpen(); });
}
QString SimPanelThread::errorString() {
  return Call([](SimPanel& p) { return p.errorString(); });
}
QString SimPanelThread::slavePath() {
  return Call([](SimPanel& p) { return p.slavePath(); });
}
bool SimPanelThread::Replug() {
  return Call([](SimPanel& p) { return p.Replug(); });
}

void SimPanelThread::SetPassword(const QString& password) {
  Call([&](SimPanel& p) { p.model().SetPassword(password); });
}
void SimPanelThread::SetBaud(int baud) {
  Call([&](SimPanel& p) { p.SetBaud(baud); });
}

QByteArray SimPanelThread::memory(uint32_t address, uint32_t length) {
  return Call([&](SimPanel& p) { return p.model().memory(address, length); });
}
void SimPanelThread::SetMemory(uint32_t address, const QByteArray& bytes) {
  Call([&](SimPanel& p) { p.model().SetMemory(address, bytes); });
}
void SimPanelThread::FillFromSeed(uint64_t seed) {
  Call([&](SimPanel& p) { p.model().FillFromSeed(seed); });
}

void SimPanelThread::SetClock(const QDateTime& panelTime) {
  Call([&](SimPanel& p) { p.model().SetClock(panelTime, QDateTime::currentDateTime()); });
}
void SimPanelThread::SetText(uint8_t command, const QByteArray& text) {
  Call([&](SimPanel& p) { p.model().SetText(command, text); });
}

QList<QByteArray> SimPanelThread::history() {
  return Call([](SimPanel& p) { return p.model().history(); });
}
void SimPanelThread::SetHistory(const QList<QByteArray>& records) {
  Call([&](SimPanel& p) { p.model().SetHistory(records); });
}
void SimPanelThread::SetHistoryGap(int ms) {
  Call([&](SimPanel& p) { p.SetHistoryGap(ms); });
}

void SimPanelThread::SendLearntCode(const QByteArray& code) {
  Call([&](SimPanel& p) { p.SendLearntCode(code); });
}

SimFaults SimPanelThread::faults() {
  return Call([](SimPanel& p) { return p.faults(); });
}
void SimPanelThread::SetFaults(const SimFaults& faults) {
  // Replaces the whole set, while the setters below change one field each: Noise(3) and then
  // Pause(200) sets both.
  Call([&](SimPanel& p) { p.faults() = faults; });
}
void SimPanelThread::Silence(int requests) {
  Call([&](SimPanel& p) { p.faults().silence = requests; });
}
void SimPanelThread::WrongPassword() {
  Call([](SimPanel& p) { p.faults().wrongPassword = true; });
}
void SimPanelThread::BadHeaderChecksum() {
  Call([](SimPanel& p) { p.faults().badHeaderChecksum = true; });
}
void SimPanelThread::BadPayloadChecksum() {
  Call([](SimPanel& p) { p.faults().badPayloadChecksum = true; });
}
void SimPanelThread::ShortAnswer(int missingBytes) {
  Call([&](SimPanel& p) { p.faults().shortBy = missingBytes; });
}
void SimPanelThread::LongAnswer(int extraBytes) {
  Call([&](SimPanel& p) { p.faults().longBy = extraBytes; });
}
void SimPanelThread::Noise(int bytes) {
  Call([&](SimPanel& p) { p.faults().noise = bytes; });
}
void SimPanelThread::Pause(int ms) {
  Call([&](SimPanel& p) { p.faults().pauseMs = ms; });
}
void SimPanelThread::Trickle(int gapMs) {
  Call([&](SimPanel& p) { p.faults().trickleGapMs = gapMs; });
}
void SimPanelThread::Unplug(int afterBytes) {
  Call([&](SimPanel& p) { p.faults().unplugAfter = afterBytes; });
}

// Replaces any earlier onRequest handler along with its count. With k = 3 the first two requests
// return early, the third sets the faults, and later ones no longer match. The handler outlives
// this call, so it holds copies, and the shared counter survives copying of the lambda. onFired
// must not call back into this class, because it already runs on the panel's thread.
void SimPanelThread::FaultsAtRequest(int k, const SimFaults& faults, std::function<void()> onFired) {
  Call([k, faults, onFired](SimPanel& p) {
    auto seen = std::make_shared<int>(0);
    p.onRequest = [&p, k, faults, onFired, seen](const SimLogEntry&) {
      if (++*seen != k) return;
      p.faults() = faults;
      if (onFired) onFired();
    };
  });
}

QList<SimLogEntry> SimPanelThread::log() {
  return Call([](SimPanel& p) { return p.log(); });
}
void SimPanelThread::ClearLog() {
  Call([](SimPanel& p) { p.ClearLog(); });
}
int SimPanelThread::droppedRequests() {
  return Call([](SimPanel& p) { return p.droppedRequests(); });
}
