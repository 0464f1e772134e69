// The per-user folder of drive C:.
#include "platform/dos/user_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform::dos {

// Picks an absolute base folder, documents before home, and makes the program's folder below it; a
// null, empty or relative value is passed over, so the result does not depend on the working
// directory.
std::optional<std::string> UserFolderPath(const char* documentsDir, const char* home) {
    if (documentsDir != nullptr && documentsDir[0] == '/') {
        return std::string(documentsDir) + "/Pendulum";
    }
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/Pendulum";
    }
    return std::nullopt;
}

UserFolder MakeUserFolder() {
    const std::optional<std::string> path = UserFolderPath(std::getenv("XDG_DOCUMENTS_DIR"), std::getenv("HOME"));
    if (!path) {
        return {"", "--user-drive: neither XDG_DOCUMENTS_DIR nor HOME names a folder"};
    }
    std::error_code error;
    std::filesystem::create_directories(*path, error);
    // From here a path returned with an error means the folder was chosen but could not be made;
    // an empty path means none was chosen.
    if (error || !std::filesystem::is_directory(*path)) {
        return {*path, "--user-drive: cannot make the folder '" + *path +
                           "': " + (error ? error.message() : std::string("it is not a folder"))};
    }
    return {*path, ""};
}

}  // namespace platform::dos
