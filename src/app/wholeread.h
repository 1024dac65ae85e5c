// "načti celou ústřednu": the whole panel in one step. The GSM module's IMEI
// and firmware first (pages/identify.h), then every block of a settings file
// in one pass with one progress bar, in the chunk plan of a backup
// (panel/cfgplan.h), then the counters block (one more request), and the
// result shown on every page.
//
// A whole read is saved in the panel book as the panel's exact bytes (the
// known bytes, not the pages' store of them) and compared with the panel's
// previous configuration there: the status line tells how many fields
// changed since then, and "změny od minula" shows them. A read that stops or
// fails shows only the units that arrived whole, keeps the rest of the pages
// as they were, and says how far it got; the counters are read only after
// the whole configuration. When they alone fail, the configuration is shown
// and kept in the book all the same, and the status line says the counters
// were not read and why.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class CBrentaDlg;

// The panel's configuration before this visit and now, for "změny od minula".
struct VisitChanges {
  QByteArray earlier;  // the newest configuration the book held before the read
  QByteArray now;      // what the read got
  QDateTime since;     // when the earlier one was saved
  int fields = 0;      // fields that differ
};

void ReadWholePanel(CBrentaDlg& dlg);

// When a configuration was saved, as the status line and the book window
// show it ("15. 12. 2026 14:32"); "" for no time.
QString VisitText(const QDateTime& time);
