// The mouse driver's functions (interrupt 33h) over the mouse hardware.
// Without a driver (--no-mouse) the interrupt vector is empty and reset
// reports no mouse.
#pragma once

#include <cstdint>

namespace platform::mouse {

// The first byte of interrupt vector 33h is not zero: a driver is installed.
bool DriverInstalled();
void SetDriverInstalled(bool installed);

struct ResetResult {
    int16_t status = 0;  // -1 (0FFFFh) when driver and mouse are installed
    int buttons = 0;
};
// Function 00h.
ResetResult Reset();

struct PressInfo {
    uint16_t buttonsDown = 0;  // bit 0 left, bit 1 right, bit 2 middle
    int presses = 0;           // presses of the button since the last call
    int x = 0, y = 0;          // position of the last press
};
// Function 05h: button 0 left, 1 right, 2 middle.
PressInfo ButtonPresses(int button);

// Functions 07h and 08h; the call is skipped unless 0 <= min <= max.
void SetHorizontalRange(int min, int max);
void SetVerticalRange(int min, int max);

struct Motion {
    int16_t x = 0, y = 0;  // mickeys since the last call
};
// Function 0Bh.
Motion ReadMotion();

// The pointer position the driver keeps, inside its ranges.
int PositionX();
int PositionY();

void ResetDriver();

}  // namespace platform::mouse
