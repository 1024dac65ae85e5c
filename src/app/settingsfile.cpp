#include "app/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <cstring>
#include <memory>

#include "app/cbrentadlg.h"
#include "app/pagessource.h"
#include "pages/dialogtable.h"
#include "pages/filefolders.h"
#include "pages/page.h"
#include "pages/prompts.h"
#include "panel/blockimages.h"
#include "panel/cfgfile.h"
#include "panel/cfglayout.h"
#include "panel/inputfile.h"

namespace {

constexpr int kStrSaveTitle = 30;
constexpr int kStrSaved = 31;
constexpr int kStrCannotSave = 246;  // "Soubor %1 nelze uložit: %2"
constexpr int kStrFilters = 261;     // the file dialogs' filter list for *.cfg

// The window's property with the name of the last settings file.
constexpr char kFileNameProperty[] = "settingsFileName";

void RememberFile(CBrentaDlg& dlg, const QString& path) {
  dlg.setProperty(kFileNameProperty, QFileInfo(path).fileName());
  PagesFromFile(dlg, path);
}

}  // namespace

namespace {

// Each page stores its controls into its image, shown while it does.
void StorePages(CBrentaDlg& dlg) {
  for (int i = 0; i < kCfgSliceCount; ++i) {
    dlg.ActivatePage(i);
    if (CPage* p = dlg.page(i)) p->StoreForSettingsFile();
  }
}

// The images from the file's bytes, each page shown while it takes its own.
void ShowPages(CBrentaDlg& dlg, const QByteArray& bytes) {
  BlockImages& images = Images();
  // The basic page shows its block from the start of the receive buffer;
  // a file shorter than the block leaves the rest of the block as it was.
  std::memcpy(dlg.buffer().data(), images.basic, sizeof images.basic);
  ApplyCfg(bytes, images);
  std::memcpy(dlg.buffer().data(), images.basic, sizeof images.basic);

  for (int i = 0; i < kCfgSliceCount; ++i) {
    dlg.ActivatePage(i);
    if (CPage* p = dlg.page(i)) p->ShowAfterSettingsLoad();
  }
}

}  // namespace

QString SettingsFileName(const CBrentaDlg& dlg) { return dlg.property(kFileNameProperty).toString(); }

QByteArray CfgOfShownPages(CBrentaDlg& dlg) {
  // The images keep what they hold (a file's bytes just loaded stay until a
  // save or a write stores the pages).
  const auto kept = std::make_unique<BlockImages>(Images());
  for (int i = 0; i < kCfgSliceCount; ++i)
    if (CPage* p = dlg.page(i)) p->StoreWithoutShowing();
  const QByteArray file = ComposeCfg(Images());
  Images() = *kept;
  return file;
}

QByteArray CfgFromPages(CBrentaDlg& dlg) {
  const int shown = dlg.pageHost()->currentIndex();
  StorePages(dlg);
  dlg.ActivatePage(shown);
  return ComposeCfg(Images());
}

void ShowCfgInPages(CBrentaDlg& dlg, const QByteArray& file) {
  const int shown = dlg.pageHost()->currentIndex();
  ShowPages(dlg, file.left(kCfgFileSize));
  dlg.ActivatePage(shown);
}

bool SaveSettingsTo(CBrentaDlg& dlg, const QString& path) {
  StorePages(dlg);
  QString reason;
  if (!WriteFileSafely(path, ComposeCfg(Images()), &reason)) {
    Prompts().Error(&dlg, Str(kStrCannotSave).arg(path, reason));
    return false;
  }
  RememberFile(dlg, path);
  dlg.PagesMatchSource();
  dlg.SetStatusString(kStrSaved);
  dlg.ActivatePage(0);
  return true;
}

bool SaveSettings(CBrentaDlg& dlg) {
  const QString path =
      Prompts().SaveFileName(&dlg, Str(kStrSaveTitle), FileFolder(FileKind::kSettings), Str(kStrFilters), "cfg");
  if (path.isEmpty()) return false;
  RememberFileFolder(FileKind::kSettings, path);
  return SaveSettingsTo(dlg, path);
}

bool LoadSettingsFrom(CBrentaDlg& dlg, const QString& path) {
  QFile file(path);
  QString reason;
  const std::optional<FileStart> read = ReadRegularFile(&file, kCfgFileSize, Longer::kTakeStart, &reason);
  if (!read) {
    dlg.SetStatusText(LoadErrorText(file, reason));
    return false;
  }

  ShowPages(dlg, read->bytes);
  dlg.PagesMatchSource();
  // From outside the book: no base of a prepared change (the book window
  // names the panel after it opened one of its configurations).
  dlg.SetBookOpening({});
  dlg.appliedChange().reset();
  RememberFile(dlg, path);
  dlg.SetStatusText(CfgLoadText(read->size));
  dlg.ActivatePage(0);
  return true;
}

void LoadSettings(CBrentaDlg& dlg) {
  dlg.SetStatusText(QString());
  const QString path =
      Prompts().OpenFileName(&dlg, QString(), FileFolder(FileKind::kSettings), Str(kStrFilters), "cfg");
  if (path.isEmpty()) return;
  RememberFileFolder(FileKind::kSettings, path);
  LoadSettingsFrom(dlg, path);
}
