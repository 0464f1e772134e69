// File error messages.
#include "masks/file_error_box.h"

#include "masks/screen_stack.h"
#include "platform/dos/find.h"
#include "platform/dos/io_result.h"
#include "platform/dos/path.h"

namespace masks {
namespace {

namespace dos = platform::dos;

// Room in the box, less a few cells so that the cursor waits after the text.
constexpr size_t kTextRoom = 62;

// Expands the path, keeps its folder and searches that for any entry. Every result except the
// path-not-found code counts as an existing folder, so one without a match, or one that fails with
// another error, passes too.
bool FolderExists(std::string_view path) {
    const std::string dir = dos::FSplit(dos::FExpand(path)).dir;
    dos::SearchRec rec;
    return dos::FindFirst(dir + "*.*", dos::kAnyFile, rec) != dos::kPathNotFound;
}

}  // namespace

std::string FileErrorReason(std::string_view path, int ioCode) {
    switch (ioCode) {
    case dos::kFileNotFound:
        return "File not found";
    case dos::kPathNotFound:
        return FolderExists(path) ? "Invalid file name" : "Path not found";
    case dos::kTooManyOpenFiles:
        return "Too many open files";
    case dos::kAccessDenied:
        return "Access denied";
    case dos::kInvalidDrive:
        return "Invalid drive";
    case dos::kDiskReadError:
        return "File too short";
    case dos::kDiskWriteError:
        return "Disk full";
    case dos::kDriveNotReady:
        return "Drive not ready";
    case dos::kDeviceWriteFault:
        return "Device write fault";
    default:
        return "DOS error " + std::to_string(ioCode);
    }
}

std::string FileErrorText(FileAction action, std::string_view path, int ioCode) {
    const std::string verb = action == FileAction::Load ? "Cannot load " : "Cannot save ";
    const std::string reason = ": " + FileErrorReason(path, ioCode);
    std::string name(path);
    // The name gets what the fixed parts leave over. "Cannot load " takes 12 characters and ":
    // File not found" 16, so 34 remain. No reason above is long enough to make this unsigned
    // difference wrap.
    const size_t room = kTextRoom - verb.size() - reason.size();
    if (name.size() > room) {
        // The tail is kept because the file name stands there. With room for 34, a 40-character
        // path becomes "..." and its last 31 characters, which fills the 62 exactly.
        name = "..." + name.substr(name.size() - (room - 3));
    }
    return verb + name + reason;
}

void ShowFileError(FileAction action, std::string_view path, int ioCode) {
    ShowErrorBox(FileErrorText(action, path, ioCode));
}

}  // namespace masks
