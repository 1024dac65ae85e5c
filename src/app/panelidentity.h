// The panel's identity in the window: the IMEI query of pages/identify.h,
// with the panel's password from the keyring (app/panelpasswords.h). A panel
// known anew tells the passwords which password it took; a panel that
// refuses the field's password is asked again with each password the
// keyring holds, and the first one it takes goes into the field.
#pragma once

#include "pages/identify.h"

class CBrentaDlg;

IdentifyResult IdentifyInWindow(CBrentaDlg& dlg, Transfer& transfer, bool askAgain = false);
