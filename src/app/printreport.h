// Button "tisk": the printed report of the configuration the pages show
// (report/configreport.h), the rows in use or every row ("vše"), on the
// printer or PDF file chosen in the system's print dialog. The dialog opens
// on the papers' folder with the panel's name and the date
// (report/paperpath.h); a PDF file gets the bytes brenta-cli report writes.
#pragma once

class CBrentaDlg;

// Returns false when cancelled or when the printer could not be used.
bool PrintConfiguration(CBrentaDlg& dlg);
