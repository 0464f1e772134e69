// Code page 437, the character set of the text screen and of every text
// inside the program, and its translation to and from Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::console {

// The Unicode character that glyph `cell` shows (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t cell);
// The code page 437 byte for a Unicode character, if the code page has one.
std::optional<uint8_t> UnicodeToCp437(char32_t code);

// The UTF-8 bytes of a Unicode character; empty beyond U+10FFFF.
std::string Utf8Of(char32_t code);
std::string Cp437ToUtf8(std::string_view cp437);
// Converts UTF-8 text; nullopt when it is not valid UTF-8 or holds a
// character that code page 437 lacks.
std::optional<std::string> Utf8ToCp437(std::string_view utf8);

}  // namespace platform::console
