// "pendulum lyapunov": pendulums started almost alike, stepped as the
// butterfly view steps them, their largest separation and the two
// estimates of the largest Lyapunov exponent written as CSV rows, so that
// the view's numbers can be reproduced and plotted.
#pragma once

#include <string>
#include <vector>

namespace batch {

// The words after "lyapunov"; returns the exit code: 0 done, 1 the output
// could not be written or the motion could not be continued, 2 bad
// arguments.
int RunLyapunovCommand(const std::vector<std::string>& words);

}  // namespace batch
