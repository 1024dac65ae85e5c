// The record of the requests the simulated panel received. The password
// bytes are never kept: they are stored as '*', and only whether they
// matched is noted.
#pragma once

#include <QByteArray>
#include <QString>

#include "simrequest.h"

struct SimLogEntry {
  RequestHeader header;  // password bytes masked
  QByteArray payload;
  bool passwordMatched = false;
  bool answered = false;  // false while the panel was silenced
};

constexpr uint8_t kMaskedPasswordByte = '*';

SimLogEntry MaskedLogEntry(const SimRequest& request, bool passwordMatched, bool answered);

// One line of the --log file, e.g.
// "cmd 1 w addr 0x0000b000 len 26 pw **** ok payload 26: 00 01 ...".
// Payloads longer than `maxPayloadBytes` are shown cut, with "...".
QString FormatLogEntry(const SimLogEntry& entry, int maxPayloadBytes = 32);
