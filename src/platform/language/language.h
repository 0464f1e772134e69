// The language of the program's screens, English or German, and its texts
// outside the mask files and the information text: one table per language,
// generated from data/texts (texts_table.h).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "texts_table.h"

namespace platform::language {

enum class Language { English = 0, German = 1 };

void SetLanguage(Language language);
Language CurrentLanguage();

// The text in the current language, code page 437.
std::string_view Text(TextId id);
// The text with each {} filled by the next of the values.
std::string Text(TextId id, std::initializer_list<std::string_view> values);

// "en" or "de"; nullopt for another.
std::optional<Language> ParseLanguage(std::string_view code);
// The language of the locale, as the C library would choose it: the first
// of LC_ALL, LC_MESSAGES and LANG that is set; German for de, de_DE.UTF-8
// and the like, English for everything else.
Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The program's data file of the language: English ZELTA.INF, German
// ZELTAD.INF; for a base name without an extension (the mask files) the
// same, ZELTA or ZELTAD.
std::string DataFileName(std::string_view englishName);

}  // namespace platform::language
