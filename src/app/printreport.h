// Button "tisk": the printed report of the configuration the pages show, on
// the printer (or PDF file) chosen in the system's print dialog.
#pragma once

class CBrentaDlg;

// Returns false when cancelled or when the printer could not be used.
bool PrintConfiguration(CBrentaDlg& dlg);
