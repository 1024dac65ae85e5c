// Tab order in reading order. The dialog tables place controls by position
// and create them column by column; a person reading the page goes row by
// row, left to right, and Tab should go the same way.
#pragma once

#include <QList>

class QWidget;

// The direct children of `parent` that Tab stops at (hidden ones too: they
// take their place when shown), row by row from the top and each row left
// to right. A row starts with its highest control; every control whose top
// is at most `rowSlack` pixels lower belongs to it.
QList<QWidget*> ReadingOrder(const QWidget* parent, int rowSlack);

// The slack for a parent's font: one character height, less than any two
// rows of a table are apart.
int RowSlack(const QWidget* parent);

// Tab goes from each widget of `order` to the next.
void ChainTabOrder(const QList<QWidget*>& order);
