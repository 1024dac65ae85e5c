// Dialog templates and the string table, kept as data in res/ and compiled in
// as Qt resources (:/dialogs/<id>.tsv, :/strings.tsv). The file format is
// described in res/dialogs/README.md.
#pragma once

#include "panel/paneltext.h"
#include <QFont>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;

// One control of a dialog template, positions in dialog units.
struct ControlTemplate {
  int id = -1;  // -1: a control without an id (row labels and the like)
  QString kind;
  int x = 0, y = 0, w = 0, h = 0;
  int stringId = 0;  // caption from the string table, 0 = use `text`
  QString text;      // literal caption or initial content
  QStringList flags;
};

struct DialogTemplate {
  int dialogId = 0;  // 0: no such dialog
  int width = 0, height = 0;
  int captionStringId = 0;
  QString caption;
  QList<ControlTemplate> controls;  // repeats expanded
};

// The template of `dialogId`, parsed once from :/dialogs/<id>.tsv. An unknown
// id gives an empty template (dialogId 0, no controls).
const DialogTemplate& DialogTable(int dialogId);

// Text `id` of the string table; ids without a text hold a single blank " ".
QString Str(int id);

// A control's caption: its string table text, else its literal text.
QString Caption(const ControlTemplate& c);

// A closed combo box is this high (dialog units); a template's height is
// its dropped-down list's.
constexpr int kClosedComboHeight = 12;

// Dialog units -> pixels with the metrics of `font`: x * avgCharWidth / 4,
// y * height / 8, each rounded.
QRect DialogRect(const QFont& font, int x, int y, int w, int h);

// Creates every control of `dialog` as a child of `parent` at its place and
// returns the controls that have an id, by id (object name "id<N>").
QHash<int, QWidget*> BuildDialog(QWidget* parent, const DialogTemplate& dialog);

// Unchecks every radio button of the exclusive group that `member` belongs to
// (an exclusive group refuses to uncheck its checked button otherwise).
void ClearRadioGroup(QAbstractButton* member);

// Plain parser behind DialogTable, for data given as text (the string table's
// is ParseStringTable in panel/paneltext.h). Problems (malformed lines,
// unknown kinds or flags) are appended to `problems` and the offending line
// is skipped.
DialogTemplate ParseDialogTable(const QString& text, QStringList* problems = nullptr);

// Items a combo box or list box gets from its `items...` flags, in order.
QStringList ItemsFromFlags(const QStringList& flags);
