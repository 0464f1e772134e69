// The language of the screens and its texts.
#include "platform/language/language.h"

namespace platform::language {
namespace {

// Keeps one process-wide language, English until set, that picks the row of the text table and the
// form of data file names. The enumerators' numbers are the row indices, so their order must match
// the table's. Codes and locales are only translated here; the caller passes the result to
// SetLanguage.
Language current = Language::English;

}  // namespace

void SetLanguage(Language language) { current = language; }

Language CurrentLanguage() { return current; }

std::string_view Text(TextId id) { return kTexts[int(current)][int(id)]; }

std::string Text(TextId id, std::initializer_list<std::string_view> values) {
    const std::string_view text = Text(id);
    std::string filled;
    auto value = values.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        // With the one value "3", "{} of {}" becomes "3 of {}": placeholders beyond the values
        // stay as they are, and surplus values are dropped.
        if (text.compare(i, 2, "{}") == 0 && value != values.end()) {
            filled += *value++;
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

std::optional<Language> ParseLanguage(std::string_view code) {
    if (code == "en") {
        return Language::English;
    }
    if (code == "de") {
        return Language::German;
    }
    return std::nullopt;
}

Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        // The first non-empty value decides alone: LC_ALL=C gives English even when LANG is de_DE.
        if (value != nullptr && value[0] != '\0') {
            const std::string_view locale(value);
            return locale.substr(0, 2) == "de" && (locale.size() == 2 || locale[2] == '_' || locale[2] == '.')
                       ? Language::German
                       : Language::English;
        }
    }
    return Language::English;
}

std::string DataFileName(std::string_view englishName) {
    std::string name(englishName);
    if (current == Language::German) {
        const size_t dot = name.find('.');
        name.insert(dot == std::string::npos ? name.size() : dot, "D");
    }
    return name;
}

}  // namespace platform::language
