// libFuzzer target for the load of a settings file and its comparison. The
// pages hold a settings file before it is loaded: the one named by
// BRENTA_FUZZ_BASE (a real configuration), or a blank one. The input is the
// loaded file itself, or, when it starts with the byte FF, that settings
// file changed: FF, the file's length (3 bytes, little-endian, modulo
// 96000), the place of a patch (3 bytes, modulo the length), the patch. So
// whole and long files are loaded as often as short ones, and the pages
// then differ from what they held in a few fields, as after a real edit.
// After the load:
//   - the pages hold the file's bytes as far as it reaches and their old
//     bytes beyond, and the status line says something;
//   - comparing the pages with what they held lists only fields the file
//     reached, each with a line of text;
//   - a file of a settings file's length compares with the old settings as
//     the pages loaded from it do.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "panel/blockimages.h"
#include "panel/cfgdiff.h"
#include "panel/cfgfile.h"
#include "panel/cfglayout.h"

namespace {

QByteArray& Base() {
  static QByteArray base(kCfgFileSize, '\0');
  return base;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* path = std::getenv("BRENTA_FUZZ_BASE")) {
    QFile file(QString::fromLocal8Bit(path));
    if (file.open(QIODevice::ReadOnly)) Base() = file.read(kCfgFileSize).leftJustified(kCfgFileSize, '\0');
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BlockImages* const images = new BlockImages;
  const QByteArray& base = Base();
  QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  if (size >= 7 && data[0] == 0xFF) {
    const qsizetype length = qsizetype(data[1] | data[2] << 8 | data[3] << 16) % 96000;
    const qsizetype at = length > 0 ? qsizetype(data[4] | data[5] << 8 | data[6] << 16) % length : 0;
    file = base.leftJustified(length, '\0', true);
    const qsizetype n = std::min<qsizetype>(qsizetype(size) - 7, length - at);
    if (n > 0) std::copy(data + 7, data + 7 + n, file.begin() + at);
    size = size_t(file.size());
  }

  ApplyCfg(base, *images);
  const int touched = ApplyCfg(file, *images);
  int reachedSlices = 0;
  for (const CfgSlice& s : kCfgSlices) reachedSlices += qsizetype(size) > s.fileOffset ? 1 : 0;
  Check(touched == reachedSlices);
  Check(!CfgLoadText(qint64(size)).trimmed().isEmpty());

  const QByteArray pages = ComposeCfg(*images);
  const qsizetype reach = std::min<qsizetype>(qsizetype(size), kCfgFileSize);
  Check(pages.size() == kCfgFileSize);
  // Views: a QByteArray's first() and sliced() would copy up to the whole file.
  const QByteArrayView pagesView(pages), fileView(file), baseView(base);
  Check(pagesView.first(reach) == fileView.first(reach));
  Check(pagesView.sliced(reach) == baseView.sliced(reach));

  const QList<FieldDifference> differences = Differences(pages, base);
  for (const FieldDifference& d : differences) {
    const int at = memmap::kBlocks[d.block].fileOffset + FieldsOf(d.block).OffsetOf(*d.field, d.unit, d.row);
    Check(at < reach);
    Check(!DifferenceText(d).isEmpty());
  }
  if (qsizetype(size) == kCfgFileSize) Check(Differences(file, base).size() == differences.size());
  return 0;
}
