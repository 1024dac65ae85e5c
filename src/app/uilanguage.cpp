/*
 * Chooses the language of the texts, sets it once per run, and ties the combo box to the saved
 * choice.
 */
#include "app/uilanguage.h"

#include <QComboBox>

#include "app/cbrentadlg.h"
#include "link/settings.h"
#include "pages/dialogtable.h"

namespace {
constexpr int kStrChangesAtNextStart = 359;  // "jazyk se změní při příštím spuštění"
// The combo box's items, in order: the system's, Czech, English.
const char* const kChoiceCodes[] = {"", "cs", "en"};
}  // namespace

TextLanguage StartLanguage() {
  const QString choice = LanguageChoice();
  if (choice.isEmpty()) return SystemLanguage();
  // A saved code other than "en" gives Czech, even one the combo box does not offer.
  return choice == QLatin1String("en") ? TextLanguage::kEnglish : TextLanguage::kCzech;
}

void ApplyLanguage() {
  static bool applied = false;
  if (applied) return;
  applied = true;
  const TextLanguage language = StartLanguage();
  SetCurrentLanguage(language);
  InstallQtTranslation(language);
}

void ConnectLanguageChoice(CBrentaDlg& dlg, QComboBox& box) {
  const QString choice = LanguageChoice();
  for (int i = 0; i < 3; ++i)
    if (choice == QLatin1String(kChoiceCodes[i])) box.setCurrentIndex(i);
  // activated comes only from the user's choice, so setting the index above writes nothing back.
  // Picking the current language again is dropped too, without a message.
  QObject::connect(&box, &QComboBox::activated, &dlg, [&dlg](int index) {
    if (index < 0 || index > 2 || LanguageChoice() == QLatin1String(kChoiceCodes[index])) return;
    SetLanguageChoice(QLatin1String(kChoiceCodes[index]));
    dlg.SetStatusText(Str(kStrChangesAtNextStart));
  });
}
