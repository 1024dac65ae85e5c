#include "app/comparesettings.h"

#include <QTabWidget>
#include <algorithm>
#include <cstring>

#include "app/cbrentadlg.h"
#include "app/comparedialog.h"
#include "app/settingsfile.h"
#include "pages/dialogtable.h"
#include "pages/filefolders.h"
#include "pages/prompts.h"
#include "panel/cfglayout.h"
#include "panel/factorystate.h"
#include "panel/inputfile.h"

namespace {

constexpr int kStrFilters = 261;      // the file dialogs' filter list for *.cfg
constexpr int kStrWithFile = 263;     // "se souborem"
constexpr int kStrWithPanel = 264;    // "s daty z ústředny"
constexpr int kStrTitle = 265;        // "porovnání nastavení"
constexpr int kStrCannotCompare = 266;  // "Soubor %1 nelze porovnat: %2"
constexpr int kStrWrongSize = 267;    // "soubor má %1 bajtů, soubor nastavení jich má %2"
constexpr int kStrWrongSizeOne = 365;  // "soubor má %1 bajt, ..."
constexpr int kStrWrongSizeFew = 366;  // "soubor má %1 bajty, ..."
constexpr int kStrClose = 269;        // "zavři"
constexpr int kStrWithFactory = 2041;  // "s továrním nastavením"
constexpr int kStrWhichOfThree = 2042;  // "Porovnat … se souborem, s daty … z ústředny, nebo s továrním nastavením?"
constexpr int kStrFileOrFactory = 2043;  // "Porovnat … se souborem, nebo s továrním nastavením? (Z ústředny …)"

}  // namespace

bool ReadComparedFile(const QString& path, QByteArray* bytes, QString* reason) {
  const std::optional<FileStart> read = ReadRegularFile(path, kCfgFileSize, Longer::kTakeStart, reason);
  if (!read) return false;
  if (read->size != kCfgFileSize) {
    *reason = PanelCount(read->size, kStrWrongSizeOne, kStrWrongSizeFew, kStrWrongSize).arg(kCfgFileSize);
    return false;
  }
  *bytes = read->bytes;
  return true;
}

void CompareSettings(CBrentaDlg& dlg) {
  if (dlg.link().busy()) return;
  const bool haveRead = dlg.knownPanel().knowsAny();
  QStringList choices{Str(kStrWithFile)};
  if (haveRead) choices << Str(kStrWithPanel);
  choices << Str(kStrWithFactory);
  const int factory = int(choices.size()) - 1;
  const int choice =
      Prompts().Choose(&dlg, Str(haveRead ? kStrWhichOfThree : kStrFileOrFactory), choices, Str(kStrClose));
  if (choice < 0 || choice >= choices.size()) return;

  QByteArray other;
  if (choice == 0) {
    const QString path =
        Prompts().OpenFileName(&dlg, Str(kStrTitle), FileFolder(FileKind::kSettings), Str(kStrFilters), "cfg");
    if (path.isEmpty()) return;
    RememberFileFolder(FileKind::kSettings, path);
    QString reason;
    if (!ReadComparedFile(path, &other, &reason)) {
      Prompts().Error(&dlg, Str(kStrCannotCompare).arg(path, reason));
      return;
    }
  }

  // The pages store their controls as a save does; the page shown before
  // is shown again.
  const int shownPage = dlg.pageHost()->currentIndex();
  const QByteArray shown = CfgFromPages(dlg);
  dlg.ActivatePage(shownPage);
  if (choice == factory) {
    other = FactoryStateFor(shown);
  } else if (choice == 1) {
    other = dlg.knownPanel().Over(shown);
  }

  dlg.ShowComparison(shown, other);
}
