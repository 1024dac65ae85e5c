// The language brenta speaks. Czech is the source of every text; English is
// its one translation. A Czech system, and a C or POSIX one, gets Czech; any
// other language gets English. The window can pin a choice ("jazyk"), kept
// in the user's settings; brenta-cli follows the environment.
#pragma once

#include <QString>

enum class TextLanguage { kCzech, kEnglish };

// The language of a locale name as LC_ALL, LC_MESSAGES or LANG hold it:
// "cs_CZ.UTF-8", "cs", "C", "C.UTF-8", "POSIX" and "" give Czech, anything
// else English.
TextLanguage LanguageOfLocaleName(const QString& name);

// The environment's: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty; on Windows without them, the user's display language.
TextLanguage SystemLanguage();

// The language every text comes in: the one set last, else the system's.
TextLanguage CurrentLanguage();
void SetCurrentLanguage(TextLanguage language);

// Qt's own texts in `language` (file and print dialogs, message-box
// buttons, the system's reasons such as "No such file or directory"): its
// Czech translation installed for Czech, none for English (Qt speaks English
// by itself); replaces an earlier one. Also the default QLocale.
void InstallQtTranslation(TextLanguage language);

// "cs" or "en", as the settings keep a choice and Qt names its translations.
QString LanguageCode(TextLanguage language);

// The current language for as long as the scope lives, then the earlier one
// again: for the texts of the other language (a list written in it).
class LanguageScope {
 public:
  explicit LanguageScope(TextLanguage language) : earlier_(CurrentLanguage()) { SetCurrentLanguage(language); }
  ~LanguageScope() { SetCurrentLanguage(earlier_); }
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;

 private:
  TextLanguage earlier_;
};

// Both languages, the current one first.
inline TextLanguage OtherLanguage(TextLanguage language) {
  return language == TextLanguage::kCzech ? TextLanguage::kEnglish : TextLanguage::kCzech;
}
