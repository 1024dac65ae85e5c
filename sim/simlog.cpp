/*
 * Turns a request into a log entry and an entry into one line of text. The password is masked when
 * the entry is made, so formatting never sees it, and whether it matched has to be passed in.
 */
#include "simlog.h"

SimLogEntry MaskedLogEntry(const SimRequest& request, bool passwordMatched, bool answered) {
  SimLogEntry entry;
  entry.header = request.header;
  for (uint8_t& b : entry.header.password) b = kMaskedPasswordByte;
  entry.payload = QByteArray(reinterpret_cast<const char*>(request.payload.data()),
                             static_cast<qsizetype>(request.payload.size()));
  entry.passwordMatched = passwordMatched;
  entry.answered = answered;
  return entry;
}

QString FormatLogEntry(const SimLogEntry& e, int maxPayloadBytes) {
  const RequestHeader& h = e.header;
  // Control bytes and bytes from 0x7F up show as '?', so an operation of '\n' cannot break the
  // line in two.
  const QChar op = h.operation >= 0x20 && h.operation < 0x7F ? QChar(h.operation) : QChar('?');
  QString line = QStringLiteral("cmd %1 %2 addr 0x%3 len %4 pw **** %5")
                     .arg(h.command)
                     .arg(op)
                     .arg(h.address, 8, 16, QChar('0'))
                     .arg(h.length)
                     .arg(e.passwordMatched ? QStringLiteral("ok") : QStringLiteral("wrong"));
  if (!e.answered) line += QStringLiteral(" silent");
  if (!e.payload.isEmpty()) {
    line += QStringLiteral(" payload %1:").arg(e.payload.size());
    // With a limit of 32, a 40-byte payload is announced as 40, then shows 32 bytes and "...".
    const qsizetype shown = std::min<qsizetype>(e.payload.size(), maxPayloadBytes);
    for (qsizetype i = 0; i < shown; ++i)
      line += QStringLiteral(" %1").arg(uint8_t(e.payload[i]), 2, 16, QChar('0'));
    if (shown < e.payload.size()) line += QStringLiteral(" ...");
  }
  return line;
}
