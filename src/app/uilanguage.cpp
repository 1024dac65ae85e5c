#include "app/uilanguage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

void InstallQtTranslation(TextLanguage language) {
  static QTranslator* installed = nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  QLocale::setDefault(QLocale(language == TextLanguage::kEnglish ? QLocale::English : QLocale::Czech));
  if (language != TextLanguage::kCzech) return;
  auto* qt = new QTranslator(app);
  if (qt->load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
    installed = qt;
  } else {
    qWarning("Qt's Czech translation (qtbase_cs) is not installed");
    delete qt;
  }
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
