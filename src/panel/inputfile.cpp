#include "panel/inputfile.h"

#include <QFileInfo>
#include <algorithm>

#include "panel/paneltext.h"

namespace {

constexpr int kStrNotRegular = 970;  // "není obyčejný soubor, ale roura, zařízení nebo soket"
constexpr int kStrLargerThan = 971;  // "soubor je větší než %1 bajtů"

// Bytes read at a time: a limit far above a file's length costs no memory.
constexpr qint64 kReadChunk = 64 * 1024;

}  // namespace

QString NotRegularFileReason(const QString& path) {
  const QFileInfo info(path);  // a link is taken for what it points to
  if (!info.exists() || info.isFile() || info.isDir()) return {};
  return NotRegularFileText();
}

QString NotRegularFileText() { return PanelStr(kStrNotRegular); }

bool OpenRegularFile(QFile* file, QString* reason) {
  QString why = NotRegularFileReason(file->fileName());
  if (why.isEmpty()) {
    if (!file->open(QIODevice::ReadOnly)) {
      *reason = file->errorString();
      return false;
    }
    // Replaced by something else between the look and the open: what was
    // opened is what counts.
    if (!file->isSequential()) return true;
    file->close();
    why = NotRegularFileText();
  }
  *reason = why;
  return false;
}

std::optional<FileStart> ReadRegularFile(QFile* file, qint64 limit, Longer longer, QString* reason) {
  if (!OpenRegularFile(file, reason)) return std::nullopt;
  const auto tooLarge = [&] {
    file->close();
    *reason = PanelStr(kStrLargerThan).arg(limit);
    return std::nullopt;
  };
  FileStart start;
  if (longer == Longer::kRefuse && file->size() > limit) return tooLarge();
  // The length the system gives may be wrong (0 for a file of /proc): only
  // what comes counts, and never more than one byte past the limit.
  while (start.bytes.size() <= limit) {
    const QByteArray chunk = file->read(std::min(kReadChunk, limit + 1 - start.bytes.size()));
    if (chunk.isEmpty()) break;
    start.bytes += chunk;
  }
  if (file->error() != QFileDevice::NoError) {
    *reason = file->errorString();
    file->close();
    return std::nullopt;
  }
  start.size = std::max<qint64>(file->size(), start.bytes.size());
  file->close();
  if (start.bytes.size() > limit) {
    if (longer == Longer::kRefuse) return tooLarge();
    start.bytes.truncate(limit);
  }
  return start;
}

std::optional<FileStart> ReadRegularFile(const QString& path, qint64 limit, Longer longer, QString* reason) {
  QFile file(path);
  return ReadRegularFile(&file, limit, longer, reason);
}
