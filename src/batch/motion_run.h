// What the subcommands that follow one motion to a duration share: the
// options --duration, --every, --csv, --quiet and --max-steps with their checks, and the
// stepping to the duration as the views step, a CSV row every K steps,
// with a progress bar.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "batch/array_run.h"
#include "batch/command_line.h"
#include "batch/run_record.h"
#include "model/state.h"

namespace batch {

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

// The fixed-step methods make FixedStepCount steps, the adapted one steps
// until the time reaches the duration. row(0) comes first, then row(step)
// every K steps, and the last state made is always the last row. advance() makes one step and returns false when it did not
// advance the time; the run then ends with a notice, as it does at
// --max-steps steps; else the notice is empty. stop (may be null) ends the
// run without one. time() is the time of the motion.
[[nodiscard]] std::string StepToDuration(const MotionRunOptions& options, model::IntegrationMethod method,
                                         double stepSize, const StopFlag* stop, const std::function<double()>& time,
                                         const std::function<bool()>& advance, const std::function<void(long)>& row);

}  // namespace batch
