// The subcommands of the program: computations from the command line that
// run without the emulated PC's window or menus.
#pragma once

#include <optional>

namespace cli {

// When the first word is a subcommand ("atlas", "poincare", "trajectory" or
// "lyapunov"), runs it and returns its exit code; any other word that is no
// option ends with exit code 2 and the nearest subcommand as a suggestion.
// nullopt when the first word is an option (or there is none): the program
// starts as usual.
std::optional<int> RunSubcommand(int argc, char** argv);

}  // namespace cli
