// What the window and the web page share in pacing and showing.
#include "platform/backend/presentation.h"

#include <algorithm>

namespace platform::backend {
namespace {

constexpr int kMaxPollInterval = 1 << 20;

}  // namespace

int UncappedPollInterval(int interval, double msSinceLastCall) {
    if (msSinceLastCall < 0.5 && interval < kMaxPollInterval) {
        return interval * 2;
    }
    if (msSinceLastCall > 2 && interval > 1) {
        return interval / 2;
    }
    return interval;
}

std::string WindowTitle(long speed) {
    const std::string shown = speed == 0 ? "max" : std::to_string(speed);
    return "Double Pendulum - speed " + shown + " (F11 toggles)";
}

bool SamePicture(const video::Picture& a, const video::Picture& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels &&
           std::equal(a.palette.begin(), a.palette.end(), b.palette.begin(),
                      [](const video::Rgb& x, const video::Rgb& y) { return x.r == y.r && x.g == y.g && x.b == y.b; });
}

}  // namespace platform::backend
