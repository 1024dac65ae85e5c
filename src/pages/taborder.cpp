#include "pages/taborder.h"

#include <QWidget>
#include <algorithm>

#include "pages/dialogtable.h"

QList<QWidget*> ReadingOrder(const QWidget* parent, int rowSlack) {
  QList<QWidget*> stops;
  for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->focusPolicy() & Qt::TabFocus) stops << w;
  std::stable_sort(stops.begin(), stops.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
  QList<QWidget*> order;
  for (qsizetype first = 0; first < stops.size();) {
    qsizetype end = first + 1;
    while (end < stops.size() && stops.at(end)->y() - stops.at(first)->y() <= rowSlack) ++end;
    QList<QWidget*> row = stops.mid(first, end - first);
    std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    order << row;
    first = end;
  }
  return order;
}

int RowSlack(const QWidget* parent) { return DialogRect(parent->font(), 0, 0, 0, 8).height(); }

void ChainTabOrder(const QList<QWidget*>& order) {
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order.at(i - 1), order.at(i));
}
