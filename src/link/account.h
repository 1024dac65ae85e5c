// Who is logged in: the account's full name as the system keeps it (the
// GECOS field on Unix, the display name on Windows), and the login name.
#pragma once

#include <QString>

// The account's full name; empty when the system keeps none.
QString AccountFullName();
// The login name; empty when unknown.
QString AccountLoginName();
