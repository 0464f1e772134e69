// What the subcommands that follow one motion to a duration share: the
// options --duration, --every, --csv, --quiet and --max-steps with their checks, the
// stepping to the duration as the views step, a CSV row every K steps,
// with a progress bar, and the files of the rows and the run record.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/array_run.h"
#include "cli/command_line.h"
#include "cli/outputs.h"
#include "cli/run_record.h"
#include "model/state.h"

namespace cli {

struct MotionRunOptions {
    std::optional<double> duration;
    long every = 1;
    std::string csvPath;
    bool quiet = false;
    StepLimit limit;

    // Reads the current option when it is one of these; false when it is not.
    bool Read(CommandLine& line);
    // After all options: --duration and --csv given, gravity for the adapted
    // method (the program's method menu does not offer it without), and no
    // more fixed steps than --max-steps; --csv only when files are written.
    void Check(CommandLine& line, model::IntegrationMethod method, const ModelOptions& model, ReadFor purpose) const;
    // After Check: the options into the run record.
    void Record(RunRecord& record) const;
};

// The --csv and --meta files of a motion subcommand.
class MotionFiles {
public:
    explicit MotionFiles(std::string command) : command_(command), outputs_(std::move(command)) {}

    // After the options: the files asked for, opened. The exit code when
    // the run ends here (help, a refusal, a file that cannot be made),
    // nullopt to go on to the rows. The help is the command's head, the
    // start options, its tail and the step limit.
    std::optional<int> Start(CommandLine& line, const MotionRunOptions& run, const RecordOptions& record,
                             std::string_view helpHead, std::string_view helpTail);
    platform::SaveFile& Csv() { return *csv_; }
    // After the rows: the notice of a run that ended early on standard
    // error, the record and the rows committed. The exit code: 0, or 1 for
    // a notice or a file not written.
    int Finish(const std::string& notice, const RunRecord& record);
    // Whether the rows were committed.
    bool RowsWritten() const { return rowsWritten_; }
    // Where a summary goes (Outputs::Notices).
    std::FILE* Notices() const { return outputs_.Notices(); }

private:
    std::string command_;
    Outputs outputs_;
    platform::SaveFile* csv_ = nullptr;
    platform::SaveFile* meta_ = nullptr;
    bool rowsWritten_ = false;
};

// The fixed-step methods make FixedStepCount steps, the adapted one steps
// until the time reaches the duration. row(0) comes first, then row(step)
// every K steps, and the last state made is always the last row. advance() makes one step and returns false when it did not
// advance the time; the run then ends with a notice, as it does at
// --max-steps steps; else the notice is empty. stop (may be null) ends the
// run without one. time() is the time of the motion.
[[nodiscard]] std::string StepToDuration(const MotionRunOptions& options, model::IntegrationMethod method,
                                         double stepSize, const StopFlag* stop, const std::function<double()>& time,
                                         const std::function<bool()>& advance, const std::function<void(long)>& row);

}  // namespace cli
