// brenta-cli template apply: the chosen parts of a template (a settings file,
// panel/templateparts.h) taken into a settings file, or into a prepared
// change of each chosen panel of the book (panel/preparedchange.h) for the
// installers to apply at their next visits. No panel is needed.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct TemplateRun {
  QString templateFile;  // a path, or the name of a template in the book's templates folder
  QString parts;         // --parts
  QString file;          // FILE.cfg the parts go into (with `output`)
  QString output;        // -o NEW.cfg
  QStringList panels;    // --panels: IMEIs, or {"all"}; empty: into FILE.cfg
};

// The path of template `name`: `name` itself when it names a file, else the
// book's templates folder's file of that name (".cfg" added when missing).
QString TemplatePath(const QString& root, const QString& name);

// 0 done; 1 a file that cannot be read or written, parts that are no parts,
// or a panel that got no prepared change (the others still get theirs).
// Prints, for --panels, one line per prepared change: IMEI, tab, path.
int RunTemplateApply(const TemplateRun& run, const QString& root, const std::function<void(const QString&)>& say,
                     const std::function<void(const QString&)>& print);
