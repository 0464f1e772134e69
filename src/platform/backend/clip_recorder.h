// The animated GIF clip of the screen that Shift+F12 starts and stops in the
// window (and `record start` / `record stop` headless): frames taken at the
// presents, at most 25 a second, each shown for the time until the next, so
// that the clip plays at the speed the user saw; after the first frame only
// the rectangle that changed is stored. A clip ends by itself at two minutes
// or 50 MB, whichever comes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/video/gif_file.h"
#include "platform/video/video.h"

namespace platform::backend {

class ClipRecorder {
public:
    static constexpr double kFramePeriodMs = 1000.0 / 25;
    static constexpr double kLongestMs = 2 * 60 * 1000;
    static constexpr size_t kLargestBytes = 50u << 20;

    bool recording() const { return recording_; }
    const std::string& hostPath() const { return hostPath_; }

    // Starts a clip into the file with the screen as its first frame, at
    // now (milliseconds of the backend's clock).
    [[nodiscard]] bool Start(std::string hostPath, const video::Picture& screen, double now);
    // Whether a present at now would take a frame (or find the limit), so
    // that a backend renders the screen only then.
    bool FrameDue(double now) const { return recording_ && now - pendingAt_ >= kFramePeriodMs; }
    // A present at now: the screen becomes the next frame when a frame
    // period has passed since the last one and it shows something else.
    // Returns true when the clip reached its limit and must be stopped.
    bool Present(const video::Picture& screen, double now);

    struct Result {
        bool saved = false;
        std::string hostPath;
        double milliseconds = 0;
        int frames = 0;
    };
    // Ends the clip at now: its last frame is shown until then; the GIF is
    // written as a new file.
    Result Stop(double now);

private:
    // The hundredths of a second from the start to a time, rounded: the
    // delays are their differences, so they sum to the clip's length.
    long Hundredths(double now) const { return long((now - start_) / 10 + 0.5); }
    bool WritePending(double now);

    bool recording_ = false;
    std::string hostPath_;
    video::GifWriter gif_;
    double start_ = 0;
    // The frame taken last, not yet written: its delay is known only when
    // the next one comes.
    video::Picture pending_;
    video::Rect pendingArea_;
    double pendingAt_ = 0;
    int frames_ = 0;
};

// Shift+F12: starts a clip of the screen (rendered with the phase of the
// blink) into screenshots\, or stops the one being recorded and names its
// file on the notice line; a clip that cannot start says why there.
void ToggleClip(ClipRecorder& clip, video::BlinkPhase phase, double now);
// Stops the clip and says where it went; reached: it stopped at its limit.
void EndClip(ClipRecorder& clip, double now, bool reached);

}  // namespace platform::backend
