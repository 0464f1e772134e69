// Code page 437 as an EGA or VGA character generator shows it, including the
// pictures of the control characters 01h..1Fh and 7Fh.
#include "platform/console/codepage.h"

#include <array>

namespace platform::console {
namespace {

// Indexed by the byte itself. Entry 0 is a space, so bytes 00h and 20h look the same and cannot be
// told apart after conversion to Unicode.
constexpr std::array<char16_t, 32> kControlPictures = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                                       0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                                       0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                                       0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by the byte minus 80h, so the first entry belongs to 80h and the last, a no-break space,
// to FFh.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

// The lead byte carries the length and the top bits, and each following byte carries six more bits
// under the mark 80h. U+00E9 becomes C3 A9, and U+2500 becomes E2 94 80.
std::string Utf8Of(char32_t code) {
    std::string text;
    if (code < 0x80) {
        text += char(code);
    } else if (code < 0x800) {
        text += char(0xC0 | (code >> 6));
        text += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += char(0xE0 | (code >> 12));
        text += char(0x80 | ((code >> 6) & 0x3F));
        text += char(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        text += char(0xF0 | (code >> 18));
        text += char(0x80 | ((code >> 12) & 0x3F));
        text += char(0x80 | ((code >> 6) & 0x3F));
        text += char(0x80 | (code & 0x3F));
    }
    return text;
}

// Control bytes come out as their pictures, not as control characters: byte 0Ah gives U+25D9, not
// a line feed. Text that still needs its line breaks must not go through here.
char32_t Cp437ToUnicode(uint8_t cell) {
    if (cell < 0x20) {
        return kControlPictures[cell];
    }
    if (cell == 0x7F) {
        return 0x2302;
    }
    if (cell < 0x80) {
        return cell;
    }
    return kHighHalf[cell - 0x80];
}

std::optional<uint8_t> UnicodeToCp437(char32_t code) {
    // 7Fh is left out because that byte shows U+2302, so U+007F itself has no equivalent and gives
    // nullopt.
    if (code >= 0x20 && code < 0x7F) {
        return uint8_t(code);
    }
    switch (code) {  // look-alikes that keyboards produce
    case 0x03B2:
        return uint8_t(0xE1);  // beta as sharp s
    case 0x03BC:
        return uint8_t(0xE6);  // mu as micro sign
    default:
        break;
    }
    // A reverse search through the forward mapping, so both directions use the same tables.
    // Pictures map back to control bytes, for example U+2665 to 03h. Byte 0 is skipped because it
    // also decodes to a space, which was already answered above.
    for (int cell = 1; cell < 256; ++cell) {
        if (cell != 0x20 && Cp437ToUnicode(uint8_t(cell)) == code) {
            return uint8_t(cell);
        }
    }
    return std::nullopt;
}

std::string Cp437ToUtf8(std::string_view cp437) {
    std::string out;
    // Only a lower bound, since a character can take up to three bytes in UTF-8.
    out.reserve(cp437.size());
    for (char c : cp437) {
        out += Utf8Of(Cp437ToUnicode(uint8_t(c)));
    }
    return out;
}

// Decodes one character per pass: the lead byte gives the first bits and the number of bytes to
// follow. C3 A9 yields 3, then 3 * 64 + 29h = E9h, which becomes byte 82h. One bad or unmapped
// character makes the whole conversion fail; no partial text is returned.
std::optional<std::string> Utf8ToCp437(std::string_view utf8) {
    std::string out;
    size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = uint8_t(utf8[at]);
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            extra = 3;
        } else {
            // A continuation byte without a lead, or a lead of F8h and above, ends up here.
            return std::nullopt;
        }
        // Tested before the continuation bytes are read, so a sequence cut off at the end of the
        // text, such as a lone C3, does not read past it.
        if (at + size_t(extra) >= utf8.size() && extra > 0) {
            return std::nullopt;
        }
        for (int i = 1; i <= extra; ++i) {
            const auto next = uint8_t(utf8[at + size_t(i)]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            code = (code << 6) | (next & 0x3F);
        }
        at += size_t(extra) + 1;
        // Control codes pass through unchanged, so line breaks and tabs survive; UnicodeToCp437
        // would find no byte for them.
        auto cell = code < 0x20 ? std::optional<uint8_t>(uint8_t(code)) : UnicodeToCp437(code);
        if (!cell) {
            return std::nullopt;
        }
        out += char(*cell);
    }
    return out;
}

}  // namespace platform::console
