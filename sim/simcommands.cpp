/*
 * Turns one text command into a change on a SimPanel and a one-line reply. The line is cut into a
 * lower-cased command word and the rest, and a chain of tests on the word picks the action. The
 * fault commands only write a field of the panel's pending SimFaults, which the panel uses up
 * later as it answers; wrl, history and baud go to the panel or its model directly. A line that no
 * branch accepts falls through to the unknown command error at the end.
 */
#include "simcommands.h"

#include <QRegularExpression>
#include <QStringList>

#include "simpanel.h"

// RunSimCommand also takes exit as another spelling of quit, which this text does not list.
QString SimCommandHelp() {
  return QStringLiteral(
      "Commands on standard input, one per line (each answered by a line \"ok\" or \"error: ...\"):\n"
      "  wrl CODE          send the learnt-code line \"WRL: CODE\"\n"
      "  silence N         leave the next N requests unanswered (and not carried out)\n"
      "  wrongpw           answer the next request with status 'h'\n"
      "  writestatus B     answer the next write with status byte B (0 to 255, or a\n"
      "                    character) instead of 'a', and do not carry it out\n"
      "  badsum header     spoil the header checksum of the next answer\n"
      "  badsum payload    spoil the payload checksum of the next answer with a payload\n"
      "  short N           the next answer with a payload carries N bytes fewer\n"
      "  long N            the next answer with a payload carries N bytes more\n"
      "  noise N           send N noise bytes before the next answer\n"
      "  pause MS          stop for MS milliseconds inside the next answer's header\n"
      "  trickle MS        send the next answer one byte at a time, MS milliseconds apart\n"
      "  late MS           send the next answer MS milliseconds late (later answers wait behind it)\n"
      "  wrlbefore CODE    send the learnt-code line \"WRL: CODE\" right before the next answer\n"
      "  historybefore TEXT  send a history record frame with TEXT right before the next answer\n"
      "  unplug N          pull the line out after N bytes of the next answer (0: before it);\n"
      "                    it is off the line from then on, still taking commands\n"
      "  announce N        send the next answer's header alone, announcing N payload bytes\n"
      "                    (0 to 4294967295, or 0x and hex digits)\n"
      "  endless MS        instead of the next answer (after its header, with announce) send\n"
      "                    garbage MS milliseconds apart (0: back to back) for ever; no later\n"
      "                    answer comes\n"
      "  baud N            pace answers at N baud (0: as fast as possible)\n"
      "  history add TEXT  append a history record\n"
      "  history clear     forget all history records\n"
      "  history gap MS    time between history frames\n"
      "  quit              end the program\n");
}

// A whole number from 0 to 10^7.
static bool ParseCount(const QString& text, int* value) {
  bool ok = false;
  const int v = text.toInt(&ok);
  // toInt reads base 10 and fails on overflow, so 0x10 and 99999999999 are refused here as well.
  // The caller's value is left untouched on failure.
  if (!ok || v < 0 || v > 10'000'000) return false;
  *value = v;
  return true;
}

