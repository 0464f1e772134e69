// "pendulum atlas": the chaos atlas over a grid of starting angles, each
// cell measured on its own motion, computed in vector lanes on all cores
// and, under mpirun, on several processes; written as a picture, a numpy
// array and CSV rows.
#pragma once

#include <string>
#include <vector>

namespace batch {

// The words after "atlas"; returns the exit code: 0 done, 1 an output could
// not be written, 2 bad arguments.
int RunAtlasCommand(const std::vector<std::string>& words);

}  // namespace batch
