// Showing and editing the value of a field: the line editor and the editors
// for integers, reals, dates and coded texts.
#pragma once

#include <cstdint>
#include <string>

#include "masks/mask_catalog.h"

namespace masks {

// The characters a line editor accepts.
struct AllowedChars {
    uint8_t low = 32, high = 254;  // a range ...
    const char* extra = "";        // ... and single characters
    bool contains(uint8_t c) const;
};

// Edits text in place at the screen position, at most width characters,
// starting with the last key (the key that started the edit). The key that
// ends the edit stays the last key. position counts the characters before
// the cursor.
void EditLine(uint8_t fill, int column, int row, int width, std::string& text, const AllowedChars& allowed,
              int& position);

// Shows the current field's value (the display pass of a run).
void DisplayField();

struct EditResult {
    bool activated = false;
    bool escaped = false;
};
// Edits the current field according to its type.
EditResult EditField();

// The editors, each writing through the console colours of the field.
void EditInteger(int column, int row, int width, int minimum, int maximum, int16_t& variable);
void EditReal(int column, int row, int width, int decimals, double minimum, double maximum, double& variable);
void EditDate(int column, int row, MaskDate& variable);
void EditCodedText(int column, int row, CodedText& variable);

}  // namespace masks
