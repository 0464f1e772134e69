// What the window and the web page share in showing the screen: the title
// with the speed, and whether a rendered picture differs from the one shown.
#pragma once

#include <string>

#include "platform/video/video.h"

namespace platform::backend {

// The title of the window or page; speed 0 is no cap ("max").
std::string WindowTitle(long speed);

// Same size, colour numbers and palette: nothing to present anew.
bool SamePicture(const video::Picture& a, const video::Picture& b);

}  // namespace platform::backend
