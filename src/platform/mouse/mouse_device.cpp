// Mouse hardware state.
#include "platform/mouse/mouse_device.h"

#include <cmath>

namespace platform::mouse {

MouseDevice& Device() {
    static MouseDevice device;
    return device;
}

void FeedMotion(int dx, int dy) {
    Device().motionX += dx;
    Device().motionY += dy;
}

void MotionAccumulator::Feed(double dx, double dy) {
    restX_ += dx;
    restY_ += dy;
    const double wholeX = std::trunc(restX_);
    const double wholeY = std::trunc(restY_);
    restX_ -= wholeX;
    restY_ -= wholeY;
    FeedMotion(int(wholeX), int(wholeY));
}

void FeedButton(int button, bool pressed) {
    if (button < 0 || button >= kButtons) {
        return;
    }
    MouseDevice& device = Device();
    if (pressed && !device.down[size_t(button)]) {
        ++device.presses[size_t(button)];
        device.pressMotionX[size_t(button)] = device.motionX;
        device.pressMotionY[size_t(button)] = device.motionY;
    }
    device.down[size_t(button)] = pressed;
}

void ResetDevice() { Device() = MouseDevice{}; }

}  // namespace platform::mouse
