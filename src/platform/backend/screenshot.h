// The screenshot that F12 takes in the window and in the web page, and the
// names of the GIF clips that Shift+F12 records: the screen as shown, into
// screenshots\ on drive C, named by the PC's clock. That folder is an entry of drive C like
// any other: a link there that leads out of the drive is refused. Each
// backend writes the picture its own way; then the screen says where it went.
#pragma once

#include <string>
#include <string_view>

#include "platform/video/video.h"

namespace platform::backend {

// The next free name screen-YYYYMMDD-HHMMSS-N.EXT in drive C's screenshots
// folder, which is made when missing; or, when it cannot be used, why not
// (for the notice line).
struct CaptureFile {
    std::string hostPath;
    std::string refusal;
};
CaptureFile NextCaptureFile(std::string_view extension);

struct Screenshot {
    CaptureFile file;
    video::Picture picture;
};

// A notice shown on the screen stays out of the picture: it is cleared first.
Screenshot TakeScreenshot();
// "Screenshot saved as C:\SCREENSHOTS\SCREEN-...PNG" until the next key, or
// that it could not be saved and why.
void AnnounceScreenshot(const Screenshot& shot, bool saved);

}  // namespace platform::backend
