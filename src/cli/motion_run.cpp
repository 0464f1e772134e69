// Options and stepping of a motion to a duration.
#include "cli/motion_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "cli/progress.h"
#include "model/equations.h"
#include "model/integrators.h"

namespace cli {

// Takes one motion from its options to its files. Read is offered each option and tells whether it
// was one of these; Check then refuses combinations that cannot run, and has to pass before
// StepToDuration and Record, which both dereference duration. StepToDuration knows the motion only
// through its callbacks: time reads it, advance moves it and row puts it out. The notice it
// returns goes to Finish, which reports it and makes the exit code 1 but still commits the rows.
bool MotionRunOptions::Read(CommandLine& line) {
    const std::string& option = line.Option();
    double number = 0.0;
    if (option == "--duration") {
        // A value that Number refuses leaves duration as it was.
        if (line.Number(number, Range::Positive)) {
            duration = number;
        }
    } else if (option == "--every") {
        line.Count(every, 1, StepLimit::kLargest);
    } else if (option == "--csv") {
        line.Text(csvPath);
    } else if (option == "--quiet" || option == "-q") {
        quiet = true;
    } else if (!limit.Read(line)) {
        return false;
    }
    // Also true when the value was refused, since the option itself was recognised.
    return true;
}

void MotionRunOptions::Check(CommandLine& line, model::IntegrationMethod method, const ModelOptions& model,
                             ReadFor purpose) const {
    const bool adaptive = method == model::IntegrationMethod::RungeKuttaAdapted;
    // The chain reports its first failure alone. The missing duration has to come first, because
    // later branches dereference it.
    if (!duration) {
        line.Fail("--duration is required (see pendulum " + line.Command() + " --help)");
    } else if (purpose == ReadFor::Files && csvPath.empty()) {
        line.Fail("--csv FILE is required");
    } else if (adaptive && model.params.g == 0.0) {
        line.Fail("--method adaptive needs a gravitational acceleration --g greater than 0");
    } else if (model.stepSize > *duration) {
        line.Fail("--step must not be greater than --duration");
    } else if (!adaptive) {
        limit.CheckFixedSteps(line, *duration, model.stepSize);
    }
    // Runs whatever the chain above found.
    model.Check(line, adaptive);
}

std::string StepToDuration(const MotionRunOptions& options, model::IntegrationMethod method, double stepSize,
                           const StopFlag* stop, const std::function<double()>& time,
                           const std::function<bool()>& advance, const std::function<void(long)>& row) {
    const bool adaptive = method == model::IntegrationMethod::RungeKuttaAdapted;
    const double duration = *options.duration;
    const long fixedSteps = adaptive ? 0 : FixedStepCount(duration, stepSize);
    // Steps of the fixed-step methods; milliseconds of the motion for the
    // adaptive one, whose number of steps is not known ahead. A count past
    // what a long holds (a duration of 1e300 s) is held at its largest:
    // 10^18, or what a 32-bit long holds.
    auto milliseconds = [](double seconds) {
        constexpr long kMost = long(std::min<long long>(1'000'000'000'000'000'000LL, std::numeric_limits<long>::max()));
        const double ms = std::ceil(seconds * 1000.0);
        // Compared before the cast, since converting a double beyond the range of long is
        // undefined. Fractions round up: 0.0004 s counts as 1 ms.
        return ms < double(kMost) ? long(ms) : kMost;
    };
    // The last adaptive step may pass the duration, so the time is capped: 2.51 s of a 2.5 s run
    // shows as 2500 ms.
    auto done = [&](long steps) { return adaptive ? milliseconds(std::min(time(), duration)) : steps; };
    ProgressBar progress(adaptive ? "ms of motion" : "steps", adaptive ? milliseconds(duration) : fixedSteps,
                         options.quiet ? ProgressBar::Display::Off : ProgressBar::Display::Auto);
    row(0);
    long lastRow = 0;
    long step = 1;
    std::string notice;
    char text[160];
    // step is the number of the step about to be made. A break skips the increment, so after the
    // loop step - 1 steps have been made, however it ended.
    for (; adaptive ? time() < duration : step <= fixedSteps; ++step) {
        const double before = time();
        // Relaxed order is enough, as the flag is only polled and no other data is read on the
        // strength of it.
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            break;
        }
        if (!options.limit.Allows(step)) {
            std::snprintf(text, sizeof text,
                          "stopped after --max-steps %ld steps at t = %.17g s; the rows so far are written",
                          options.limit.maxSteps, before);
            notice = text;
            break;
        }
        // A step that fails to advance the time is not counted and gets no row of its own number;
        // the notice gives the time before it.
        if (!advance()) {
            std::snprintf(text, sizeof text,
                          "the step no longer advances the time at t = %.17g s; the rows so far are written", before);
            notice = text;
            break;
        }
        if (step % options.every == 0) {
            row(step);
            lastRow = step;
        }
        // The bar is told once in 4096 steps to keep its cost out of the stepping.
        if (step % 4096 == 0) {
            progress.Set(done(step));
        }
    }
    // The final state, whatever --every is.
    if (lastRow != step - 1) {
        row(step - 1);
    }
    progress.Set(done(step - 1));
    return notice;
}

std::optional<int> MotionFiles::Start(CommandLine& line, const MotionRunOptions& run, const RecordOptions& record,
                                      std::string_view helpHead, std::string_view helpTail) {
    // Both outputs are added before outputs_.Start, which compares and opens just those it holds.
    // Without a --csv path csv_ stays null, and Csv() must not be called.
    csv_ = outputs_.Add("--csv", run.csvPath);
    meta_ = outputs_.Add("--meta", record.metaPath);
    return outputs_.Start(line, std::string(helpHead) + kStartOptionsHelp + std::string(helpTail) + kStepLimitHelp);
}

int MotionFiles::Finish(const std::string& notice, const RunRecord& record) {
    int exitCode = 0;
    if (!notice.empty()) {
        std::fprintf(stderr, "pendulum %s: %s\n", command_.c_str(), notice.c_str());
        exitCode = 1;
    }
    // A record that cannot be committed sets the exit code but does not keep the rows from being
    // committed.
    if (!outputs_.CommitMeta(meta_, record)) {
        exitCode = 1;
    }
    rowsWritten_ = outputs_.Commit(csv_);
    return rowsWritten_ ? exitCode : 1;
}

void MotionRunOptions::Record(RunRecord& record) const {
    record.Add("duration", *duration);
    record.Add("every", every);
    record.Add("max_steps", limit.maxSteps);
}

}  // namespace cli
