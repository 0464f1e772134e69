// The emulated PC as a whole: its options from the command line, start-up
// with the chosen backend, and the reset that gives every test a fresh
// machine.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock/clock.h"

namespace platform {

struct MachineOptions {
    bool headless = false;
    std::string scriptPath;
    std::string snapDir = ".";
    std::optional<long> maxTicks;
    int scale = 2;
    long speed = 1000;  // key polls per second; 0 no cap, -1 no cap and the views in real time
    bool mono = false;
    size_t heapBytes = 450000;
    std::optional<clock::DateTime> clock;
    std::vector<std::pair<char, std::string>> drives;  // --drive X=FOLDER
    bool userDrive = false;                            // --user-drive: C: is the per-user folder
    std::string printer;                               // empty: the spool folder hardcopy/ in C:
    bool noMouse = false;
    bool classicMouse = false;           // --mouse classic: motion gives cursor keys, no pointing
    std::vector<std::string> arguments;  // words that are not options
    std::string state;                   // --state LINK: the start, parameters, method and view
    std::string language;                // --lang en|de; empty: from the locale
};

MachineOptions& Options();

// The one-line-per-option help text.
std::string HelpText();

// Parses the options into Options(); returns an error message for an
// unknown option, a stray word or a bad value. "--help" and "--version"
// are reported through wantsHelp and wantsVersion.
std::optional<std::string> ParseOptions(const std::vector<std::string>& words, bool& wantsHelp, bool& wantsVersion);

// Parses the command line, configures the machine and installs its backend.
// Returns an exit code when the process should end at once (0 after --help
// or --version, 2 after a bad option, a word the program does not take or a
// missing file), nullopt when the program runs. A test fixture may take
// words that are no options, which it finds in Options().arguments.
enum class Arguments { Refused, Taken };
std::optional<int> StartMachine(int argc, char** argv, Arguments arguments = Arguments::Refused);

// Everything back to power-on: video, graphics library, console, keyboard, heap, clock, FPU
// masks, exit chain, no backend.
void ResetMachine();

}  // namespace platform
