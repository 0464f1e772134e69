// The screenshot that F12 takes in the window and in the web page: the screen
// as shown, a PNG in screenshots\ on drive C named by the PC's clock. Each
// backend writes the picture its own way; then the screen says where it went.
#pragma once

#include <string>

#include "platform/video/video.h"

namespace platform::backend {

struct Screenshot {
    std::string hostPath;  // the next free name; its folder is made
    video::Picture picture;
};

// A notice shown on the screen stays out of the picture: it is cleared first.
Screenshot TakeScreenshot();
// "Screenshot saved as C:\SCREENSHOTS\SCREEN-...PNG" until the next key, or
// that it could not be saved.
void AnnounceScreenshot(const Screenshot& shot, bool saved);

}  // namespace platform::backend
