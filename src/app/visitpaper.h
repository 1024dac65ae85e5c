// Button "záznam o návštěvě" of the book window: the record of the chosen
// panel's visit (report/visitrecord.h) saved as a PDF where the person says,
// by default in the documents folder of brenta under the panel's name and
// the visit's date. The same bytes as `brenta-cli book visit` writes.
#pragma once

#include <QString>

class CBrentaDlg;
class QWidget;

// The visit of panel `imei` beginning with the book configuration
// `firstRead`, or the panel's newest visit when it is empty. False when
// cancelled or when the record could not be made or written (said).
bool SaveVisitRecord(QWidget* parent, CBrentaDlg& dlg, const QString& root, const QString& imei,
                     const QString& firstRead);
