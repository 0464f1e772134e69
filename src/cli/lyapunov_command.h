// "pendulum lyapunov": pendulums started almost alike, stepped as the
// butterfly view steps them, their largest separation and the two
// estimates of the largest Lyapunov exponent written as CSV rows, so that
// the view's numbers can be reproduced and plotted.
#pragma once

#include <string>
#include <vector>

#include "cli/array_run.h"

namespace cli {

// The words after "lyapunov"; returns the exit code: 0 done, 1 the output
// could not be written or the motion could not be continued, 2 bad
// arguments.
int RunLyapunovCommand(const std::vector<std::string>& words);

// The run of the words as the columns of the CSV file.
ArrayRun ComputeLyapunov(const std::vector<std::string>& words, const StopFlag& stop);

}  // namespace cli
