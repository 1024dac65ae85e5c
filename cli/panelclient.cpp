/*
 * Turns the panel commands into requests on PanelLink, and the answers into text, bytes and exit
 * codes. Connect opens the port that the other commands then use. Queries, the clock and the
 * credit go through AskOnce, which sends once and sorts out a lost port, silence and a refused
 * password. Memory transfers are cut into chunks that go through policy_, which sends unanswered
 * ones again. Out parameters carry results, and the messages for failures go through say_ before
 * the exit code is returned.
 */
#include "panelclient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <vector>

#include "clistrings.h"
#include "clitext.h"
#include "link/chunks.h"
#include "link/panellink.h"
#include "panel/panelbook.h"

namespace {

// Room for any answer the panel sends to our requests, and its zero.
std::vector<uint8_t> AnswerBuffer() { return std::vector<uint8_t>(PanelLink::kScratchSize + 1); }

QString Hex(uint32_t v) { return QStringLiteral("0x%1").arg(v, 0, 16); }

}  // namespace

// The callback given to policy_ reads password_ when it is called, so a later SetPassword also
// reaches memory transfers. It holds `this`, so the object has to stay where it was built. policy_
// is the last member and is therefore built after the link and the password it uses.
PanelClient::PanelClient(PanelLink& link, const QString& password, std::optional<int> timeout,
                         std::function<void(const QString&)> say)
    : link_(link),
      password_(password.toStdU16String()),
      timeout_(timeout),
      say_(std::move(say)),
      policy_(link, [this](RequestHeader& h) { PasswordBytes(h, password_); }, kResends) {}

RequestHeader PanelClient::Request(uint8_t command, uint8_t operation, uint32_t address,
                                   uint32_t length) const {
  RequestHeader h;
  h.command = command;
  h.operation = operation;
  h.address = address;
  h.length = length;
  PasswordBytes(h, password_);
  return h;
}

int PanelClient::PortLost() {
  say_(CliStr(clistr::kPortLost));
  return kExitNoPort;
}

int PanelClient::Refused() {
  say_(CliStr(clistr::kRefused));
  return kExitWrongPassword;
}

// The probe of the port search: firmware query without password bytes. Any
// frame or learnt-code line counts as an answer.
bool PanelClient::Probe(bool quick) {
  RequestHeader h;
  h.command = kCmdFirmware;
  h.operation = kOpRead;
  std::vector<uint8_t> buffer = AnswerBuffer();
  int ticks = 0;
  // A searched port must answer within kSearchTicks ticks.
  if (quick) link_.onSearchTick = [this, &ticks] {
    // The count goes up with each tick, so with kSearchTicks at 7 the first six let the wait go on
    // and the seventh gives up.
    if (++ticks >= kSearchTicks) link_.GiveUp();
    return true;
  };
  // A search keeps to kProbeTimeout whatever time-out the user chose; only the probe of a named
  // port follows the user's value.
  const PanelAnswer a = link_.Ask(h, {}, buffer, quick ? kProbeTimeout : TimeoutOr(kProbeTimeout));
  // The callback refers to the local `ticks`, so it must be gone before this function returns. It
  // would also cut short later requests.
  link_.onSearchTick = nullptr;
  return a.arrived;
}

// A named port is tried alone; an empty name walks the port table in order and stops at the first
// port that answers.
int PanelClient::Connect(const QString& port, bool probeNamedPort, QString* path) {
  Cuart& uart = link_.uart();
  if (!port.isEmpty()) {
    // With a table of this one name, index 0 below is the wanted port.
    uart.SetPortTable({port});
    if (uart.Open(0) != Cuart::kOpened) {
      say_(CliStr(clistr::kCannotOpen).arg(port, uart.lastError()));
      return kExitNoPort;
    }
    // Without probeNamedPort, a port that opens is taken as good and nothing is sent to it.
    if (probeNamedPort && !Probe(false)) {
      say_(CliStr(clistr::kNoAnswerOn).arg(port));
      return kExitNoPort;
    }
    *path = port;
    return kExitDone;
  }

  const QStringList table = uart.portTable();
  QStringList tried;
  for (int i = 0; i < table.size(); ++i) {
    // Lets go of the candidate before, which opened but did not answer.
    uart.Close();
    // A port that cannot be opened does not end the search; it is merely missing from `tried`.
    if (uart.Open(i) != Cuart::kOpened) continue;
    tried << table[i];
    if (Probe(true)) {
      *path = table[i];
      return kExitDone;
    }
  }
  // The last candidate may still be open after a failed probe.
  uart.Close();
  // Three different failures. With two ports in the table of which only the second opens, the last
  // message names just that second one.
  if (table.isEmpty())
    say_(CliStr(clistr::kNoPortFound));
  else if (tried.isEmpty())
    say_(CliStr(clistr::kNoPortOpened).arg(table.join(QStringLiteral(", "))));
  else
    say_(CliStr(clistr::kNoPortAnswers).arg(tried.join(QStringLiteral(", "))));
  return kExitNoPort;
}

