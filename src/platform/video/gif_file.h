// An animated GIF (GIF89a) of the monitor built in memory by our own
// encoder, the same in the window, headless and in the page: a first frame
// of the whole screen, then only the rectangle that changed, each frame with
// its own delay. Sixteen colours fit a GIF without loss; a frame whose
// palette differs from the first one carries its own colour table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/video/video.h"

namespace platform::video {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

class GifWriter {
public:
    // A GIF of the picture's size that loops for ever, with the picture's
    // palette as its global colour table.
    [[nodiscard]] bool Begin(const Picture& first);
    // The part of the picture in area (inside the picture), left in place
    // over what the frames before it showed, for delay hundredths of a
    // second.
    [[nodiscard]] bool AddFrame(const Picture& picture, Rect area, int delayHundredths);
    // The whole GIF; empty when an earlier step failed.
    std::vector<uint8_t> Finish();
    size_t size() const { return bytes_.size(); }

private:
    std::array<Rgb, 16> palette_{};
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> bytes_;
    bool open_ = false;
    bool failed_ = false;
};

// The smallest rectangle outside which b shows the same colours as a (both
// of one size); empty when they look alike.
Rect ChangedArea(const Picture& a, const Picture& b);

}  // namespace platform::video
