// What the window and the web page share in pacing the polls and showing
// the screen: the uncapped poll interval, the title with the speed, and
// whether a rendered picture differs from the one shown.
#pragma once

#include <string>

#include "platform/video/video.h"

namespace platform::backend {

// The key polls between two calls of the backend in an uncapped run, so
// that it comes about once a millisecond: doubled when the last call was
// less than 0.5 ms ago, halved when it was more than 2 ms ago.
int UncappedPollInterval(int interval, double msSinceLastCall);

// The title of the window or page; speed 0 is no cap ("max").
std::string WindowTitle(long speed);

// Same size, colour numbers and palette: nothing to present anew.
bool SamePicture(const video::Picture& a, const video::Picture& b);

}  // namespace platform::backend
