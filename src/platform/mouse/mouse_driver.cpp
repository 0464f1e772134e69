// The mouse driver: it reads and clears the hardware's counters and keeps a
// pointer position (eight mickeys per eight pixels) inside its ranges.
#include "platform/mouse/mouse_driver.h"

#include <algorithm>
#include <limits>

#include "platform/mouse/mouse_device.h"

namespace platform::mouse {
namespace {

struct DriverState {
    bool installed = true;
    int minX = 0, maxX = 639, minY = 0, maxY = 199;
    int x = 320, y = 100;
    int pressX[kButtons]{}, pressY[kButtons]{};
    int consumedX = 0, consumedY = 0;  // hardware motion already moved the pointer
};

DriverState& State() {
    static DriverState state;
    return state;
}

int16_t Saturate(int value) {
    return int16_t(
        std::clamp(value, int(std::numeric_limits<int16_t>::min()), int(std::numeric_limits<int16_t>::max())));
}

// Moves the pointer by the motion that arrived since the last look, and
// records where each new press happened.
void Track() {
    DriverState& state = State();
    MouseDevice& device = Device();
    state.x = std::clamp(state.x + device.motionX - state.consumedX, state.minX, state.maxX);
    state.y = std::clamp(state.y + device.motionY - state.consumedY, state.minY, state.maxY);
    state.consumedX = device.motionX;
    state.consumedY = device.motionY;
}

}  // namespace

bool DriverInstalled() { return State().installed; }
void SetDriverInstalled(bool installed) { State().installed = installed; }

ResetResult Reset() {
    if (!State().installed) {
        return {};
    }
    const bool installed = State().installed;
    State() = DriverState{};
    State().installed = installed;
    MouseDevice& device = Device();
    device.motionX = device.motionY = 0;
    device.presses = {};
    return {-1, 2};
}

PressInfo ButtonPresses(int button) {
    PressInfo info;
    if (!State().installed) {
        return info;
    }
    Track();
    MouseDevice& device = Device();
    for (int b = 0; b < kButtons; ++b) {
        if (device.down[size_t(b)]) {
            info.buttonsDown |= uint16_t(1u << b);
        }
    }
    if (button < 0 || button >= kButtons) {
        return info;
    }
    info.presses = device.presses[size_t(button)];
    if (info.presses > 0) {
        // Where the pointer was at the press: here, less the motion since.
        DriverState& state = State();
        const size_t b = size_t(button);
        state.pressX[button] = std::clamp(state.x - (device.motionX - device.pressMotionX[b]), state.minX, state.maxX);
        state.pressY[button] = std::clamp(state.y - (device.motionY - device.pressMotionY[b]), state.minY, state.maxY);
    }
    device.presses[size_t(button)] = 0;
    info.x = State().pressX[button];
    info.y = State().pressY[button];
    return info;
}

void SetHorizontalRange(int min, int max) {
    if (0 <= min && min <= max) {
        State().minX = min;
        State().maxX = max;
        State().x = std::clamp(State().x, min, max);
    }
}

void SetVerticalRange(int min, int max) {
    if (0 <= min && min <= max) {
        State().minY = min;
        State().maxY = max;
        State().y = std::clamp(State().y, min, max);
    }
}

Motion ReadMotion() {
    if (!State().installed) {
        return {};
    }
    Track();
    MouseDevice& device = Device();
    const Motion motion{Saturate(device.motionX), Saturate(device.motionY)};
    // The counters start again from 0; the press marks move with them.
    for (size_t b = 0; b < size_t(kButtons); ++b) {
        device.pressMotionX[b] -= device.motionX;
        device.pressMotionY[b] -= device.motionY;
    }
    device.motionX = device.motionY = 0;
    State().consumedX = State().consumedY = 0;
    return motion;
}

int PositionX() {
    Track();
    return State().x;
}

int PositionY() {
    Track();
    return State().y;
}

void ResetDriver() { State() = DriverState{}; }

}  // namespace platform::mouse
