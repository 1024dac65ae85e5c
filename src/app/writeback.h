// "vrať poslední zápis" and "dokonči zápis": the panel's last journalled
// write (panel/writejournal.h) undone or finished. Both ask the panel's IMEI
// first when it is not known, and take the last entry of that panel's
// journal in the panel book.
//
// Undo reads back the chunks of the last write and checks that the panel
// still holds what was written; then it writes the earlier bytes back (a
// write journalled like any other). If the panel changed in between, nothing
// is written and a message names the fields that differ. Chunks whose
// earlier bytes were unknown are named and left alone.
//
// Finishing writes only the chunks of the last write the panel has not
// accepted (the one in flight when the line died is sent again).
//
// After either, the pages show what the panel took: every chunk the command
// wrote and the panel accepted goes into what the pages show (the chunks
// not written keep what the pages show), before the command ends.
#pragma once

class CBrentaDlg;

void UndoLastWrite(CBrentaDlg& dlg);
void FinishLastWrite(CBrentaDlg& dlg);
