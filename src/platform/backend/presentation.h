// What the window and the web page share in pacing the polls and showing
// the screen: the schedule of the polls, presents and blinks, the title
// with the speed, and the picture that is shown.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/video/video.h"

namespace platform::backend {

// Speeds besides a number of key polls per second: no cap, and no cap with
// the simulation views kept to real time (--speed real).
inline constexpr long kMaxSpeed = 0;
inline constexpr long kRealTimeSpeed = -1;

// The set speed F11 comes back to: the speed of the start, or 1000 polls a
// second when the start had no cap.
long CycleSetSpeed(long startSpeed);
// F11: the set speed, then real time, then no cap, then the set speed.
long NextSpeed(long speed, long setSpeed);

// The key polls between two calls of the backend in an uncapped run, so
// that it comes about once a millisecond: doubled when the last call was
// less than 0.5 ms ago, halved when it was more than 2 ms ago.
int UncappedPollInterval(int interval, double msSinceLastCall);

// The schedule, in milliseconds of the host's steady clock: a capped run
// gives every poll its slot, an uncapped one calls the backend about once
// a millisecond; the screen is presented 60 times a second and the cursor
// and blinking characters change phase on their own periods.
class Pacer {
public:
    static constexpr double kPresentPeriodMs = 1000.0 / 60;

    // speed: key polls per second, kMaxSpeed or kRealTimeSpeed.
    Pacer(long speed, double now);

    long speed() const { return speed_; }
    // Key polls until the next call of the backend.
    int interval() const { return interval_; }
    // A new speed; its schedule starts now, and the clock's real-time pace
    // is on for kRealTimeSpeed only.
    void SetSpeed(long speed, double now);

    // When the poll being made is due: its slot in a capped run (later
    // than now when the run is ahead), now otherwise. A run that fell more
    // than 20 ms behind starts its schedule anew instead of bursting.
    double NextSlot(double now);
    // The interval until the next call, reckoned at now; then Polled(now)
    // once the poll goes on (a page may yield to the browser in between).
    int NextInterval(double now);
    void Polled(double now) { lastPoll_ = now; }

    bool PresentDue(double now) const { return now - lastPresent_ >= kPresentPeriodMs; }
    double NextPresent() const { return lastPresent_ + kPresentPeriodMs; }
    // A present at now: the blink phase to render it with.
    video::BlinkPhase Presenting(double now);
    double NextBlinkChange(double now) const;

private:
    long speed_;
    double start_;
    double nextSlot_;
    int interval_ = 1;
    double lastPoll_;
    double lastPresent_ = -1e9;
};

// The screen rendered for a present, and the picture last shown, so that
// an unchanged screen is not sent to the host again.
class PresentedScreen {
public:
    // Renders the screen; false when it is the picture already shown.
    bool Render(video::BlinkPhase phase);
    const video::Picture& picture() const { return picture_; }
    // The rendered picture is now what the host shows.
    void Shown();
    // The host lost what it showed (an exposed window): show the next anew.
    void Invalidate() { shownValid_ = false; }

private:
    video::Picture picture_;
    video::Picture shown_;
    bool shownValid_ = false;
};

// Where the picture shows in a host area of the given size: as large as
// fits with the picture's aspect, centred, with black bars beside or
// above and below it.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};
Viewport FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);
// The picture's pixel under a point of the host area; nullopt on a bar.
std::optional<std::pair<int, int>> PixelAt(const Viewport& viewport, int pictureWidth, int pictureHeight, double x,
                                           double y);
// The largest whole scale up to the one asked for at which a window of
// width x height pixels fits the desktop (at least 1).
int ScaleThatFits(int scale, int width, int height, int desktopWidth, int desktopHeight);

// The title of the window or page: the speed, "real" or "max", and whether
// a clip of the screen or the session is being recorded.
std::string WindowTitle(long speed, bool recordingClip = false, bool recordingSession = false);

}  // namespace platform::backend
