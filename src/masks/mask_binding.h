// The application's interface to the masks: choosing a mask by name, binding
// program variables to its fields by number, showing and running it.
#pragma once

#include <cstdint>
#include <string_view>

#include "masks/mask_catalog.h"

namespace masks {

// Makes the mask with this name current (and its currentField the current
// field). An unknown name is reported in a message box; the previous mask
// stays current.
void SelectMask(std::string_view name);
// SelectMask, then draws the mask's image over the screen; the fields' values
// come with the display pass of the next run.
void ShowMask(std::string_view name);
// Makes the field with this number of the current mask the current field;
// a missing number is reported in a message box. Returns whether it exists.
bool SetCurrentField(int16_t number);
// Every mask's next run starts at its first field again, as after loading.
void StartAtFirstFields();

// SetCurrentField, then the variable is shown and edited in that field. The
// variable must match the field's type; it must live as long as the binding.
void BindString(int16_t number, ShortStringRef variable);
template <size_t N>
void BindString(int16_t number, ShortString<N>& variable) {
    BindString(number, variable.ref());
}
void BindInteger(int16_t number, int16_t& variable);
void BindReal(int16_t number, double& variable);
void BindBoolean(int16_t number, bool& variable);
void BindDate(int16_t number, MaskDate& variable);
void BindCodedText(int16_t number, CodedText& variable);

// Modal run: saves the screen, shows and runs the mask until Escape or a
// button is chosen, restores the screen; sets MaskButtonChosen and MaskFieldNo.
void RunMask(std::string_view name);

}  // namespace masks
