// The steps of a mask run.
#include "masks/mask_run.h"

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
    case key::kUp: next = field->up; break;
    case key::kDown: next = field->down; break;
    case key::kRight: next = field->right; break;
    case key::kLeft: next = field->left; break;
    case key::kEnter: next = field->enterNext; break;
    default: break;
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

}  // namespace

void StartMaskRun() {
    MaskModule& m = maskModule;
    m.fieldBusy = false;
    m.displayPass = true;
    m.displayCounter = 0;
    m.startField = m.currentField;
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
            if (mask.originColumn > 0) ShiftMask(mask, frame, -1, 0);
        } else if (code == key::kRight) {
            if (mask.originColumn + mask.width < platform::video::kTextColumns) ShiftMask(mask, frame, 1, 0);
        } else if (code == key::kUp) {
            if (mask.originRow > 0) ShiftMask(mask, frame, 0, -1);
        } else if (code == key::kDown) {
            if (mask.originRow + mask.height < platform::video::kTextRows) ShiftMask(mask, frame, 0, 1);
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
                 !(IsEditableType(m.currentField->type) || m.currentField->type == 0));
        if (m.displayCounter <= mask.fieldCount) {
            result.fieldBusy = m.currentField->type > 0;
            result.activated = m.currentField->type == 0;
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
    do {
        m.currentField = Neighbour(m.currentField);
        MaskField& field = *m.currentField;
        const bool button = field.type == fieldtype::kButton;
        if (button) {
            SetAttributes(FieldColumn(mask, field), FieldRow(mask, field), field.width, 0x70);
            SetCursorShape(CursorShape::Hidden);
        }
        ReadKeyAt(FieldColumn(mask, field), FieldRow(mask, field));
        if (k.lastKeyChar == key::kCommandChar && k.lastKeyCode == key::kTab) {
            MoveMask();
        }
        if (button) {
            // The mask may have moved: the field's cells are at its new place.
            SetAttributes(FieldColumn(mask, field), FieldRow(mask, field), field.width, FieldAttribute(field));
            SetCursorShape(CursorShape::Normal);
        }
    } while (k.lastKeyChar == key::kCommandChar && IsNavigationKey(k.lastKeyCode));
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
