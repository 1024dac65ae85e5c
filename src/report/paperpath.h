// Where a printed paper goes by default: the documents folder of brenta,
// under a name that says whose it is and when ("Novákovi-2026-12-19.pdf").
#pragma once

#include <QDate>
#include <QString>

QString PaperFolder();   // QStandardPaths::DocumentsLocation + "/brenta"
QString PaperFileName(const QString& panelName, const QDate& date);  // "Novákovi-2026-12-19.pdf"
