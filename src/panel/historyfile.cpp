#include "panel/historyfile.h"

#include <limits>

#include "panel/text8.h"

QString HistoryRecord(const uint8_t* payload, uint32_t length) {
  const uint32_t n = std::min<uint32_t>(length, std::numeric_limits<int>::max());
  return DecodeText8(payload, static_cast<int>(n));
}

QByteArray HistoryFileBytes(const QString& history) { return EncodeText8(history); }

QString HistoryFromFile(const QByteArray& bytes) {
  return DecodeText8(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()));
}
