// Digits at fixed places of a book's file names ("2026-12-15_133205.123Z"),
// read without QDateTime's parser: a book of thousands of panels has
// hundreds of thousands of names.
#pragma once

#include <QStringView>

// The `n` digits of `s` from `from` as a number; -1 when one is no digit.
inline int DigitsAt(QStringView s, int from, int n) {
  int v = 0;
  for (int i = from; i < from + n; ++i) {
    if (s[i] < u'0' || s[i] > u'9') return -1;
    v = v * 10 + (s[i].unicode() - u'0');
  }
  return v;
}
