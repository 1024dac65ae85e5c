// User settings of brenta, kept in the user's config folder through QSettings.
// No password is ever written here: panel passwords live in the desktop
// keyring (panel/passwordstore.h).
#pragma once

#include <QString>
#include <optional>

// The panel's factory password: what the password field holds when nothing
// better is known for the panel on the line.
QString FactoryPanelPassword();

// The password shown in the password field at start: a panel/password value
// an earlier brenta left in brenta.ini (until it has moved into the keyring),
// else the factory password.
QString DefaultPanelPassword();

// The panel/password value an earlier brenta kept in brenta.ini; nullopt
// when the file holds none.
std::optional<QString> EarlierPanelPassword();
// Takes that value out of brenta.ini (once the keyring holds it); false when
// the file could not be written.
bool RemoveEarlierPanelPassword();

// "pamatuj hesla": a password the panel accepted is stored in the keyring
// for that panel (key panel/rememberPasswords, on by default).
bool RememberPasswords();
void SetRememberPasswords(bool on);

// "jazyk": the language the window was told to speak, "cs" or "en"; empty
// when it follows the system (key ui/language).
QString LanguageChoice();
void SetLanguageChoice(const QString& code);

// "technik": the installer's name recorded in the panel book (key
// book/installer); empty when not set.
QString InstallerSetting();
void SetInstallerSetting(const QString& name);
