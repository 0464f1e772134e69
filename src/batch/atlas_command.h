// "pendulum atlas": the chaos atlas over a grid of starting angles, each
// cell measured on its own motion, computed in vector lanes on all cores
// and, under mpirun, on several processes; written as a picture, a numpy
// array and CSV rows.
#pragma once

#include <string>
#include <vector>

#include "batch/array_run.h"

namespace batch {

// The words after "atlas"; returns the exit code: 0 done, 1 an output could
// not be written, 2 bad arguments.
int RunAtlasCommand(const std::vector<std::string>& words);

// The atlas of the words, in this process on its --jobs threads, as the
// values of the npy file.
ArrayRun ComputeAtlas(const std::vector<std::string>& words, const StopFlag& stop);

}  // namespace batch
