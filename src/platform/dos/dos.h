// The DOS layer as a whole: its reset to power-on and its start-up from the
// command line's drive options.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::dos {

// No open files, no pending I/O result, no host faults, the default drives.
void ResetDos();
// Mounts the --drive options; an error message for a folder that is missing.
std::optional<std::string> StartDos(const std::vector<std::pair<char, std::string>>& drives);

}  // namespace platform::dos
