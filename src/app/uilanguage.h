// The window's language: the "jazyk" choice kept in the user's settings, or
// the system's; with Czech come Qt's own Czech texts (file and print
// dialogs, message-box buttons, the edit fields' context menus).
#pragma once

#include "panel/language.h"

class QComboBox;
class CBrentaDlg;

// The language a start of the window speaks: the "jazyk" choice, else the
// system's.
TextLanguage StartLanguage();

// Sets the language of every text and installs Qt's translation for it.
// Runs once per program; later calls do nothing.
void ApplyLanguage();

// The "jazyk" combo box: shows the choice, keeps a new one in the settings
// and tells the user it takes effect at the next start.
void ConnectLanguageChoice(CBrentaDlg& dlg, QComboBox& box);
