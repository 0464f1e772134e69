// "pendulum trajectory": one motion of the double pendulum with one of the
// four integrators, stepped and committed as the simulation views do, its
// state and energies written as CSV rows.
#pragma once

#include <string>
#include <vector>

#include "cli/array_run.h"

namespace cli {

// The words after "trajectory"; returns the exit code: 0 done, 1 the output
// could not be written or the motion could not be continued, 2 bad
// arguments.
int RunTrajectoryCommand(const std::vector<std::string>& words);

// The motion of the words as the columns of the CSV file.
ArrayRun ComputeTrajectory(const std::vector<std::string>& words, const StopFlag& stop);

}  // namespace cli
