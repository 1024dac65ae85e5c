#include "panel/cfgfile.h"

#include <algorithm>
#include <cstring>

#include "panel/blockimages.h"
#include "panel/cfglayout.h"
#include "panel/paneltext.h"

namespace {

constexpr int kStrLoaded = 32;       // "nastavení načteno"
constexpr int kStrLoadedPart = 409;  // "načteno jen %1 z %2 bajtů"
constexpr int kStrLoadedMore = 410;  // "..., přebytečné bajty na konci souboru vynechány: %1"
constexpr int kStrLoadedNone = 411;  // "prázdný soubor: nic nenačteno"

uint8_t* SliceImage(BlockImages& images, int slice) {
  switch (slice) {
    case kCfgBasic: return images.basic;
    case kCfgWired: return images.wired;
    case kCfgWireless: return images.wireless;
    case kCfgOutputs: return images.outputs;
    case kCfgNumbers: return images.numbers;
    case kCfgSubsystems: return images.subsystems;
    case kCfgKeypad: return images.keypad;
    default: return nullptr;
  }
}

const uint8_t* SliceImage(const BlockImages& images, int slice) {
  return SliceImage(const_cast<BlockImages&>(images), slice);
}

}  // namespace

QByteArray ComposeCfg(const BlockImages& images) {
  QByteArray file(kCfgFileSize, '\0');
  for (int i = 0; i < kCfgSliceCount; ++i) {
    const CfgSlice& s = kCfgSlices[i];
    std::memcpy(file.data() + s.fileOffset, SliceImage(images, i), s.size);
  }
  return file;
}

int ApplyCfg(QByteArrayView file, BlockImages& images) {
  int touched = 0;
  for (int i = 0; i < kCfgSliceCount; ++i) {
    const CfgSlice& s = kCfgSlices[i];
    const qsizetype available = std::clamp<qsizetype>(file.size() - s.fileOffset, 0, s.size);
    if (available == 0) continue;
    std::memcpy(SliceImage(images, i), file.data() + s.fileOffset, size_t(available));
    ++touched;
  }
  return touched;
}

QString CfgLoadText(qint64 fileSize) {
  if (fileSize <= 0) return PanelStr(kStrLoadedNone);
  if (fileSize < kCfgFileSize) return PanelStr(kStrLoadedPart).arg(fileSize).arg(kCfgFileSize);
  if (fileSize > kCfgFileSize) return PanelStr(kStrLoadedMore).arg(fileSize - kCfgFileSize);
  return PanelStr(kStrLoaded);
}
