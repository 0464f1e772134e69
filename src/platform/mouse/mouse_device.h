// The mouse hardware as the driver sees it: motion in mickeys and button
// presses, fed by the backends. The driver functions read and clear it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::mouse {

inline constexpr int kButtons = 3;  // left, right, middle

struct MouseDevice {
    int motionX = 0;  // mickeys since the driver last read them
    int motionY = 0;
    std::array<int, kButtons> presses{};  // presses since the driver last read them
    std::array<bool, kButtons> down{};    // buttons held now
    // The motion counters when each button was last pressed, so that the
    // driver knows where the pointer was at the press.
    std::array<int, kButtons> pressMotionX{}, pressMotionY{};
};

MouseDevice& Device();

void FeedMotion(int dx, int dy);

// Host pointer motion in screen pixels, possibly fractional (a scaled
// window), becomes whole mickeys, one per screen pixel; the fractions carry
// over to the next motion.
class MotionAccumulator {
public:
    void Feed(double dx, double dy);

private:
    double restX_ = 0;
    double restY_ = 0;
};
void FeedButton(int button, bool pressed);  // a press counts when it goes down

void ResetDevice();

}  // namespace platform::mouse
