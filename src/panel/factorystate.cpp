/*
 * Builds a settings file image filled with default values. FactoryState sets the language for its
 * own run, has WriteFactoryDefaults fill the block images one by one and composes them into one
 * byte array. FactoryStateFor makes that image in both languages, starts from the current one and,
 * value by value, takes over the other language's bytes where the given image shows that
 * language's default.
 */
#include "panel/factorystate.h"

#include <memory>

#include "panel/blockimages.h"
#include "panel/cfgfile.h"
#include "panel/cfglayout.h"
#include "panel/fields.h"
#include "panel/fieldtext.h"
#include "panel/fieldvalue.h"
#include "panel/keypadblock.h"
#include "panel/numbersblock.h"
#include "panel/outputsblock.h"
#include "panel/paneltext.h"
#include "panel/subsystemblock.h"
#include "panel/wiredblock.h"
#include "panel/wirelessblock.h"

namespace {

// String ids of the default names.
constexpr int kWiredName = 80;       // "zona "
constexpr int kWiredRest = 81;       // " - navrat ke klidu "
constexpr int kWirelessName = 121;   // "zona"
constexpr int kSubsystemName = 210;  // "podsystem"
constexpr int kUserName = 240;       // "???"

// The edits of the outputs page and the basic page's PCO number, as the
// page's dialog table fills them.
const char* const kOutputNames[] = {"rele1", "rele2"};
const char* const kOutputTimes[] = {"10", "0"};
constexpr char kPcoNumber[] = "x";

}  // namespace

void WriteFactoryDefaults(MemBlockId block, uint8_t* image) {
  switch (block) {
    case kMemBasic:
      StoreFieldEditText({kMemBasic, "pcoNumber", 0, 0}, image, QString::fromLatin1(kPcoNumber));
      break;
    case kMemOutputs:
      // Both tables hold two entries, so outputs::kCount can't grow without them; output 0 gets
      // rele1 and 10, output 1 gets rele2 and 0.
      for (int i = 0; i < outputs::kCount; ++i) {
        StoreFieldEditText({kMemOutputs, "name", 0, i}, image, QString::fromLatin1(kOutputNames[i]));
        StoreFieldEditText({kMemOutputs, "onTime", 0, i}, image, QString::fromLatin1(kOutputTimes[i]));
      }
      break;
    case kMemWired:
      wired::WriteDefaults(image, PanelStr(kWiredName), PanelStr(kWiredRest));
      break;
    case kMemWireless:
      wireless::WriteDefaults(image, PanelStr(kWirelessName));
      break;
    case kMemNumbers:
      phonenumbers::WriteDefaults(image);
      // The list shows every entry empty ("x"), and stores it so.
      phonenumbers::BuildNumbersBlock(QStringList(QList<QString>(phonenumbers::kNumbers, phonenumbers::EmptyNumber())),
                                      image, image);
      break;
    case kMemSubsystems:
      subsystems::WriteDefaults(image, PanelStr(kSubsystemName));
      break;
    case kMemKeypad:
      keypad::WriteDefaults(image, PanelStr(kUserName));
      break;
    default:
      break;
  }
}

QByteArray FactoryState(TextLanguage language) {
  // Must stand before the loop: PanelStr takes the default names from the language in force while
  // the blocks are filled.
  const LanguageScope scope(language);
  auto images = std::make_unique<BlockImages>();
  for (int b = 0; b < kCfgSliceCount; ++b) WriteFactoryDefaults(MemBlockId(b), ImageOf(*images, MemBlockId(b)));
  return ComposeCfg(*images);
}

QByteArray FactoryStateFor(const QByteArray& cfgImage) {
  QByteArray state = FactoryState(CurrentLanguage());
  const QByteArray other = FactoryState(OtherLanguage(CurrentLanguage()));
  // The comparisons below would read past the end of a shorter image, so it gets the current
  // language's defaults.
  if (cfgImage.size() < kCfgFileSize) return state;
  auto at = [](const QByteArray& image, MemBlockId block) {
    // The pointer is taken anew for each comparison, since state.replace below may move the bytes
    // and leave an older one dangling.
    return reinterpret_cast<const uint8_t*>(image.constData()) + memmap::kBlocks[block].fileOffset;
  };
  for (int b = 0; b < kFieldBlockCount; ++b) {
    const MemBlockId block = MemBlockId(b);
    const BlockFields& t = FieldsOf(block);
    for (const Field& f : t.fields) {
      // Bits of a mask share their bytes; the defaults have none set.
      if (f.kind == FieldKind::kFlagBit) continue;
      for (int unit = 0; unit < t.runOf(f).count; ++unit)
        for (int row = 0; row < f.count; ++row) {
          const QString theirs = BlockValueText(block, f, at(other, block), unit, row, false);
          if (theirs == BlockValueText(block, f, at(state, block), unit, row, false)) continue;
          // A renamed row differs from theirs and keeps the current language's default in state,
          // while its neighbours can still switch.
          if (theirs != BlockValueText(block, f, at(cfgImage, block), unit, row, false)) continue;
          const int offset = memmap::kBlocks[block].fileOffset + t.OffsetOf(f, unit, row);
          // Puts in as many bytes as it takes out, so state keeps its size and the later offsets
          // still hold.
          state.replace(offset, f.size, other.mid(offset, f.size));
        }
    }
  }
  return state;
}
