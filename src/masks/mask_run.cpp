// The steps of a mask run.
#include "masks/mask_run.h"

#include <algorithm>
#include <vector>

#include "input/key_input.h"
#include "masks/mask_catalog.h"
#include "masks/mask_display.h"
#include "masks/mask_editing.h"
#include "platform/video/video.h"

namespace masks {
namespace {

namespace key = input::key;

bool IsNavigationKey(int16_t code) {
    return code == key::kTab || code == key::kUp || code == key::kDown || code == key::kLeft || code == key::kRight;
}

// The field that the last key leads to from field.
MaskField* Neighbour(MaskField* field) {
    const input::KeyInput& k = input::keyInput;
    if (k.lastKeyChar != key::kCommandChar) {
        return field;
    }
    MaskField* next = nullptr;
    switch (k.lastKeyCode) {
    case key::kUp:
        next = field->up;
        break;
    case key::kDown:
        next = field->down;
        break;
    case key::kRight:
        next = field->right;
        break;
    case key::kLeft:
        next = field->left;
        break;
    case key::kEnter:
        next = field->enterNext;
        break;
    default:
        break;
    }
    return next != nullptr ? next : field;
}

// The cell of the saved screen under the mask.
uint16_t SavedCell(const ScreenFrame& frame, int column, int row) {
    const uint8_t* cell = frame.block.data() + (row - 1) * 160 + (column - 1) * 2;
    return uint16_t(cell[0] | (cell[1] << 8));
}

// Shifts the mask's cells one cell by (dx, dy) and fills what it leaves with
// the saved screen.
void ShiftMask(Mask& mask, const ScreenFrame& frame, int dx, int dy) {
    const int left = mask.originColumn + 1, top = mask.originRow + 1;
    const int right = left + mask.width - 1, bottom = top + mask.height - 1;
    const int columnStart = dx > 0 ? right : left, columnStep = dx > 0 ? -1 : 1;
    const int rowStart = dy > 0 ? bottom : top, rowStep = dy > 0 ? -1 : 1;
    for (int i = 0; i < mask.height; ++i) {
        const int row = rowStart + i * rowStep;
        for (int j = 0; j < mask.width; ++j) {
            const int column = columnStart + j * columnStep;
            PutCellWord(column + dx, row + dy, GetCell(column, row));
        }
    }
    if (dx != 0) {
        const int column = dx > 0 ? left : right;
        for (int row = top; row <= bottom; ++row) {
            PutCellWord(column, row, SavedCell(frame, column, row));
        }
    } else {
        const int row = dy > 0 ? top : bottom;
        for (int column = left; column <= right; ++column) {
            PutCellWord(column, row, SavedCell(frame, column, row));
        }
    }
    mask.originColumn = uint8_t(mask.originColumn + dx);
    mask.originRow = uint8_t(mask.originRow + dy);
}

// A menu: every field the cursor can reach from this one is a button.
bool IsMenu(MaskField* start) {
    std::vector<MaskField*> reached{start};
    for (size_t i = 0; i < reached.size(); ++i) {
        const MaskField& field = *reached[i];
        if (FieldTypeOf(field.type) != FieldType::Button) {
            return false;
        }
        for (MaskField* next : {field.up, field.down, field.left, field.right, field.enterNext}) {
            if (next != nullptr && std::find(reached.begin(), reached.end(), next) == reached.end()) {
                reached.push_back(next);
            }
        }
    }
    return true;
}

char UpperLetter(uint8_t c) {
    if (c >= 'a' && c <= 'z') {
        return char(c - 'a' + 'A');
    }
    return c >= 'A' && c <= 'Z' ? char(c) : 0;
}

// The first letter of a button's label, as the mask shows it in the
// button's cells; 0 when the label does not start with a letter.
char LabelLetter(const Mask& mask, const MaskField& field) {
    for (int i = 0; i < field.width; ++i) {
        const uint8_t c = uint8_t(GetCell(FieldColumn(mask, field) + i, FieldRow(mask, field)) & 0xFF);
        if (c != ' ') {
            return UpperLetter(c);
        }
    }
    return 0;
}

// A key in a menu: Enter, Space (and so a click) and Escape end the
// navigation; a letter moves to the first button whose label starts with
// it (to the next one when the cursor is on such a button already) and ends
// it when that button is the only one; every other key is ignored. True
// when the navigation ends.
bool MenuKeyEnds(Mask& mask) {
    const input::KeyInput& k = input::keyInput;
    if (k.lastKeyChar == key::kCommandChar) {
        return k.lastKeyCode == key::kEnter || k.lastKeyCode == key::kEscape;
    }
    if (k.lastKeyChar == ' ') {
        return true;
    }
    const char letter = UpperLetter(k.lastKeyChar);
    if (letter == 0) {
        return false;
    }
    MaskModule& m = maskModule;
    std::vector<MaskField*> matches;
    for (const auto& field : mask.fields) {
        if (FieldTypeOf(field->type) == FieldType::Button && LabelLetter(mask, *field) == letter) {
            matches.push_back(field.get());
        }
    }
    if (matches.empty()) {
        return false;
    }
    const auto here = std::find(matches.begin(), matches.end(), m.currentField);
    m.currentField = here == matches.end() || here + 1 == matches.end() ? matches.front() : *(here + 1);
    return matches.size() == 1;
}

// A pointer event while the cursor moves between the fields: over a button
// the cursor goes there; a left press on a button or an editable field goes
// there and acts as Enter on it. True when it ends the navigation.
bool PointerChooses(const Mask& mask) {
    const input::PointerEvent& event = input::keyInput.pointer;
    using Kind = input::PointerEvent::Kind;
    if (event.kind != Kind::Move && !(event.kind == Kind::Press && event.button == 0)) {
        return false;
    }
    MaskField* const field = FieldAt(mask, event.column() + 1, event.row() + 1);
    if (field == nullptr || (event.kind == Kind::Move && FieldTypeOf(field->type) != FieldType::Button)) {
        return false;
    }
    maskModule.currentField = field;
    if (event.kind == Kind::Move) {
        return false;
    }
    input::keyInput.lastKeyCode = key::kEnter;
    return true;
}

}  // namespace

void StartMaskRun() {
    MaskModule& m = maskModule;
    m.fieldBusy = false;
    m.displayPass = true;
    m.displayCounter = 0;
    m.startField = m.currentField;
    m.clickedField = nullptr;
}

void DisplayAllFields() {
    MaskModule& m = maskModule;
    MaskField* const current = m.currentField;
    if (m.currentMask == nullptr || current == nullptr) {
        return;
    }
    MaskField* field = current;
    do {
        m.currentField = field;
        if (IsEditableType(field->type)) {
            DisplayField();
        }
        field = field->next;
    } while (field != nullptr && field != current);
    m.currentField = current;
}

void MoveMask() {
    MaskModule& m = maskModule;
    if (m.screenStack.empty() || m.currentMask == nullptr || m.currentField == nullptr) {
        return;
    }
    Mask& mask = *m.currentMask;
    const ScreenFrame& frame = m.screenStack.back();
    const uint16_t corner = GetCell(mask.originColumn + 1, mask.originRow + 1);
    PutCell(mask.originColumn + 1, mask.originRow + 1, 0x17, 0x84);  // a blinking red marker
    const input::KeyInput& k = input::keyInput;
    for (;;) {
        ReadKeyAt(FieldColumn(mask, *m.currentField), FieldRow(mask, *m.currentField));
        if (k.lastKeyChar != key::kCommandChar) {
            break;
        }
        const int16_t code = k.lastKeyCode;
        if (code == key::kLeft) {
            if (mask.originColumn > 0) {
                ShiftMask(mask, frame, -1, 0);
            }
        } else if (code == key::kRight) {
            if (mask.originColumn + mask.width < platform::video::kTextColumns) {
                ShiftMask(mask, frame, 1, 0);
            }
        } else if (code == key::kUp) {
            if (mask.originRow > 0) {
                ShiftMask(mask, frame, 0, -1);
            }
        } else if (code == key::kDown) {
            if (mask.originRow + mask.height < platform::video::kTextRows) {
                ShiftMask(mask, frame, 0, 1);
            }
        } else {
            break;
        }
    }
    PutCellWord(mask.originColumn + 1, mask.originRow + 1, corner);
}

MaskStepResult MaskStep() {
    MaskModule& m = maskModule;
    MaskStepResult result;
    if (m.currentMask == nullptr || m.currentField == nullptr) {
        // A mask without fields cannot be run: end the run at once.
        result.escaped = true;
        return result;
    }
    Mask& mask = *m.currentMask;
    if (m.fieldBusy) {
        m.fieldBusy = false;
        if (m.displayPass) {
            DisplayField();
        } else {
            const EditResult edit = EditField();
            result.activated = edit.activated;
            result.escaped = edit.escaped;
        }
        result.fieldBusy = IsEditableType(m.currentField->type);
        result.fieldNo = m.currentField->number;
        return result;
    }
    if (m.displayPass) {
        do {
            ++m.displayCounter;
            m.currentField = m.currentField->next;
        } while (m.displayCounter <= mask.fieldCount &&
                 !(IsEditableType(m.currentField->type) || FieldTypeOf(m.currentField->type) == FieldType::Plain));
        if (m.displayCounter <= mask.fieldCount) {
            // An editable field is edited by the next step; a plain one is
            // activated by this one.
            const bool plain = FieldTypeOf(m.currentField->type) == FieldType::Plain;
            result.fieldBusy = !plain;
            result.activated = plain;
            m.fieldBusy = result.fieldBusy;
        } else {
            m.currentField = m.startField;
            m.displayPass = false;
        }
        result.fieldNo = m.currentField->number;
        input::keyInput.lastKeyCode = 0;
        return result;
    }
    const input::KeyInput& k = input::keyInput;
    const bool menu = IsMenu(m.currentField);
    bool navigating = true;
    if (m.clickedField != nullptr) {
        // The click that ended the last edit acts as Enter on its field.
        m.currentField = m.clickedField;
        m.clickedField = nullptr;
        input::keyInput.lastKeyChar = key::kCommandChar;
        input::keyInput.lastKeyCode = key::kEnter;
        navigating = false;
    }
    while (navigating) {
        m.currentField = Neighbour(m.currentField);
        MaskField& field = *m.currentField;
        const bool button = FieldTypeOf(field.type) == FieldType::Button;
        // The field the cursor is on shows in the highlight colour, as the
        // one being edited does; a check box keeps its colours, which say
        // whether it is ticked.
        const bool highlighted = button || (IsEditableType(field.type) && FieldTypeOf(field.type) != FieldType::Check);
        if (highlighted) {
            SetAttributes(FieldColumn(mask, field), FieldRow(mask, field), field.width,
                          HighlightAttribute(mask, field));
        }
        if (button) {
            SetCursorShape(CursorShape::Hidden);
        }
        {
            const input::PointerReader reader;
            ReadKeyAt(FieldColumn(mask, field), FieldRow(mask, field));
        }
        if (k.lastKeyChar == key::kCommandChar && k.lastKeyCode == key::kTab) {
            MoveMask();
        }
        if (highlighted) {
            // The mask may have moved: the field's cells are at its new place.
            SetAttributes(FieldColumn(mask, field), FieldRow(mask, field), field.width, FieldAttribute(field));
        }
        if (button) {
            SetCursorShape(CursorShape::Normal);
        }
        if (input::PointerKey()) {
            navigating = !PointerChooses(mask);
            continue;
        }
        navigating = k.lastKeyChar == key::kCommandChar && IsNavigationKey(k.lastKeyCode);
        if (menu && !navigating) {
            navigating = !MenuKeyEnds(mask);
        }
    }
    MaskField& field = *m.currentField;
    mask.currentField = &field;
    result.fieldNo = field.number;
    result.escaped = k.lastKeyChar == key::kCommandChar && k.lastKeyCode == key::kEscape;
    if (!result.escaped) {
        const int16_t code = k.lastKeyCode;
        result.activated = !(code == 0 || code == key::kEnter || code == key::kIns || code == key::kDel);
        if (!result.activated) {
            result.fieldBusy = IsEditableType(field.type);
            result.activated = !result.fieldBusy;
            m.fieldBusy = result.fieldBusy;
        }
    }
    return result;
}

}  // namespace masks
