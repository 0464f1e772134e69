// Dispatch of the subcommands.
#include "batch/commands.h"

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "batch/atlas_command.h"
#include "batch/interrupts.h"
#include "batch/lyapunov_command.h"
#include "batch/poincare_command.h"
#include "batch/trajectory_command.h"

namespace batch {

// Looks up the first argument among the subcommand names and runs the matching function with the
// words after it, passing its exit code back; an absent or unknown name gives nullopt.
std::optional<int> RunSubcommand(int argc, char** argv) {
    if (argc < 2) {
        return std::nullopt;
    }
    const std::string_view command = argv[1];
    int (*run)(const std::vector<std::string>&) = nullptr;
    if (command == "atlas") {
        run = RunAtlasCommand;
    } else if (command == "poincare") {
        run = RunPoincareCommand;
    } else if (command == "trajectory") {
        run = RunTrajectoryCommand;
    } else if (command == "lyapunov") {
        run = RunLyapunovCommand;
    } else {
        return std::nullopt;
    }
    // Comes after the lookup, so a start of the program without a subcommand does not get these
    // signal handlers.
    InstallInterruptCleanup();
    try {
        return run(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "pendulum %s: not enough memory\n", argv[1]);
        return 1;
    }
}

}  // namespace batch
