// The names a screen reader says for the controls of a page or of the
// window. A control bound to a field is named as the comparison list names
// the field ("drátové vstupy › modul 0 › vstup 3 › název", panel/fieldtext.h),
// for the rows on show; any other control by its caption (a button, a check
// box) or by the label that goes with it: the label just left of it on its
// line, else the nearest label above it inside the same frame, else the
// title of its frame. Names come in the current language.
#pragma once

#include <QHash>
#include <QString>

#include "pages/binding.h"

class QWidget;
struct DialogTemplate;

// Names the controls of `bindings` that the window covers.
void NameBoundControls(const ControlLookup& control, MemBlockId block, std::span<const Binding> bindings,
                       RowWindow window);

// Names every control of `dialog` built on `byId` that has no name yet
// (labels and frames say their own text).
void NameFromCaptions(const DialogTemplate& dialog, const QHash<int, QWidget*>& byId);

// Gives `w` the name `name`. A combo box says its value where other
// controls say their name (Qt on Linux names it by the label it is the
// buddy of), so it gets a hidden label of its own holding the name
// (object name: the box's and "Label"); the edit field of an editable box
// gets the name as well.
void SetSpokenName(QWidget* w, const QString& name);

// A caption as a name: on one line, without the mnemonic's ampersand and
// without the question marks around it ("? firmware ?" -> "firmware").
QString SpokenCaption(const QString& caption);
