// Templates: a settings file whose chosen parts go into another
// configuration. A part is a whole page (its fields, every unit and row) or
// rows of a list: phone numbers (1-256, with their ring and SMS zones at
// every module address), subsystems (0-63) or outputs (1-2), numbered as
// their pages number them. Bytes no field of a part reads stay as they are.
//
// As text (brenta-cli template apply --parts), parts are split by commas,
// each a page name with an optional row list after a colon, rows and ranges
// of rows separated by commas too:
//   numbers:1-8,subsystems:0-3,outputs      numbers:1-4,7,users
// Page names: basic, wired, wireless, outputs, numbers, subsystems, users;
// rows only for numbers, subsystems and outputs.
//
// Templates are kept in the panel book's root, <root>/templates/*.cfg, so
// that the computers sharing a book share them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "panel/fields.h"

struct TemplatePart {
  MemBlockId block = kMemBasic;
  QList<int> rows;  // as the page numbers them; empty: the whole page
};

// The page names of parts, in file order.
QStringList TemplatePartNames();
// The part name of `block` ("numbers").
QString TemplatePartName(MemBlockId block);
// Whether parts of `block` may be rows.
bool TemplateRowsAllowed(MemBlockId block);
// The rows a part of `block` may name: first and last, as the page numbers them.
std::pair<int, int> TemplateRowRange(MemBlockId block);

// Parts as text; nothing, with the reason in *error, for an unknown page
// name, a row out of range, rows of a page without them or an empty list.
std::optional<QList<TemplatePart>> ParseTemplateParts(const QString& text, QString* error);
// The same as text: "numbers:1-8,subsystems".
QString TemplatePartsText(const QList<TemplatePart>& parts);

// `target` with `parts` taken from `templ` (both whole *.cfg images; a
// shorter one gives `target` unchanged).
QByteArray ApplyTemplate(const QByteArray& templ, const QByteArray& target, const QList<TemplatePart>& parts);

// <root>/templates.
QString TemplatesFolder(const QString& root);
// The templates of the book: the *.cfg files of the folder, by name.
QStringList TemplateFiles(const QString& root);
