// Reset and start-up of the DOS layer.
#include "platform/dos/dos.h"

#include <sys/stat.h>

#include "platform/dos/drive.h"
#include "platform/dos/handles.h"
#include "platform/dos/io_result.h"
#include "platform/host/file_io.h"

namespace platform::dos {

void ResetDos() {
    detail::ResetHandles();
    host::ClearFaults();
    detail::ioResult = 0;
    // This mounts the default drives afresh, so StartDos has to run after ResetDos or its mounts
    // are lost.
    ResetDrives();
}

std::optional<std::string> StartDos(const std::vector<std::pair<char, std::string>>& drives) {
    // Every folder is checked before one is mounted, so an error leaves the drive table as it was.
    for (const auto& [letter, folder] : drives) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            return "--drive " + std::string(1, letter) + ": the folder '" + folder + "' does not exist";
        }
    }
    ConfigureDrives(drives);
    return std::nullopt;
}

}  // namespace platform::dos
