// libFuzzer target for history files (*.hst). The input is the file; the
// history it holds, saved again, gives the file's bytes up to its first
// zero byte, and a history record frame with the same payload reads the
// same.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "panel/historyfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString history = HistoryFromFile(file);
  const qsizetype zero = file.indexOf('\0');
  if (HistoryFileBytes(history) != (zero < 0 ? file : file.left(zero))) std::abort();
  if (HistoryRecord(data, uint32_t(size)) != history) std::abort();
  return 0;
}
