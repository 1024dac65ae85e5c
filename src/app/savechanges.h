// Button "ulož změny": writes to the panel only the write chunks whose bytes,
// as the pages would write them now, differ from what the panel is known to
// hold (KnownPanel). Chunks never read from the panel in this run are not
// written; the status line says how many.
#pragma once

class CBrentaDlg;

void SaveChanges(CBrentaDlg& dlg);
