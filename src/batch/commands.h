// The subcommands of the program: computations from the command line that
// run without the emulated PC's window or menus.
#pragma once

#include <optional>

namespace batch {

// When the first word is a subcommand ("atlas", "poincare" or "trajectory"), runs it
// and returns its exit code; otherwise nullopt and the program starts as usual.
std::optional<int> RunSubcommand(int argc, char** argv);

}  // namespace batch
