// Which panel is on the line: the GSM module's IMEI (command 6) and firmware
// (command 4), asked inside a running command and kept in the host's known
// panel until the port changes. The IMEI names the panel's folder in the
// panel book, so an answer that is not an IMEI is no identity at all.
#pragma once

#include "pages/transfer.h"

class PageHost;

enum class IdentifyResult {
  kKnown,          // the IMEI is known (asked now or earlier in this run)
  kNoImei,         // the panel did not answer with an IMEI (an old firmware)
  kWrongPassword,  // the panel refused the password ('h')
  kPortLost,       // the port went away
  kStopped,        // the stop button
};

// Asks the IMEI and the firmware unless the IMEI is known already (or
// `askAgain`); each query steps the transfer's progress. Another IMEI than
// the one known means another panel on the same line: everything known of
// the earlier one is forgotten.
IdentifyResult IdentifyPanel(PageHost& host, Transfer& transfer, bool askAgain = false);

// The requests IdentifyPanel sends when the panel is not known yet.
constexpr int kIdentifyRequests = 2;
