// The simulated panel on a pseudo-terminal: the tool opens slavePath() as its
// serial port; the panel reads requests from the master side and answers them
// from its SimModel, with faults on demand. Plain Qt Core; lives on one thread.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "simfaults.h"
#include "simlog.h"
#include "simmodel.h"
#include "simrequest.h"

class QSocketNotifier;
class QTimer;
class SimSender;

class SimPanel : public QObject {
  Q_OBJECT
 public:
  // A request left unfinished for this long is forgotten, so a tool that
  // broke off in the middle of a frame does not spoil the next one.
  static constexpr int kStaleRequestMs = 1000;
  // Where a paused answer stops: inside its header.
  static constexpr int kPauseSplitOffset = 8;
  // The log keeps the latest requests only.
  static constexpr int kMaxLogEntries = 100000;
  // An unplug waits at most this long for the tool to take the bytes that
  // went out before it (see HangUpWhenTaken), looking every kUnplugLookMs.
  static constexpr int kUnplugTakeMs = 1000;
  static constexpr int kUnplugLookMs = 2;
  // A line that never falls quiet repeats this many bytes of garbage.
  static constexpr int kGarbageRun = 4096;

  explicit SimPanel(QObject* parent = nullptr);
  ~SimPanel() override;

  // Opens the pseudo-terminal pair; false (see errorString()) when it fails.
  bool Open();
  // False also after an unplug (SimFaults::unplugAfter).
  bool isOpen() const { return master_ >= 0; }
  // Plugs the panel in again after an unplug (or pulls it out between two
  // answers and plugs it in again): a new pseudo-terminal, whose serial side
  // is usually at a new path (slavePath()), since the kernel gives the old
  // number out again only after every holder of the old line has closed it,
  // and then perhaps to another program. The memory, history, baud rate and
  // pending faults stay; a request broken off by the unplug is forgotten.
  bool Replug();
  QString errorString() const { return error_; }
  // The serial side, e.g. "/dev/pts/7".
  QString slavePath() const { return slavePath_; }

  SimModel& model() { return model_; }
  SimFaults& faults() { return faults_; }

  void SetBaud(int baud);
  int baud() const { return baud_; }
  void SetHistoryGap(int ms) { historyGapMs_ = ms > 0 ? ms : 0; }
  int historyGap() const { return historyGapMs_; }

  // Sends "WRL: <code>\r\n" after whatever is on its way.
  void SendLearntCode(const QByteArray& code);

  const QList<SimLogEntry>& log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // Frames that broke off on the way in (bad checksum or end).
  int droppedRequests() const { return dropped_; }

  // Called for every request received, after it was logged and its answer
  // worked out but before the answer goes out: faults set here that shape
  // the line (see simfaults.h) apply to this request's answer already.
  std::function<void(const SimLogEntry&)> onRequest;

 private:
  void ReadMaster();
  void Handle(const SimRequest& request, qint64 arrivedNs);
  void Send(const RequestHeader& request, const QList<QByteArray>& frames, qint64 notBeforeNs);
  void HangUpWhenTaken();
  void Close();

  int master_ = -1;
  int slave_ = -1;  // held open so the master never sees the line hang up
  QString slavePath_;
  QString error_;
  QSocketNotifier* readable_ = nullptr;
  SimSender* sender_ = nullptr;
  QTimer* unplugLook_;            // next look whether the tool has taken its bytes
  QDeadlineTimer unplugGiveUp_;   // when the unplug goes ahead regardless
  bool lineDead_ = false;         // unplugged: nothing more is heard or said

  SimModel model_;
  SimFaults faults_;
  SimRequestParser parser_;
  QList<SimLogEntry> log_;
  int dropped_ = 0;
  int baud_ = 0;
  int historyGapMs_ = 0;
  qint64 lastByteNs_ = 0;
  qint64 rxLineFreeNs_ = 0;  // when the request bytes read so far have crossed the line
};
