/*
 * Reads the number in one pass, gathering its magnitude in 64 bits before the sign is applied.
 */
#include "panel/numbers.h"

int32_t ReadDialogNumber(const QString& text) {
  int i = 0;
  const int n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && text[i] == '-') {
    negative = true;
    ++i;
  }
  int64_t value = 0;
  int digits = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    value = value * 10 + (text[i].unicode() - '0');
    // 2147483648 passes here because "-2147483648" fits; without the minus the last check gives 0.
    if (value > 2147483648LL) return 0;
  }
  if (digits == 0) return 0;
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int32_t>(value);
}
