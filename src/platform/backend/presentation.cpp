// What the window and the web page share in pacing and showing.
#include "platform/backend/presentation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/clock/clock.h"
#include "platform/console/codepage.h"
#include "platform/language/language.h"

namespace platform::backend {
namespace {

// Decides when polls and presents fall due, whether a rendered picture needs sending, and where it
// lies in the host's area. Pacer holds the schedule and takes the time from its caller, in
// milliseconds; PresentedScreen holds two pictures, the one just rendered and the one last shown.
// The remaining functions keep no state. A Viewport from FitPicture is what PixelAt needs to lead
// a pointer position back to a picture pixel.
constexpr int kMaxPollInterval = 1 << 20;
constexpr double kCursorBlinkMs = 267;     // half a period of the cursor blink
constexpr double kAttributeBlinkMs = 533;  // half a period of blinking characters

// The palette counts too: a colour change with the same pixel values must still reach the host.
bool SamePicture(const video::Picture& a, const video::Picture& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels &&
           std::equal(a.palette.begin(), a.palette.end(), b.palette.begin(),
                      [](const video::Rgb& x, const video::Rgb& y) { return x.r == y.r && x.g == y.g && x.b == y.b; });
}

}  // namespace

// The result is above 0 even for an uncapped start; otherwise NextSpeed would go from kMaxSpeed to
// an uncapped speed again and the cycle would have no capped step.
long CycleSetSpeed(long startSpeed) { return startSpeed > 0 ? startSpeed : 1000; }

long NextSpeed(long speed, long setSpeed) {
    if (speed == kRealTimeSpeed) {
        return kMaxSpeed;
    }
    if (speed == kMaxSpeed) {
        return setSpeed;
    }
    return kRealTimeSpeed;
}

// The gap between the limits keeps the interval steady: doubling at 0.4 ms leads to about 0.8 ms
// and halving at 2.4 ms to about 1.2 ms, both inside the band where nothing changes.
int UncappedPollInterval(int interval, double msSinceLastCall) {
    if (msSinceLastCall < 0.5 && interval < kMaxPollInterval) {
        return interval * 2;
    }
    if (msSinceLastCall > 2 && interval > 1) {
        return interval / 2;
    }
    return interval;
}

// start_ stays fixed for the pacer's life, so a change of speed does not disturb the blinking.
Pacer::Pacer(long speed, double now) : speed_(speed), start_(now), nextSlot_(now), lastPoll_(now) {}

void Pacer::SetSpeed(long speed, double now) {
    speed_ = speed;
    nextSlot_ = now;
    // An interval grown in an uncapped run must not carry over, or a great many polls would pass
    // before the new speed took hold.
    interval_ = 1;
    clock::SetRealTimePace(speed == kRealTimeSpeed);
    clock::PaceChanged();
}

double Pacer::NextSlot(double now) {
    if (speed_ <= 0) {
        return now;
    }
    // Each call uses up one slot, so call it once per poll. Counting from the last slot rather
    // than from now keeps small delays from adding up. At speed 100 a slot of 1010 stands when now
    // is 1025, and later polls catch up; at 1035 it is 25 ms behind and becomes 1035.
    nextSlot_ += 1000.0 / double(speed_);
    if (nextSlot_ < now - 20) {
        nextSlot_ = now;
    }
    return nextSlot_;
}

int Pacer::NextInterval(double now) {
    // lastPoll_ must still be the previous call's time here; with Polled called first the gap
    // would be 0 and the interval would keep doubling.
    interval_ = speed_ > 0 ? 1 : UncappedPollInterval(interval_, now - lastPoll_);
    return interval_;
}

video::BlinkPhase Pacer::Presenting(double now) {
    lastPresent_ = now;
    const double since = now - start_;
    // 600 ms after the start, 600 / 267 gives 2, even, so the first flag is true; 600 / 533 gives
    // 1, so the second is false.
    return video::BlinkPhase{long(since / kCursorBlinkMs) % 2 == 0, long(since / kAttributeBlinkMs) % 2 == 0};
}

double Pacer::NextBlinkChange(double now) const {
    // Adding 1 after the floor gives the change after now, even when now falls on one: 600 ms
    // after the start leads to 3 * 267 = 801.
    return start_ + (std::floor((now - start_) / kCursorBlinkMs) + 1) * kCursorBlinkMs;
}

bool PresentedScreen::Render(video::BlinkPhase phase) {
    video::Render(picture_, phase);
    return !(shownValid_ && SamePicture(picture_, shown_));
}

void PresentedScreen::Shown() {
    // Swapping avoids a copy, but picture() then refers to the older picture until the next
    // Render, so send the picture before calling this.
    std::swap(shown_, picture_);
    shownValid_ = true;
}

Viewport FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    // The empty viewport avoids a division by zero, and PixelAt answers nullopt for it.
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        return {};
    }
    Viewport v;
    // Compare areaWidth / areaHeight with pictureWidth / pictureHeight in integers.
    if (int64_t(areaWidth) * pictureHeight > int64_t(areaHeight) * pictureWidth) {
        v.height = areaHeight;
        v.width = int(int64_t(areaHeight) * pictureWidth / pictureHeight);
    } else {
        // For a 640 x 350 picture in 1920 x 1080, the width fills the area and the height is 1920
        // * 350 / 640 = 1050, which leaves y at 15.
        v.width = areaWidth;
        v.height = int(int64_t(areaWidth) * pictureHeight / pictureWidth);
    }
    v.x = (areaWidth - v.width) / 2;
    v.y = (areaHeight - v.height) / 2;
    return v;
}

std::optional<std::pair<int, int>> PixelAt(const Viewport& viewport, int pictureWidth, int pictureHeight, double x,
                                           double y) {
    if (viewport.width <= 0 || viewport.height <= 0) {
        return std::nullopt;
    }
    // Floor, not a cast: a cast would turn -0.5 into 0 and count a point on the bar as the first
    // column. The range is checked before the conversion to int, so far-off points cannot overflow
    // it.
    const double px = std::floor((x - viewport.x) * pictureWidth / viewport.width);
    const double py = std::floor((y - viewport.y) * pictureHeight / viewport.height);
    if (px < 0 || py < 0 || px >= pictureWidth || py >= pictureHeight) {
        return std::nullopt;
    }
    return std::pair<int, int>{int(px), int(py)};
}

int ScaleThatFits(int scale, int width, int height, int desktopWidth, int desktopHeight) {
    // A 640 x 350 window at scale 3 on a 1366 x 768 desktop drops to 2, as 1920 is too wide but
    // 1280 x 700 fits.
    while (scale > 1 && (width * scale > desktopWidth || height * scale > desktopHeight)) {
        --scale;
    }
    return std::max(scale, 1);
}

std::string WindowTitle(long speed, bool recordingClip, bool recordingSession) {
    using language::Text;
    using language::TextId;
    // The two special speeds are tested first, or they would show as 0 and -1.
    const std::string shown = speed == kMaxSpeed        ? std::string(Text(TextId::SpeedMax))
                              : speed == kRealTimeSpeed ? std::string(Text(TextId::SpeedReal))
                                                        : std::to_string(speed);
    const std::string recording = std::string(recordingClip ? Text(TextId::WindowTitleRecording) : "") +
                                  std::string(recordingSession ? Text(TextId::WindowTitleSession) : "");
    // The window and the page take UTF-8.
    return console::Cp437ToUtf8(Text(TextId::WindowTitle, {shown, recording}));
}

}  // namespace platform::backend
