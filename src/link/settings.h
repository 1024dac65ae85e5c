// User settings of brenta, kept in the user's config folder through QSettings.
#pragma once

#include <QString>

// The panel password shown in the password field at start (key panel/password).
QString DefaultPanelPassword();
