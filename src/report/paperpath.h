// Where a printed paper goes by default: the folder "brenta" in the user's
// documents folder, under the panel's name and the date of printing
// ("Novákovi-2026-12-19.pdf"), so that a person finds a panel's papers by
// its name.
#pragma once

#include <QDate>
#include <QString>

QString PaperFolder();   // QStandardPaths::DocumentsLocation + "/brenta"
QString PaperFileName(const QString& panelName, const QDate& date);  // "Novákovi-2026-12-19.pdf"
