// "pendulum poincare": Poincaré map orbits from starts given on the command
// line or in a file, computed on several threads, written as CSV rows and
// as the picture of the map view.
#pragma once

#include <string>
#include <vector>

namespace batch {

// The words after "poincare"; returns the exit code: 0 done, 1 an output
// could not be written or an orbit was given up, 2 bad arguments.
int RunPoincareCommand(const std::vector<std::string>& words);

}  // namespace batch
