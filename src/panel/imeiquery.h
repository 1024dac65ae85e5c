// The IMEI query (command 6) with a given password, as the keyring's
// password rule asks it: whether the panel took the password, and its IMEI.
// brenta-cli and the window ask it the same way.
#pragma once

#include <QString>

#include "panel/passwordretry.h"

class PanelLink;

// One query, not sent again; `timeoutValue` in tenths of a second of silence.
ImeiReply AskImei(PanelLink& link, const QString& password, int timeoutValue);
