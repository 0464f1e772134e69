// "pendulum atlas": the chaos atlas over a grid of starting angles, each
// cell measured on its own motion, computed in vector lanes on all cores
// and, under mpirun, on several processes; written as a picture, a numpy
// array and CSV rows.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "atlas/cells.h"
#include "batch/array_run.h"

namespace batch {

class ProgressBar;

// The cells of the rows on up to jobs threads, each on the given number of
// lanes (1, 2, 4 or 8). values holds the rows one after the other. progress
// (may be null) counts the cells; stop (may be null) ends the work at the
// next cell, the cells not begun left as they were.
void ComputeAtlasRows(const atlas::CellMeasure& measure, const atlas::Grid& grid, std::span<const int> rows, int lanes,
                      int jobs, ProgressBar* progress, const StopFlag* stop, std::span<double> values);

// The words after "atlas"; returns the exit code: 0 done, 1 an output could
// not be written, 2 bad arguments.
int RunAtlasCommand(const std::vector<std::string>& words);

// The atlas of the words, in this process on its --jobs threads, as the
// values of the npy file.
ArrayRun ComputeAtlas(const std::vector<std::string>& words, const StopFlag& stop);

}  // namespace batch
