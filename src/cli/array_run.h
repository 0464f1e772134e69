// A subcommand's computation for a caller that takes the numbers themselves
// instead of files (the Python module): the arguments are the command's own
// words, read and checked by the command's own reader, no output is asked
// for, and the columns of its CSV (or the grid of its npy) come back with
// its run record, computed by the command's own code.
#pragma once

#include <atomic>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class RunRecord;

// A request to stop a computation before its end, set by another thread;
// the computing threads look at it between cells, between steps and orbits
// and leave their work unfinished.
using StopFlag = std::atomic<bool>;

// Whether a command's options are read for the command itself, which must
// be given an output file, or for such a caller, which takes none.
enum class ReadFor { Files, Arrays };

struct ArrayColumn {
    std::string name;
    std::vector<double> values;
};

struct ArrayRun {
    // The first refused argument, as the command words it after
    // "pendulum COMMAND: "; empty when the arguments were taken.
    std::string refusal;
    // The columns of the command's CSV in its order; for the atlas, one
    // "value" of height x width numbers, row after row.
    std::vector<ArrayColumn> columns;
    int height = 0;
    int width = 0;
    // The boundary of the allowed region of a Poincaré map, when asked for.
    std::vector<ArrayColumn> boundary;
    // What the command says on standard error about a run that ended early
    // (the step limit, an orbit given up), without its "pendulum COMMAND: ".
    std::vector<std::string> notices;
    // The run record as the command's --meta writes it.
    std::string recordJson;
    // The stop flag ended the run; the numbers are incomplete.
    bool stopped = false;

    // The refusal of the arguments.
    static ArrayRun Refused(std::string message);
    // Empty columns of the names, in their order.
    void NameColumns(std::span<const std::string_view> names);
    // One row: its whole numbers (the step, or the orbit and index), then
    // its other numbers, into the columns in order.
    void AddRow(std::initializer_list<long> counts, std::span<const double> numbers);
    // The end of the run: its notice (none when empty), whether the stop
    // flag ended it, and its record.
    void End(const std::string& notice, const StopFlag& stop, const RunRecord& record);
};

}  // namespace cli
