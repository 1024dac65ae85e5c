// Who and where: the name of this computer as it goes into file names of
// the panel book, and the installer working at it.
#pragma once

#include <QString>

// The computer's host name reduced to ASCII letters, digits and '-'; "pc"
// when nothing is left.
QString MachineName();

// BRENTA_INSTALLER when set, else the login name (USER, USERNAME).
QString InstallerName();
