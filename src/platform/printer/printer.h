// The printer on LPT1 (also PRN). A print job is everything written to the
// device from its first open until the program next asks for a key; the job
// is then saved as a new file in the spool folder, or handed to a command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::printer {

// option: "" (the spool folder defaultSpool), a host folder, "|COMMAND ARGS"
// or "none" (a printer that is not ready). An error message for a command
// without words.
std::optional<std::string> Configure(const std::string& option, const std::string& defaultSpool);

// Each returns 0 or a DOS error code.
int Open();
int Write(const uint8_t* bytes, size_t count);

// Ends the job in progress, if there is one: the spool file or the command
// gets it. Called when the program asks for a key, and by the printer menu
// at the end of a hardcopy, which then names the file.
void EndJob();

// The host path of the spool file saved last; empty before the first. Each
// job gets a new name.
std::string LastSpoolFile();

// Back to the default spool folder, no job.
void ResetPrinter();

namespace detail {
inline bool jobOpen = false;
}  // namespace detail

// The cheap check for the key polls.
inline void EndJobIfAny() {
    if (detail::jobOpen) {
        EndJob();
    }
}

}  // namespace platform::printer
