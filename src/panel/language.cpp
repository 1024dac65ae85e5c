#include "panel/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <atomic>

namespace {
// -1 until a language is set; then the value of TextLanguage.
std::atomic<int> g_language{-1};
}  // namespace

TextLanguage LanguageOfLocaleName(const QString& name) {
  const QString base = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
  if (base.isEmpty() || base == QLatin1String("C") || base == QLatin1String("POSIX")) return TextLanguage::kCzech;
  return QLocale(base).language() == QLocale::Czech ? TextLanguage::kCzech : TextLanguage::kEnglish;
}

TextLanguage SystemLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) return LanguageOfLocaleName(value);
  }
#ifdef Q_OS_WIN
  // Windows keeps its display language in the user's settings, not in the
  // environment.
  const QStringList shown = QLocale::system().uiLanguages();
  if (!shown.isEmpty()) return LanguageOfLocaleName(QString(shown.first()).replace(QLatin1Char('-'), QLatin1Char('_')));
#endif
  return TextLanguage::kCzech;
}

TextLanguage CurrentLanguage() {
  int set = g_language.load();
  if (set < 0) {
    // Decided once: the environment does not change under a running program.
    set = static_cast<int>(SystemLanguage());
    int unset = -1;
    if (!g_language.compare_exchange_strong(unset, set)) set = unset;
  }
  return static_cast<TextLanguage>(set);
}

void SetCurrentLanguage(TextLanguage language) { g_language.store(static_cast<int>(language)); }

QString LanguageCode(TextLanguage language) {
  return language == TextLanguage::kEnglish ? QStringLiteral("en") : QStringLiteral("cs");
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
