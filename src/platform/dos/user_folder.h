// The per-user folder that is drive C: when the program is started from the
// desktop menu, so that its files do not go loose into the home folder.
#pragma once

#include <optional>
#include <string>

namespace platform::dos {

// $XDG_DOCUMENTS_DIR/Pendulum when that variable names a folder path, else
// HOME/Pendulum; nullopt without either.
std::optional<std::string> UserFolderPath(const char* documentsDir, const char* home);

// That folder for the environment of the process, created with its parents
// when missing. An error message names the folder and the reason.
struct UserFolder {
    std::string path;
    std::string error;  // empty when the folder is there
};
UserFolder MakeUserFolder();

}  // namespace platform::dos
