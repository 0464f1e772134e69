// Selection, binding and the modal run of masks.
#include "masks/mask_binding.h"

#include <string>

#include "masks/mask_display.h"
#include "masks/mask_loader.h"
#include "masks/mask_run.h"
#include "masks/screen_stack.h"
#include "platform/language/language.h"

namespace masks {
namespace {

// Leaves the bound field as the current field. The binding refers to the variable itself and
// replaces an earlier one.
void Bind(int16_t number, FieldVariable variable) {
    // After a missing field no binding changes.
    if (SetCurrentField(number)) {
        maskModule.currentField->variable = variable;
    }
}

}  // namespace

// With no current mask there is no way into the ring, so the name is reported as missing and both
// current pointers end up null.
void SelectMask(std::string_view name) {
    MaskModule& m = maskModule;
    Mask* mask = m.currentMask;
    bool found = false;
    if (mask != nullptr) {
        // The current mask is looked at last: with masks A, B, C and B current, the order is C, A,
        // B.
        for (int steps = 0; steps < m.catalog.maskCount && !found; ++steps) {
            mask = mask->next;
            found = mask->name == name;
        }
    }
    if (!found) {
        ShowErrorBox(platform::language::Text(platform::language::TextId::MaskMissing, {name}));
        mask = m.currentMask;  // once around the ring: the mask from before
    }
    m.currentMask = mask;
    m.currentField = mask != nullptr ? mask->currentField : nullptr;
}

void ShowMask(std::string_view name) {
    SelectMask(name);
    if (Mask* mask = maskModule.currentMask) {
        DrawMask(*mask);
    }
}

bool SetCurrentField(int16_t number) {
    MaskModule& m = maskModule;
    if (m.currentMask != nullptr && m.currentField != nullptr) {
        MaskField* field = m.currentField;
        // The search begins at the current field, so if two fields share a number, the first one
        // from there on is found.
        for (int i = 0; i <= m.currentMask->fieldCount; ++i) {
            if (field->number == number) {
                m.currentField = field;
                return true;
            }
            field = field->next;
        }
    }
    const std::string maskName = m.currentMask != nullptr ? m.currentMask->name.str() : std::string();
    ShowErrorBox(
        platform::language::Text(platform::language::TextId::FieldMissing, {maskName, std::to_string(number)}));
    return false;
}

void StartAtFirstFields() {
    for (const auto& mask : maskModule.catalog.masks) {
        mask->currentField = mask->fields.empty() ? nullptr : mask->fields.front().get();
    }
    // The module holds its own copy of the current mask's field pointer, which must follow the
    // change.
    if (maskModule.currentMask != nullptr) {
        maskModule.currentField = maskModule.currentMask->currentField;
    }
}

void BindString(int16_t number, ShortStringRef variable) { Bind(number, variable); }
void BindInteger(int16_t number, int16_t& variable) { Bind(number, &variable); }
void BindReal(int16_t number, double& variable) { Bind(number, &variable); }
void BindBoolean(int16_t number, bool& variable) { Bind(number, &variable); }
void BindDate(int16_t number, MaskDate& variable) { Bind(number, &variable); }
void BindCodedText(int16_t number, CodedText& variable) { Bind(number, &variable); }

void RunMask(std::string_view name) {
    // Must come before ShowMask, which draws over the screen that PopScreen brings back.
    PushScreen();
    ShowMask(name);
    StartMaskRun();
    for (;;) {
        const MaskStepResult step = MaskStep();
        MaskFieldNo = step.fieldNo;
        const MaskField* field = maskModule.currentField;
        // Activation alone does not end the run: an integer field of type 4 reports it too, but
        // FieldTypeOf(4) gives kinds[1], Integer, so the loop goes on. Escape takes precedence
        // over a button.
        MaskButtonChosen =
            !step.escaped && step.activated && field != nullptr && FieldTypeOf(field->type) == FieldType::Button;
        if (step.escaped || MaskButtonChosen) {
            break;
        }
    }
    PopScreen();
}

}  // namespace masks
