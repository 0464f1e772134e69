// Names, pictures and messages of the F12 screenshots and Shift+F12 clips.
#include "platform/backend/screenshot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/clock/clock.h"
#include "platform/console/codepage.h"
#include "platform/dos/drive.h"
#include "platform/language/language.h"
#include "platform/video/notice.h"

namespace platform::backend {
namespace {

using language::Text;
using language::TextId;

// Finds a free file name in the screenshots folder, renders the screen for it and reports the
// outcome. The refusal in CaptureFile links the steps: while it is empty the path can be used,
// otherwise it holds the reason to show. The image itself is written by the caller, between
// TakeScreenshot and AnnounceScreenshot. This constant is the folder's name for messages; the host
// path is built from the drive's root.
constexpr char kFolder[] = "C:\\SCREENSHOTS";

}  // namespace

CaptureFile NextCaptureFile(std::string_view extension) {
    CaptureFile file;
    const dos::Drive* drive = dos::FindDrive('C');
    const dos::Translation root = drive ? drive->Translate("\\") : dos::Translation{};
    if (drive == nullptr || root.error != 0) {
        file.refusal = Text(TextId::CaptureNoDriveC);
        return file;
    }
    // The folder is an entry of the drive: as everywhere in the drive, a link
    // is followed only while it stays inside.
    const std::string hostFolder = root.hostPath + "/screenshots";
    struct stat entry {};
    // lstat looks at the entry itself, so a link whose target is gone counts as present and goes
    // to the checks below instead of to mkdir.
    if (::lstat(hostFolder.c_str(), &entry) != 0) {
        if (::mkdir(hostFolder.c_str(), 0777) != 0 && errno != EEXIST) {
            file.refusal = Text(TextId::CaptureCannotMake, {kFolder});
            return file;
        }
    } else if (S_ISLNK(entry.st_mode) && !drive->Holds(hostFolder)) {
        file.refusal = Text(TextId::CaptureLinkOut, {kFolder});
        return file;
    } else if (struct stat target{}; ::stat(hostFolder.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
        // Reached by a plain file, and by a link inside the drive whose target is missing or is
        // not a folder.
        file.refusal = Text(TextId::CaptureNotFolder, {kFolder});
        return file;
    }
    // The clock is read once, so the tries below share one stamp and differ only in their number,
    // from 1 to 999.
    const clock::DateTime t = clock::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    for (int n = 1; n < 1000; ++n) {
        const std::filesystem::path path =
            std::filesystem::path(hostFolder) /
            (std::string("screen-") + stamp + "-" + std::to_string(n) + "." + std::string(extension));
        // Set on each try, so after a failure it holds the last name tried; check refusal before
        // using it.
        file.hostPath = path.string();
        // A name taken by anything, a link too, is not used.
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
            return file;
        }
    }
    file.refusal = Text(TextId::CaptureNoName, {kFolder});
    return file;
}

Screenshot TakeScreenshot() {
    video::ClearNoticeIfAny();
    Screenshot shot;
    shot.file = NextCaptureFile("png");
    // The phase is fixed, not taken from the pacer, so the picture does not depend on the moment
    // within a blink. It is rendered even when the file was refused.
    video::Render(shot.picture, video::BlinkPhase{false, true});
    return shot;
}

void AnnounceScreenshot(const Screenshot& shot, bool saved) {
    if (saved && shot.file.refusal.empty()) {
        video::ShowNotice(Text(TextId::ScreenshotSaved, {dos::DosNameOfHostFile(shot.file.hostPath)}));
        return;
    }
    // A refusal explains more than a failed write, so it takes precedence; the general text serves
    // when there was a name but the picture was not saved.
    const std::string reason =
        shot.file.refusal.empty() ? std::string(Text(TextId::ScreenshotNotWritten)) : shot.file.refusal;
    // Only stderr gets UTF-8; the notice takes the same text in the console's code page.
    std::fprintf(stderr, "pendulum: cannot save the screenshot: %s\n", console::Cp437ToUtf8(reason).c_str());
    video::ShowNotice(Text(TextId::ScreenshotNotSaved, {reason}));
}

}  // namespace platform::backend
