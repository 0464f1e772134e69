// Names, pictures and messages of the F12 screenshots and Shift+F12 clips.
#include "platform/backend/screenshot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/clock/clock.h"
#include "platform/dos/drive.h"
#include "platform/video/notice.h"

namespace platform::backend {
namespace {

constexpr char kFolder[] = "C:\\SCREENSHOTS";

}  // namespace

CaptureFile NextCaptureFile(std::string_view extension) {
    CaptureFile file;
    const dos::Drive* drive = dos::FindDrive('C');
    const dos::Translation root = drive ? drive->Translate("\\") : dos::Translation{};
    if (drive == nullptr || root.error != 0) {
        file.refusal = "drive C is not available";
        return file;
    }
    // The folder is an entry of the drive: as everywhere in the drive, a link
    // is followed only while it stays inside.
    const std::string hostFolder = root.hostPath + "/screenshots";
    struct stat entry {};
    if (::lstat(hostFolder.c_str(), &entry) != 0) {
        if (::mkdir(hostFolder.c_str(), 0777) != 0 && errno != EEXIST) {
            file.refusal = std::string("cannot make ") + kFolder;
            return file;
        }
    } else if (S_ISLNK(entry.st_mode) && !drive->Holds(hostFolder)) {
        file.refusal = std::string(kFolder) + " is a link that leads out of drive C";
        return file;
    } else if (struct stat target {}; ::stat(hostFolder.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
        file.refusal = std::string(kFolder) + " is not a folder";
        return file;
    }
    const clock::DateTime t = clock::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    for (int n = 1; n < 1000; ++n) {
        const std::filesystem::path path = std::filesystem::path(hostFolder) / (std::string("screen-") + stamp + "-" +
                                                                                std::to_string(n) + "." +
                                                                                std::string(extension));
        file.hostPath = path.string();
        // A name taken by anything, a link too, is not used.
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return file;
    }
    file.refusal = std::string(kFolder) + " has no free name left";
    return file;
}

Screenshot TakeScreenshot() {
    video::ClearNoticeIfAny();
    Screenshot shot;
    shot.file = NextCaptureFile("png");
    video::Render(shot.picture, video::BlinkPhase{false, true});
    return shot;
}

void AnnounceScreenshot(const Screenshot& shot, bool saved) {
    if (saved && shot.file.refusal.empty()) {
        video::ShowNotice("Screenshot saved as " + dos::DosNameOfHostFile(shot.file.hostPath));
        return;
    }
    const std::string reason = shot.file.refusal.empty() ? "it could not be written" : shot.file.refusal;
    std::fprintf(stderr, "pendulum: cannot save the screenshot: %s\n", reason.c_str());
    video::ShowNotice("Screenshot not saved: " + reason);
}

}  // namespace platform::backend