int PanelClient::AskOnce(const RequestHeader& header, std::span<const uint8_t> payload,
                         std::span<uint8_t> buffer, int timeoutValue, const QString& what, PanelAnswer* answer) {
  *answer = link_.Ask(header, payload, buffer, TimeoutOr(timeoutValue));
  // Tested before `arrived`, so that a vanished adapter is reported as a lost port and not as a
  // silent panel.
  if (link_.hasLostPort()) return PortLost();
  if (!answer->arrived) {
    say_(CliStr(clistr::kNoAnswerTo).arg(what));
    return kExitNoAnswer;
  }
  // Only a refused password is sorted out here. Any other status returns kExitDone, so a caller
  // that needs acceptance has to test answer->status itself, as SetClock does.
  if (answer->wrongPassword()) return Refused();
  return kExitDone;
}

int PanelClient::Query(uint8_t command, int timeoutValue, int what, QString* text) {
  std::vector<uint8_t> buffer = AnswerBuffer();
  PanelAnswer a;
  const int rc = AskOnce(Request(command, kOpRead, 0, 0), {}, buffer, timeoutValue,
                         CliStr(clistr::Id(what)), &a);
  if (rc != kExitDone) return rc;
  // Keeps the copy inside the buffer, whatever length the answer gives.
  const uint32_t n = std::min<uint32_t>(a.length, PanelLink::kScratchSize);
  *text = PanelText(QByteArray(reinterpret_cast<const char*>(buffer.data()), n));
  return kExitDone;
}

int PanelClient::Info(QString* text) {
  // All three are put in by a single arg() call below, so a "%2" inside the firmware text is not
  // taken for a place marker.
  QString firmware, imei, signal;
  int rc = Query(kCmdFirmware, kQueryTimeout, clistr::kFirmwareQuery, &firmware);
  if (rc == kExitDone) rc = Query(kCmdImei, kQueryTimeout, clistr::kImeiQuery, &imei);
  if (rc == kExitDone) rc = Query(kCmdSignal, kSignalTimeout, clistr::kSignalQuery, &signal);
  // The first failing query skips the rest and has already said why; *text is left alone.
  if (rc != kExitDone) return rc;
  *text = QStringLiteral("firmware: %1\nimei: %2\nsignal: %3\n").arg(firmware, imei, signal);
  return kExitDone;
}

// *firmware is filled by the first query and may be set even when the call fails; *imei is set
// only after the answer has passed IsImei.
int PanelClient::Identify(QString* imei, QString* firmware) {
  QString answer;
  int rc = Query(kCmdFirmware, kQueryTimeout, clistr::kFirmwareQuery, firmware);
  if (rc == kExitDone) rc = Query(kCmdImei, kQueryTimeout, clistr::kImeiQuery, &answer);
  if (rc != kExitDone) return rc;
  answer = answer.trimmed();
  if (!IsImei(answer)) {
    // Shown only as far as it is plain digits and letters: it is the panel's text.
    QString shown;
    // At most 40 characters are shown: "12-34 5" appears as "12?34?5".
    for (QChar c : answer.left(40)) shown += c.isLetterOrNumber() ? c : QChar(u'?');
    say_(CliStr(clistr::kAnswerNoImei).arg(shown));
    return kExitNoAnswer;
  }
  *imei = answer;
  return kExitDone;
}

int PanelClient::Clock(QString* text) {
  std::vector<uint8_t> buffer = AnswerBuffer();
  PanelAnswer a;
  const int rc = AskOnce(Request(kCmdClock, kOpRead, 0, 0), {}, buffer, kClockTimeout,
                         CliStr(clistr::kClockQuery), &a);
  if (rc != kExitDone) return rc;
  // ClockText gets a bare pointer without a length, so a short answer has to be stopped here.
  // Longer ones pass.
  if (a.length < 6) {
    say_(CliStr(clistr::kClockAnswerLength).arg(BytesText(a.length)));
    return kExitNoAnswer;
  }
  *text = ClockText(buffer.data());
  return kExitDone;
}

int PanelClient::SetClock(const QDateTime& now, QString* text) {
  const std::array<uint8_t, 6> payload = ClockPayload(now);
  std::vector<uint8_t> buffer = AnswerBuffer();
  PanelAnswer a;
  const int rc = AskOnce(Request(kCmdClock, kOpWrite, 0, 6), payload, buffer, kClockTimeout,
                         CliStr(clistr::kClockSetting), &a);
  if (rc != kExitDone) return rc;
  // A write like any other: only 'a' accepts it.
  if (a.status != kStatusAccepted) {
    say_(CliStr(clistr::kNotAcceptedRequest).arg(CliStr(clistr::kClockSetting), StatusByteText(a.status)));
    return kExitNotAccepted;
  }
  *text = ClockText(ClockAnswerBytes(now).data());
  return kExitDone;
}

