// Field values on the screen and their editors. A numeric field is entered
// fresh, as on the old machine; a refused entry is reported on the bottom
// line, and its old value comes back to be typed over or kept.
//
// The editors write in the console's colours, but straight into video
// memory at the field rather than through the console, so that a field in
// the screen's last cell cannot make the console wrap and scroll.
#include "masks/mask_editing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "input/key_input.h"
#include "masks/mask_display.h"
#include "masks/mask_format.h"
#include "platform/console/console.h"
#include "platform/language/language.h"
#include "platform/video/video.h"

namespace masks {
namespace {

namespace con = platform::console;
namespace key = input::key;

void ConsoleWrite(int column, int row, std::string_view text) { WriteText(column, row, text, con::TextAttr()); }

void ConsoleColours(int foreground, int background) {
    con::TextColor(foreground);
    con::TextBackground(background);
}

void CurrentConsoleColours() { ConsoleColours(maskModule.foreground, maskModule.background); }

// The colours of the text being edited: the highlight of the current field,
// or the colours swapped where no mask field is current.
void EditingConsoleColours() {
    const MaskModule& m = maskModule;
    if (m.monochrome) {
        ConsoleColours(0, 7);
    } else if (m.currentMask != nullptr && m.currentField != nullptr) {
        const uint8_t highlight = HighlightAttribute(*m.currentMask, *m.currentField);
        ConsoleColours(highlight & 0x0F, highlight >> 4);
    } else {
        ConsoleColours(m.background, m.foreground % 8);
    }
}

// Reads the next key of an edit at the screen position. Pointing, a left
// press on another button or field of the mask ends the edit as Enter does,
// and the run goes on at that field; other pointer events are passed over.
void ReadEditKey(int column, int row) {
    input::KeyInput& k = input::keyInput;
    for (;;) {
        {
            const input::PointerReader reader;
            ReadKeyAt(column, row);
        }
        if (!input::PointerKey()) {
            return;
        }
        const input::PointerEvent& event = k.pointer;
        MaskModule& m = maskModule;
        if (event.kind != input::PointerEvent::Kind::Press || event.button != 0 || m.currentMask == nullptr) {
            continue;
        }
        MaskField* const field = FieldAt(*m.currentMask, event.column() + 1, event.row() + 1);
        if (field != nullptr && field != m.currentField) {
            m.clickedField = field;
            k.lastKeyCode = key::kEnter;
            return;
        }
    }
}

bool IsWordChar(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 154);
}

bool EndsEdit(int16_t code, int position, int length) {
    switch (code) {
    case key::kEnter:
    case key::kEscape:
    case key::kUp:
    case key::kDown:
    case key::kPgUp:
    case key::kPgDn:
    case key::kCtrlPgUp:
    case key::kCtrlPgDn:
        return true;
    case key::kLeft:
        return position == 0;
    case key::kRight:
        return position == length;
    default:
        return false;
    }
}

int RoundToInt(double value) { return int(std::lround(std::clamp(value, -1e9, 1e9))); }

const AllowedChars kIntegerChars{'0', '9', "-"};
const AllowedChars kRealChars{'0', '9', "-.Ee"};
const AllowedChars kDateChars{'0', '9', " "};
const AllowedChars kTextChars{32, 254, ""};

// Where a numeric entry is typed and what it accepts.
struct NumberField {
    int column, row, width;
    uint8_t fill;
    const AllowedChars& allowed;
};

// The number in as few digits as read back the same: with a point where
// that takes at most 15 decimals (0.001, -360, 100000), else with an
// exponent.
std::string ShortestText(double value) {
    char text[400];
    for (int decimals = 0; decimals <= 15; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        if (std::strtod(text, nullptr) == value && std::strlen(text) <= 20) {
            return text;
        }
    }
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

// A refused entry: the old value's text comes back in the field and the
// reason stands on the screen's bottom line until the next key. True when
// that key ends the edit (Enter, Escape, a cursor key), with the old value
// kept; otherwise it starts a new entry, as the first key of an edit does.
bool RefuseEntry(const NumberField& field, const std::string& oldText, std::string_view reason) {
    constexpr int kBottomRow = platform::video::kTextRows, kColumns = platform::video::kTextColumns;
    std::array<uint16_t, kColumns> bottomLine{};
    for (int column = 1; column <= kColumns; ++column) {
        bottomLine[size_t(column - 1)] = GetCell(column, kBottomRow);
    }
    std::string message = " " + std::string(reason);
    message.resize(size_t(kColumns), ' ');
    WriteText(1, kBottomRow, message, maskModule.monochrome ? 0x0F : 0x4F);  // white on red

    EditingConsoleColours();
    ConsoleWrite(field.column, field.row, std::string(size_t(field.width), char(field.fill)));
    ConsoleWrite(field.column, field.row, oldText);
    SetCursorShape(CursorShape::Normal);
    ReadEditKey(field.column, field.row);
    SetCursorShape(CursorShape::Hidden);
    for (int column = 1; column <= kColumns; ++column) {
        PutCellWord(column, kBottomRow, bottomLine[size_t(column - 1)]);
    }
    if (EndsEdit(input::keyInput.lastKeyCode, 0, 0)) {
        CurrentConsoleColours();
        SetCursorShape(CursorShape::Normal);
        return true;
    }
    return false;
}

// The entry of a number: starts empty; an empty entry keeps the old value;
// an unreadable entry or one outside minimum to maximum is refused with its
// reason and can be typed again. The accepted value, or nullopt when the old
// value stays.
template <typename Parse>
std::optional<double> EnterNumber(const NumberField& field, const std::string& oldText, Parse parse, double minimum,
                                  double maximum, const std::string& limits) {
    std::string text;
    for (;;) {
        int position = 0;
        EditLine(field.fill, field.column, field.row, field.width, text, field.allowed, position);
        if (text.empty()) {
            return std::nullopt;
        }
        const std::optional<double> value = parse(text);
        if (value && *value >= minimum && *value <= maximum) {
            return value;
        }
        const std::string reason =
            value ? limits : std::string(platform::language::Text(platform::language::TextId::NotANumber));
        if (RefuseEntry(field, oldText, reason)) {
            return std::nullopt;
        }
        text.clear();
    }
}

template <typename Value>
Value* Bound(MaskField& field) {
    if (auto* p = std::get_if<Value*>(&field.variable)) {
        return *p;
    }
    return nullptr;
}

ShortStringRef* BoundText(MaskField& field) { return std::get_if<ShortStringRef>(&field.variable); }

}  // namespace

bool AllowedChars::contains(uint8_t c) const {
    return (c >= low && c <= high) || (c != 0 && std::strchr(extra, c) != nullptr);
}

void EditLine(uint8_t fill, int column, int row, int width, std::string& text, const AllowedChars& allowed,
              int& position) {
    input::KeyInput& k = input::keyInput;
    if (k.lastKeyCode == key::kDel) {
        text.clear();
    }
    SetCursorShape(CursorShape::Hidden);
    EditingConsoleColours();
    if (fill == '*') {
        fill = ' ';
    } else {
        ConsoleWrite(column, row, std::string(size_t(std::max(width, 0)), char(fill)));
    }
    if (position >= width) {
        position = width - 1;
    }
    bool insertMode = true;
    const std::string fillText(1, char(fill));
    for (;;) {
        const bool command = k.lastKeyCode != 0;
        if (!command && allowed.contains(k.lastKeyChar) && position < width) {
            const char c = char(k.lastKeyChar);
            if (insertMode) {
                text.insert(size_t(position), 1, c);
            } else if (size_t(position) < text.size()) {
                text[size_t(position)] = c;
            } else {
                text.push_back(c);
            }
            ++position;
            if (position >= width) {
                position = width - 1;
            }
        }
        if (int(text.size()) > width) {
            text.resize(size_t(std::max(width, 0)));
        }
        ConsoleWrite(column, row, text);
        if (command) {
            const int length = int(text.size());
            switch (k.lastKeyCode) {
            case key::kBackspace:
                if (position > 0) {
                    text.erase(size_t(position - 1), 1);
                    --position;
                    ConsoleWrite(column, row, text + fillText);
                }
                break;
            case key::kLeft:
                --position;
                break;
            case key::kRight:
                ++position;
                break;
            case key::kHome:
                position = 0;
                break;
            case key::kEnd:
                position = length;
                break;
            case key::kCtrlRight:
                ++position;
                while (position < length && IsWordChar(uint8_t(text[size_t(position - 1)]))) {
                    ++position;
                }
                break;
            case key::kCtrlLeft:
                --position;
                while (position > 0 && IsWordChar(uint8_t(text[size_t(position - 1)]))) {
                    --position;
                }
                break;
            case key::kIns:
                insertMode = !insertMode;
                break;
            case key::kDel:
                if (position < length) {
                    text.erase(size_t(position), 1);
                    ConsoleWrite(column, row, text + fillText);
                }
                break;
            default:
                break;
            }
        }
        position = std::clamp(position, 0, int(text.size()));
        SetCursorShape(insertMode ? CursorShape::Normal : CursorShape::Block);
        ReadEditKey(column + position, row);
        SetCursorShape(CursorShape::Hidden);
        if (EndsEdit(k.lastKeyCode, position, int(text.size()))) {
            break;
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    CurrentConsoleColours();
    ConsoleWrite(column, row, text);
    if (int(text.size()) < width) {
        ConsoleWrite(column + int(text.size()), row, std::string(size_t(width) - text.size(), ' '));
    }
    SetCursorShape(CursorShape::Normal);
    if (int(text.size()) > width) {
        text.resize(size_t(std::max(width, 0)));
    }
}

void EditInteger(int column, int row, int width, int minimum, int maximum, int16_t& variable) {
    // The field's limits within what the variable holds.
    const int low = std::max(minimum, int(INT16_MIN)), high = std::min(maximum, int(INT16_MAX));
    const NumberField field{column, row, width, '_', kIntegerChars};
    const std::string limits =
        platform::language::Text(platform::language::TextId::ValueBetween, {std::to_string(low), std::to_string(high)});
    const auto parse = [](std::string_view text) -> std::optional<double> {
        if (const auto value = ParseInteger16(text)) {
            return *value;
        }
        // Only digits and "-" can be typed, so a real number here is an
        // integer beyond 16 bits: out of the limits, not unreadable.
        return ParseReal(text);
    };
    const std::string oldText = RightAligned(std::to_string(variable), width);
    if (const auto value = EnterNumber(field, oldText, parse, low, high, limits)) {
        variable = int16_t(*value);
    }
    ConsoleWrite(column, row, RightAligned(std::to_string(variable), width));
}

void EditReal(int column, int row, int width, int decimals, double minimum, double maximum, double& variable) {
    const NumberField field{column, row, width, '.', kRealChars};
    const std::string limits = platform::language::Text(platform::language::TextId::ValueBetween,
                                                        {ShortestText(minimum), ShortestText(maximum)});
    const std::string oldText = FormatReal(variable, width, decimals);
    if (const auto value = EnterNumber(field, oldText, ParseReal, minimum, maximum, limits)) {
        variable = *value;
    }
    ConsoleWrite(column, row, FormatReal(variable, width, decimals));
}

void EditDate(int column, int row, MaskDate& variable) {
    int day = 0, month = 0, year = 0;
    for (;;) {
        EditingConsoleColours();
        ConsoleWrite(column, row, ".. .. ..");
        std::string text;
        int position = 0;
        EditLine('*', column, row, 8, text, kDateChars, position);
        int p = 1;
        day = NextNumber(text, p);
        month = NextNumber(text, p);
        year = NextNumber(text, p);
        if (day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 0 && year <= 99) {
            break;
        }
    }
    variable = MaskDate{uint8_t(day), uint8_t(month), uint8_t(year)};
    ConsoleWrite(column, row, FormatDate(day, month, year));
}

void EditCodedText(int column, int row, CodedText& variable) {
    EditingConsoleColours();
    ConsoleWrite(column, row, ".... ...............");
    std::string text = variable.text.str();
    int position = 0;
    EditLine('*', column, row, 20, text, kTextChars, position);
    variable.text = text;
    int p = 1;
    int32_t code = NextNumber(text, p);
    if (code > 0) {
        while (code < 100000) {
            code *= 10;
        }
    }
    variable.code = code + NextNumber(text, p);
}

void DisplayField() {
    Mask* mask = maskModule.currentMask;
    MaskField* field = maskModule.currentField;
    if (mask == nullptr || field == nullptr) {
        return;
    }
    const int column = FieldColumn(*mask, *field);
    const int row = FieldRow(*mask, *field);
    const uint8_t attribute = FieldAttribute(*field);
    std::string text;
    bool write = true;
    switch (FieldTypeOf(field->type)) {
    case FieldType::Text:
        if (ShortStringRef* s = BoundText(*field)) {
            if (int(s->view().size()) > field->width) {
                s->assign(s->view().substr(0, size_t(std::max<int>(field->width, 0))));
            }
            text = s->view();
        }
        break;
    case FieldType::Integer:
        if (int16_t* v = Bound<int16_t>(*field)) {
            text = RightAligned(std::to_string(*v), field->width);
        }
        break;
    case FieldType::Real:
        if (double* v = Bound<double>(*field)) {
            text = FormatReal(*v, field->width, field->decimals);
        }
        break;
    case FieldType::Check: {
        const bool* v = Bound<bool>(*field);
        SetAttributes(column, row, field->width, v != nullptr && *v ? 0x70 : attribute);
        write = false;
        break;
    }
    case FieldType::Date:
        field->width = 8;
        if (MaskDate* v = Bound<MaskDate>(*field)) {
            text = FormatDate(v->day, v->month, v->year);
        }
        break;
    case FieldType::CodedText:
        field->width = 20;
        if (CodedText* v = Bound<CodedText>(*field)) {
            text = v->text.str();
        }
        break;
    default:
        write = false;
        break;
    }
    if (write) {
        WriteText(column, row, text, attribute);
        for (int i = int(text.size()); i < field->width; ++i) {
            PutCell(column + i, row, ' ', attribute);
        }
    }
    input::keyInput.lastKeyCode = 0;
}

EditResult EditField() {
    Mask* mask = maskModule.currentMask;
    MaskField* field = maskModule.currentField;
    EditResult result;
    if (mask == nullptr || field == nullptr) {
        return result;
    }
    SetTextColors(field->foreground, field->background);
    const int column = FieldColumn(*mask, *field);
    const int row = FieldRow(*mask, *field);
    // A field without a variable of its kind is left alone.
    switch (FieldTypeOf(field->type)) {
    case FieldType::Text:
        if (ShortStringRef* s = BoundText(*field)) {
            std::string text(s->view());
            int position = 0;
            EditLine(field->fillChar, column, row, field->width, text, kTextChars, position);
            s->assign(text);
        }
        break;
    case FieldType::Integer:
        if (int16_t* v = Bound<int16_t>(*field)) {
            EditInteger(column, row, field->width, RoundToInt(field->minimum), RoundToInt(field->maximum), *v);
        }
        break;
    case FieldType::Real:
        if (double* v = Bound<double>(*field)) {
            EditReal(column, row, field->width, field->decimals, field->minimum, field->maximum, *v);
        }
        break;
    case FieldType::Check:
        if (bool* v = Bound<bool>(*field)) {
            *v = !*v;
            SetAttributes(column, row, field->width, *v ? 0x70 : FieldAttribute(*field));
        }
        break;
    case FieldType::Date:
        if (MaskDate* v = Bound<MaskDate>(*field)) {
            EditDate(column, row, *v);
        }
        break;
    case FieldType::CodedText:
        if (CodedText* v = Bound<CodedText>(*field)) {
            EditCodedText(column, row, *v);
        }
        break;
    default:
        break;
    }
    const int16_t code = input::keyInput.lastKeyCode;
    const bool plainEnd = code == 0 || code == key::kTab || code == key::kEnter || code == key::kUp ||
                          code == key::kLeft || code == key::kRight || code == key::kDown;
    result.activated = field->type % 2 == 0 || !plainEnd;
    result.escaped = code == key::kEscape;
    return result;
}

}  // namespace masks
