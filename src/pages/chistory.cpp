#include "pages/chistory.h"

#include "link/linkstate.h"
#include "pages/text8.h"

QString& Chistory::HistoryText() {
  static QString text;
  return text;
}

void Chistory::AppendHistoryRecord() {
  HistoryText() += DecodeText8(Link().rx, kRxBufferSize) + QLatin1Char('\n');
}