PanelClient::ChunkResult PanelClient::ReadChunk(uint32_t address, uint32_t length,
                                                std::span<uint8_t> dest,
                                                uint32_t* answeredLength) {
  // The user's time-out, when given, replaces kMemoryTimeout; the same holds for writes.
  return policy_.ReadChunk(address, length, dest, TimeoutOr(kMemoryTimeout), answeredLength);
}

PanelClient::ChunkResult PanelClient::WriteChunk(uint32_t address,
                                                 std::span<const uint8_t> bytes) {
  return policy_.WriteChunk(address, bytes, TimeoutOr(kMemoryTimeout));
}

int PanelClient::Read(uint32_t address, uint32_t length, QByteArray* bytes) {
  // One spare byte for the zero the parser writes after every payload.
  std::vector<uint8_t> block(size_t(length) + 1);
  for (const BlockChunk& chunk : BlockChunks(address, length)) {
    // The spare byte of one chunk is the first byte of the next, so the parser's zero lands there
    // and the next read covers it. This works only while the chunks come in ascending order;
    // Backup, whose pieces may not, uses a buffer for each chunk.
    const std::span<uint8_t> dest(block.data() + chunk.offset, chunk.length + 1);
    uint32_t answered = 0;
    switch (ReadChunk(chunk.address, chunk.length, dest, &answered)) {
      case ChunkResult::kDone:
        continue;
      case ChunkResult::kWrongPassword:
        return Refused();
      case ChunkResult::kPortLost:
        return PortLost();
      case ChunkResult::kOtherStatus:  // reads take any status but 'h'
      case ChunkResult::kWrongLength:
        say_(CliStr(clistr::kReadAnswerLength).arg(Hex(chunk.address), BytesText(answered)).arg(chunk.length));
        return kExitNoAnswer;
      case ChunkResult::kNoAnswer:
        say_(CliStr(clistr::kNoAnswerRead).arg(BytesText(chunk.length), Hex(chunk.address)));
        return kExitNoAnswer;
    }
  }
  *bytes = QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(length));
  return kExitDone;
}

// Stops at the first chunk that fails, a refused one included, unlike PanelBackup::Restore. Chunks
// accepted before that stay written in the panel.
int PanelClient::Write(uint32_t address, const QByteArray& bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  for (const BlockChunk& chunk :
       BlockChunks(address, static_cast<uint32_t>(bytes.size()))) {
    switch (WriteChunk(chunk.address, {data + chunk.offset, chunk.length})) {
      case ChunkResult::kDone:
        continue;
      case ChunkResult::kWrongPassword:
        return Refused();
      case ChunkResult::kPortLost:
        return PortLost();
      case ChunkResult::kOtherStatus:
        return NotAccepted(chunk.address, chunk.length);
      case ChunkResult::kWrongLength:
      case ChunkResult::kNoAnswer:
        say_(CliStr(clistr::kNoAnswerWrite).arg(BytesText(chunk.length), Hex(chunk.address)).arg(kResends + 1));
        return kExitNoAnswer;
    }
  }
  return kExitDone;
}

// Takes the status from the last write, so it has to be called before another chunk is written.
int PanelClient::NotAccepted(uint32_t address, qsizetype length) {
  say_(CliStr(clistr::kNotAcceptedWrite).arg(BytesText(length), Hex(address), StatusByteText(lastStatus())));
  return kExitNotAccepted;
}

int PanelClient::Credit(const QString& code, QString* text) {
  const QByteArray payload = CreditPayload(code);
  std::vector<uint8_t> buffer = AnswerBuffer();
  PanelAnswer a;
  // Sent once only: without an answer the query ends with kExitNoAnswer and is not repeated.
  const int rc = AskOnce(Request(kCmdCredit, kOpWrite, 0, uint32_t(payload.size())),
                         {reinterpret_cast<const uint8_t*>(payload.constData()), size_t(payload.size())},
                         buffer, kCreditTimeout, CliStr(clistr::kCreditQuery), &a);
  if (rc != kExitDone) return rc;
  const uint32_t n = std::min<uint32_t>(a.length, PanelLink::kScratchSize);
  // An answer without text is mentioned but still counts as success, with *text empty.
  if (n == 0) say_(CliStr(clistr::kNoText));
  *text = PanelText(QByteArray(reinterpret_cast<const char*>(buffer.data()), n));
  return kExitDone;
}
