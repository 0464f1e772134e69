// Dispatch of the subcommands.
#include "cli/commands.h"

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/atlas_command.h"
#include "cli/cluster.h"
#include "cli/interrupts.h"
#include "cli/lyapunov_command.h"
#include "cli/poincare_command.h"
#include "cli/trajectory_command.h"
#include "platform/command_line.h"

namespace cli {

namespace {

struct Subcommand {
    std::string_view name;
    int (*run)(const std::vector<std::string>&);
};

constexpr Subcommand kSubcommands[] = {
    {"atlas", RunAtlasCommand},
    {"poincare", RunPoincareCommand},
    {"trajectory", RunTrajectoryCommand},
    {"lyapunov", RunLyapunovCommand},
};

}  // namespace

std::optional<int> RunSubcommand(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        return std::nullopt;
    }
    const std::string_view command = argv[1];
    const Subcommand* found = nullptr;
    std::vector<std::string_view> names;
    for (const Subcommand& subcommand : kSubcommands) {
        names.push_back(subcommand.name);
        if (subcommand.name == command) {
            found = &subcommand;
        }
    }
    if (found == nullptr) {
        // A bare word is never an option of the window: a slip of the fingers
        // must not open it.
        const std::string_view nearest = platform::NearestWord(command, names);
        std::fprintf(stderr, "pendulum: unknown subcommand '%s'", argv[1]);
        if (!nearest.empty()) {
            std::fprintf(stderr, "; did you mean '%.*s'?", int(nearest.size()), nearest.data());
        }
        std::fprintf(stderr, " (see pendulum --help)\n");
        return 2;
    }
    // Under mpirun only the atlas shares its work; any other subcommand runs
    // on rank 0 alone, so that no two processes write one file.
    if (command != "atlas" && LaunchRank() != 0) {
        std::fprintf(stderr,
                     "pendulum %s: rank %d ends here; only atlas shares its work among processes, rank 0 "
                     "runs this\n",
                     argv[1], LaunchRank());
        return 0;
    }
    InstallInterruptCleanup();
    try {
        return found->run(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "pendulum %s: not enough memory\n", argv[1]);
        return 1;
    }
}

}  // namespace cli
