// Names, pictures and messages of the F12 screenshots.
#include "platform/backend/screenshot.h"

#include <cstdio>
#include <filesystem>

#include "platform/clock/clock.h"
#include "platform/dos/drive.h"
#include "platform/video/notice.h"

namespace platform::backend {

// Only picks a path and renders; the file itself is written by the caller, which then reports the
// outcome through AnnounceScreenshot.
Screenshot TakeScreenshot() {
    video::ClearNoticeIfAny();
    Screenshot shot;
    const std::filesystem::path folder = std::filesystem::path(dos::DriveHostFolder('C')) / "screenshots";
    // Taking an error_code keeps file system failures from throwing; a path is returned even if
    // the folder could not be made.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const clock::DateTime t = clock::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    // The number separates shots within one second: at 14:07:09 the first ends in -140709-1.png,
    // the next in -140709-2.png.
    for (int n = 1; n < 1000; ++n) {
        const std::filesystem::path path = folder / (std::string("screen-") + stamp + "-" + std::to_string(n) + ".png");
        shot.hostPath = path.string();
        // On an error exists gives false, so the search stops at that name.
        if (!std::filesystem::exists(path, error)) break;
    }
    // A fixed phase, so the picture does not depend on the moment of the blink.
    video::Render(shot.picture, video::BlinkPhase{false, true});
    return shot;
}

void AnnounceScreenshot(const Screenshot& shot, bool saved) {
    if (saved) {
        video::ShowNotice("Screenshot saved as " + dos::DosNameOfHostFile(shot.hostPath));
    } else {
        std::fprintf(stderr, "pendulum: cannot write screenshot %s\n", shot.hostPath.c_str());
        video::ShowNotice("The screenshot could not be saved");
    }
}

}  // namespace platform::backend
