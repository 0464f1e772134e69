// The printer on LPT1 (also PRN). A print job is everything written to the
// device from its first open until the program next asks for a key; the job
// is then saved as a new file in the spool folder. With a print command the
// job is handed over already when the device is closed (the end of a
// hardcopy), so that the close reports the command's result; only a bare
// "%!" line, which a PostScript hardcopy sends before it opens the device
// again, does not end a job. The program waits for a command a few seconds
// at most; one that takes longer prints on in the background and its result
// is reported on standard error when it ends.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::printer {

// option: "" (the spool folder defaultSpool, an entry of the folder of drive
// C that is not followed where it is a link out of that folder), a host
// folder, "|COMMAND ARGS" or "none" (a printer that is not ready). An error
// message for a command without words.
std::optional<std::string> Configure(const std::string& option, const std::string& defaultSpool);

// How a device operation of the printer ended; the DOS layer, above the
// printer, turns a fault into its I/O result.
enum class Fault {
    None,
    NotReady,    // no printer, no command, or a spool folder that cannot be made
    WriteFault,  // a job that could not be handed on, or a write to no printer
};

Fault Open();
Fault Write(const uint8_t* bytes, size_t count);
// The device is closed: a print command gets the job now; its failure is
// this close's fault.
Fault Close();

// Ends the job in progress, if there is one: the spool file or the command
// gets it. Called when the program asks for a key, and by the printer menu
// at the end of a hardcopy, which then names the file.
void EndJob();
// Ends the job in progress, if there is one, and says what became of it:
// None, or the fault of a job that could not be handed on, which the next
// open then does not report again. The printer menu calls it at the end of
// a hardcopy, so that a spool file that cannot be saved (a full drive) is
// reported on that hardcopy.
[[nodiscard]] Fault FinishJob();
// Looks in on the commands printing in the background, and reports those
// that have ended.
void ServiceBackground();
// Whether a job went on printing in the background since the last call.
bool TakeBackgroundNotice();

// The host path of the spool file saved last; empty before the first. Each
// job gets a new name.
std::string LastSpoolFile();

// Back to the default spool folder, no job.
void ResetPrinter();

namespace detail {
inline bool jobOpen = false;
inline int commandsInBackground = 0;
// How long the program waits for a print command before it goes on.
inline std::chrono::milliseconds commandWait{3000};
}  // namespace detail

// The cheap check for the key polls.
inline void EndJobIfAny() {
    if (detail::jobOpen) {
        EndJob();
    }
    if (detail::commandsInBackground != 0) {
        ServiceBackground();
    }
}

}  // namespace platform::printer
