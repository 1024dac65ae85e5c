// brenta-cli and the panel passwords: the password line of standard input,
// the password commands on the keyring (set, forget, list), and the password
// a panel command talks with when the command line gave none.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "cliargs.h"

class PanelLink;

// The longest password line read from standard input, in bytes.
constexpr int kMaxPasswordLine = 1024;

// One line of file descriptor `fd`, without its line end. On a terminal the
// typed characters are not echoed and `prompt` goes to standard error first.
// nullopt: the input ended before a line, or the line is too long; *error
// says which.
std::optional<QString> ReadPasswordLine(int fd, const QString& prompt, QString* error);

// password set IMEI (the password from standard input), password forget
// IMEI, password list (the keys on standard output, one a line).
int RunPasswordCommand(const CliArgs& args, const std::function<void(const QString&)>& say,
                       const std::function<void(const QString&)>& print);

// The password to talk to the panel on `link` with, when the command line
// gave none. The start password (a panel/password value an earlier brenta
// left in brenta.ini, else the factory password) when the panel takes it for
// the IMEI query; when the panel refuses it, the first password of the
// keyring it takes (each tried once); else the start password, and the
// command's own request is refused as usual. A brenta.ini value moves into
// the keyring on the way when there is one.
QString PanelPassword(PanelLink& link, int timeoutValue, const std::function<void(const QString&)>& say);
