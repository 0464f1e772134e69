// "pendulum poincare": Poincaré map orbits from starts given on the command
// line or in a file, computed on several threads, written as CSV rows and
// as the picture of the map view.
#pragma once

#include <string>
#include <vector>

#include "cli/array_run.h"

namespace cli {

// The words after "poincare"; returns the exit code: 0 done, 1 an output
// could not be written or an orbit was given up, 2 bad arguments.
int RunPoincareCommand(const std::vector<std::string>& words);

// The map of the words as the columns of the CSV file, with the boundary
// of the allowed region across the window when --boundary is given.
ArrayRun ComputePoincare(const std::vector<std::string>& words, const StopFlag& stop);

}  // namespace cli
