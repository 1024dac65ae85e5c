#include "app/uilanguage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/cbrentadlg.h"
#include "link/settings.h"
#include "pages/dialogtable.h"
#include "panel/language.h"

namespace {
constexpr int kStrChangesAtNextStart = 359;  // "jazyk se změní při příštím spuštění"
// The combo box's items, in order: the system's, Czech, English.
const char* const kChoiceCodes[] = {"", "cs", "en"};
}  // namespace

void ApplyLanguage() {
  static bool applied = false;
  if (applied) return;
  applied = true;
  const QString choice = LanguageChoice();
  const TextLanguage language = choice.isEmpty() ? SystemLanguage()
                                : choice == QLatin1String("en") ? TextLanguage::kEnglish
                                                                : TextLanguage::kCzech;
  SetCurrentLanguage(language);
  QLocale::setDefault(QLocale(language == TextLanguage::kEnglish ? QLocale::English : QLocale::Czech));
  if (language != TextLanguage::kCzech || !QCoreApplication::instance()) return;
  // Qt speaks English by itself; Czech comes from its translations.
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (qt->load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  else
    delete qt;
}

void ConnectLanguageChoice(CBrentaDlg& dlg, QComboBox& box) {
  const QString choice = LanguageChoice();
  for (int i = 0; i < 3; ++i)
    if (choice == QLatin1String(kChoiceCodes[i])) box.setCurrentIndex(i);
  QObject::connect(&box, &QComboBox::activated, &dlg, [&dlg](int index) {
    if (index < 0 || index > 2 || LanguageChoice() == QLatin1String(kChoiceCodes[index])) return;
    SetLanguageChoice(QLatin1String(kChoiceCodes[index]));
    dlg.SetStatusText(Str(kStrChangesAtNextStart));
  });
}
