// The main window for a person without a mouse and for a screen reader:
// names for the controls of its bottom rows, mnemonics on their buttons
// (Alt and the underlined letter), Ctrl+O for "načti nastavení" and Ctrl+S
// for "ulož nastavení", and Tab in reading order through the tab bar, the
// pages' controls and the bottom rows.
#pragma once

#include <QStringList>

class CBrentaDlg;

// Names, mnemonics and keys, once the pages are built.
void SetUpWindowKeys(CBrentaDlg& dlg);

// Tab order of the whole window again when a page was created since the
// last time (its controls joined the end of the window's chain).
void OrderWindowTabs(CBrentaDlg& dlg);

// `captions` with an ampersand before one letter of each, no letter used
// twice (case aside): the first free letter a-z starting a word, else any
// free letter a-z; a caption without one stays as it is.
QStringList WithMnemonics(const QStringList& captions);
