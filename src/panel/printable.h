// Texts from files shown where a control character would act instead of
// being read: a terminal (brenta-cli book) and a window title. A panel's
// name in its notes file may hold an escape sequence ("\033]0;...\007"
// retitles a terminal), a carriage return (overwrites what went before it)
// or a direction override; each such character is shown as U+FFFD, so the
// text says that it holds one and does nothing.
#pragma once

#include <QString>

// `text` with every control character (C0, DEL, C1), line or paragraph
// separator and direction embedding, override or isolate replaced by U+FFFD.
QString PrintableText(const QString& text);