QString RunSimCommand(SimPanel& panel, const QString& line, bool* quit) {
  const QString trimmed = line.trimmed();
  if (trimmed.isEmpty() || trimmed.startsWith('#')) return {};
  const qsizetype space = trimmed.indexOf(QRegularExpression(QStringLiteral("\\s")));
  const QString word = (space < 0 ? trimmed : trimmed.left(space)).toLower();
  const QString rest = space < 0 ? QString() : trimmed.mid(space + 1).trimmed();
  // rest keeps its inner spacing for commands that carry text; args serves keywords and numbers,
  // and doubled spaces add no empty arguments to it.
  const QStringList args = rest.split(' ', Qt::SkipEmptyParts);
  const QString ok = QStringLiteral("ok");
  // This is the panel's own set, so giving a fault again before it is used up replaces it: silence
  // 2 followed by silence 3 leaves 3, not 5.
  SimFaults& f = panel.faults();

  if (word == "quit" || word == "exit") {
    // Only ever set to true, so the caller has to start it at false. A null pointer is accepted.
    if (quit) *quit = true;
    return ok;
  }
  if (word == "wrl") {
    panel.SendLearntCode(rest.toLatin1());
    return ok;
  }
  if (word == "wrlbefore") {
    // An empty text is the fault's value for none, so an empty code would arm nothing.
    if (rest.isEmpty()) return QStringLiteral("error: wrlbefore takes a code");
    f.learntCodeBeforeAnswer = rest.toLatin1();
    return ok;
  }
  if (word == "historybefore") {
    if (rest.isEmpty()) return QStringLiteral("error: historybefore takes a record text");
    f.historyBeforeAnswer = rest.toLatin1();
    return ok;
  }
  if (word == "wrongpw" && args.isEmpty()) {
    f.wrongPassword = true;
    return ok;
  }
  if (word == "writestatus") {
    int status = 0;
    // A lone ASCII character that is no digit stands for its code: h gives 104. A lone digit is
    // read as a number, so 7 gives 7 and not 55.
    if (args.size() == 1 && args[0].size() == 1 && !args[0][0].isDigit() && args[0][0].unicode() < 0x80)
      status = args[0][0].unicode();
    else if (args.size() != 1 || !ParseCount(args[0], &status) || status > 255)
      return QStringLiteral("error: writestatus takes a byte (0 to 255) or one character");
    f.writeStatus = status;
    return ok;
  }
  if (word == "badsum" && args.size() == 1) {
    if (args[0] == "header") {
      f.badHeaderChecksum = true;
      return ok;
    }
    if (args[0] == "payload") {
      f.badPayloadChecksum = true;
      return ok;
    }
    return QStringLiteral("error: badsum takes \"header\" or \"payload\"");
  }
  if (word == "announce") {
    bool ok32 = false;
    // Base 0 lets the prefix choose the base, so 0x10 is 16. The 64-bit type can hold 4294967296,
    // so the range test refuses it instead of seeing it wrapped to 0. Without exactly one argument
    // ok32 stays false.
    const qulonglong n = args.size() == 1 ? args[0].toULongLong(&ok32, 0) : 0;
    if (!ok32 || n > 0xFFFFFFFFull)
      return QStringLiteral("error: announce takes a length from 0 to 4294967295");
    f.announcedLength = uint32_t(n);
    return ok;
  }
  if (word == "history" && !args.isEmpty()) {
    if (args[0] == "add") {
      QList<QByteArray> records = panel.model().history();
      // Cut from rest and not from args, so runs of spaces inside the record survive; mid(3) steps
      // over the word add.
      records << rest.mid(3).trimmed().toLatin1();
      panel.model().SetHistory(records);
      return ok;
    }
    if (args[0] == "clear" && args.size() == 1) {
      panel.model().SetHistory({});
      return ok;
    }
    int ms = 0;
    if (args[0] == "gap" && args.size() == 2 && ParseCount(args[1], &ms)) {
      panel.SetHistoryGap(ms);
      return ok;
    }
    return QStringLiteral("error: history takes \"add TEXT\", \"clear\" or \"gap MS\"");
  }

  int n = 0;
  const bool hasCount = args.size() == 1 && ParseCount(args[0], &n);
  if (word == "silence" || word == "short" || word == "long" || word == "noise" ||
      word == "pause" || word == "trickle" || word == "late" || word == "unplug" ||
      word == "baud" || word == "endless") {
    if (!hasCount) return QStringLiteral("error: %1 takes one whole number").arg(word);
    if (word == "silence") f.silence = n;
    if (word == "short") f.shortBy = n;
    if (word == "long") f.longBy = n;
    if (word == "noise") f.noise = n;
    if (word == "pause") f.pauseMs = n;
    if (word == "trickle") f.trickleGapMs = n;
    if (word == "late") f.lateMs = n;
    // 0 is a real setting for unplug and endless, whose value for none is -1; for noise, late and
    // the like 0 means no fault.
    if (word == "unplug") f.unplugAfter = n;
    if (word == "endless") f.endlessGapMs = n;
    if (word == "baud") panel.SetBaud(n);
    return ok;
  }
  return QStringLiteral("error: unknown command \"%1\"").arg(word);
}
