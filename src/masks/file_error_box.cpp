// File error messages.
#include "masks/file_error_box.h"

#include "masks/screen_stack.h"
#include "platform/dos/find.h"
#include "platform/dos/io_result.h"
#include "platform/dos/path.h"
#include "platform/language/language.h"

namespace masks {
namespace {

namespace dos = platform::dos;
using platform::language::Text;
using platform::language::TextId;

// Room in the box, less a few cells so that the cursor waits after the text.
constexpr size_t kTextRoom = 62;

// Searches the folder part of the expanded path and takes every result but path-not-found as proof
// of the folder, so a folder without a matching entry still counts as existing.
bool FolderExists(std::string_view path) {
    const std::string dir = dos::FSplit(dos::FExpand(path)).dir;
    dos::SearchRec rec;
    return dos::FindFirst(dir + "*.*", dos::kAnyFile, rec) != dos::kPathNotFound;
}

}  // namespace

// Only kPathNotFound makes use of the path: the folder is searched at the time of this call to
// tell a bad name from a missing path.
std::string FileErrorReason(std::string_view path, int ioCode) {
    switch (ioCode) {
    case dos::kFileNotFound:
        return std::string(Text(TextId::FileNotFound));
    case dos::kPathNotFound:
        return FolderExists(path) ? std::string(Text(TextId::InvalidFileName))
                                  : std::string(Text(TextId::PathNotFound));
    case dos::kTooManyOpenFiles:
        return std::string(Text(TextId::TooManyOpenFiles));
    case dos::kAccessDenied:
        return std::string(Text(TextId::AccessDenied));
    case dos::kInvalidDrive:
        return std::string(Text(TextId::InvalidDrive));
    case dos::kDiskReadError:
        return std::string(Text(TextId::FileTooShort));
    case dos::kDiskWriteError:
        return std::string(Text(TextId::DiskFull));
    case dos::kDriveNotReady:
        return std::string(Text(TextId::DriveNotReady));
    case dos::kDeviceWriteFault:
        return std::string(Text(TextId::DeviceWriteFault));
    // A code without words of its own is shown as its number.
    default:
        return Text(TextId::DosError, {std::to_string(ioCode)});
    }
}

std::string FileErrorText(FileAction action, std::string_view path, int ioCode) {
    const TextId verb = action == FileAction::Load ? TextId::CannotLoad : TextId::CannotSave;
    const std::string reason = ": " + FileErrorReason(path, ioCode);
    std::string name(path);
    // Formatting the message with an empty name measures its fixed words; what is left is for the
    // name.
    const size_t room = kTextRoom - Text(verb, {""}).size() - reason.size();
    if (name.size() > room) {
        // The end of the path is kept, as it holds the file name. With a room of 20, a path of 30
        // characters becomes three dots and its last 17.
        name = "..." + name.substr(name.size() - (room - 3));
    }
    return Text(verb, {name}) + reason;
}

void ShowFileError(FileAction action, std::string_view path, int ioCode) {
    ShowErrorBox(FileErrorText(action, path, ioCode));
}

}  // namespace masks
