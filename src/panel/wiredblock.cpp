#include "panel/wiredblock.h"

#include "panel/fieldvalue.h"

namespace wired {

void WriteDefaults(uint8_t* image, const QString& namePrefix, const QString& restSuffix) {
  for (int m = 0; m < kModules; ++m)
    for (int i = 0; i < kRows; ++i) {
      const QString name = namePrefix + QString::number(100 * m + i);
      StoreFieldEditText({kMemWired, "name", m, i}, image, name);
      StoreFieldEditText({kMemWired, "restText", m, i}, image, name + restSuffix);
      StoreFieldEditText({kMemWired, "pcoText", m, i}, image, QStringLiteral("x"));
    }
}

}  // namespace wired
