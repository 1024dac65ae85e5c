// Faults the simulated panel shows on demand. Each one is used up by the
// answer it spoils; `silence` counts requests. A request that gets no answer
// (silence, or a history request without records) leaves the others pending.
//
// When they are used up: the panel works out the answer's content first
// (SimModel::Answer), then calls SimPanel::onRequest, then puts the answer on
// the line (SimPanel::Send). The content faults (silence to longBy) are taken
// by the answer's content, so one set from onRequest spoils the answer to the
// request after the one being handled. The line faults (noise to
// endlessGapMs) are taken when the answer goes out, so one set from
// onRequest already spoils the answer to the request being handled.
#pragma once

#include <QByteArray>

struct SimFaults {
  int silence = 0;                  // the next N requests get no answer and are not carried out
  bool wrongPassword = false;       // the next answer says 'h' whatever the password
  // The next write (memory or clock) is answered with this status byte
  // instead of 'a', and not carried out (-1: none).
  int writeStatus = -1;
  bool badHeaderChecksum = false;   // the next answer's first header checksum is off by one
  bool badPayloadChecksum = false;  // the next frame with a payload has its checksum off by one
  int shortBy = 0;                  // the next answer with a payload carries N bytes fewer than due
  int longBy = 0;                   // the next answer with a payload carries N bytes more than due
  int noise = 0;                    // N noise bytes go out before the next answer
  int pauseMs = 0;                  // the next answer stops for this long inside its first header
  int trickleGapMs = 0;             // the next answer goes out one byte at a time, this far apart
  // The next answer goes out this long after it would have; answers to later
  // requests wait behind it, as they do behind a panel that was busy.
  int lateMs = 0;
  // A learnt-code line "WRL: <code>\r\n" goes out right before the next
  // answer, in the same burst (empty: none).
  QByteArray learntCodeBeforeAnswer;
  // A history record frame (command 9, this text as its record) goes out
  // right before the next answer, as when an event happens during a read
  // (empty: none).
  QByteArray historyBeforeAnswer;
  // The line is pulled out in the middle of the next answer, as a USB serial
  // adapter pulled from its socket: N bytes of what goes out for it (the
  // bytes the faults above put ahead of it included; 0: nothing) reach the
  // tool, then the panel closes its side of the pseudo-terminal and the
  // tool's port hangs up. The panel stays unplugged until
  // SimPanel::Replug() (-1: no unplug).
  int unplugAfter = -1;
  // The next answer is its header alone, announcing this many payload bytes
  // whatever it carries (its checksum made to match; 0: none).
  uint32_t announcedLength = 0;
  // The line never falls quiet again: instead of the next answer (after the
  // header above, when one is set) bytes of a line gone bad go out this far
  // apart for ever (0: back to back at the line's pace), start bytes among
  // them. That answer and every later one never come (-1: none).
  int endlessGapMs = -1;
};

// A set with one line fault, for tables of cases.
inline SimFaults FaultLate(int ms) {
  SimFaults f;
  f.lateMs = ms;
  return f;
}
inline SimFaults FaultLearntCode(const QByteArray& code) {
  SimFaults f;
  f.learntCodeBeforeAnswer = code;
  return f;
}
inline SimFaults FaultHistoryRecord(const QByteArray& record) {
  SimFaults f;
  f.historyBeforeAnswer = record;
  return f;
}
inline SimFaults FaultWriteStatus(int status) {
  SimFaults f;
  f.writeStatus = status;
  return f;
}
inline SimFaults FaultUnplug(int afterBytes) {
  SimFaults f;
  f.unplugAfter = afterBytes;
  return f;
}
inline SimFaults FaultEndless(int gapMs, uint32_t announcedLength = 0) {
  SimFaults f;
  f.endlessGapMs = gapMs;
  f.announcedLength = announcedLength;
  return f;
}
inline SimFaults FaultAnnounced(uint32_t length) {
  SimFaults f;
  f.announcedLength = length;
  return f;
}
