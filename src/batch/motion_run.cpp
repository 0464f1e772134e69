// Options and stepping of a motion to a duration.
#include "batch/motion_run.h"

#include <cmath>
#include <cstdio>

#include "batch/progress.h"
#include "model/equations.h"
#include "model/integrators.h"

namespace batch {
namespace {

// The fixed-step methods make duration / stepSize steps; a quotient a hair
// off a whole number (0.3 / 0.003) counts as that number.
long FixedStepCount(double duration, double stepSize) {
    const double quotient = duration / stepSize;
    const double nearest = std::round(quotient);
    // The margin grows with the count: near 100 steps it is 1e-7. Other quotients are rounded up,
    // so 1 s at 0.3 s takes 4 steps and ends at 1.2 s. A quotient below one half has nearest 0 and
    // no margin, and still gives one step.
    if (std::abs(quotient - nearest) <= 1e-9 * nearest) {
        return long(nearest);
    }
    return long(std::ceil(quotient));
}

}  // namespace

bool MotionRunOptions::Read(CommandLine& line) {
    const std::string& option = line.Option();
    double number = 0.0;
    if (option == "--duration") {
        // Number needs a plain double, while duration is an optional that stays as it was when the
        // value is refused, so that Check can tell whether it was given.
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
    return true;
}

void MotionRunOptions::Check(CommandLine& line, model::IntegrationMethod method, const ModelOptions& model) const {
    const bool adaptive = method == model::IntegrationMethod::RungeKuttaAdapted;
    if (!duration) {
        line.Fail("--duration is required (see pendulum " + line.Command() + " --help)");
    } else if (csvPath.empty()) {
        line.Fail("--csv FILE is required");
    } else if (adaptive && model.params.g == 0.0) {
        line.Fail("--method adaptive needs a gravitational acceleration --g greater than 0");
    } else if (!adaptive) {
        // The steps of the adaptive method cannot be counted ahead, so only fixed-step runs are
        // refused here; StepToDuration stops an adaptive one at the limit.
        limit.CheckFixedSteps(line, *duration, model.stepSize);
    }
}

void StartMotion(const ModelOptions& model, model::IntegrationMethod method, const StartOptions& start) {
    // The parameters have to be in place before the coefficients are computed from them.
    model.Apply();
    model::integrationSettings.method = method;
    model::initialConditions = start.start;
    model::ComputeMotionCoefficients();
    model::InitSlots();
    model::ResetAdaptiveStepControl();
}

int StepToDuration(const std::string& command, const MotionRunOptions& options, model::IntegrationMethod method,
                   double stepSize, const std::function<double()>& time, const std::function<bool()>& advance,
                   const std::function<void(long)>& row) {
    const bool adaptive = method == model::IntegrationMethod::RungeKuttaAdapted;
    const double duration = *options.duration;
    const long fixedSteps = adaptive ? 0 : FixedStepCount(duration, stepSize);
    constexpr long kProgressUnits = 1000;
    ProgressBar progress("steps", kProgressUnits,
                         options.quiet ? ProgressBar::Display::Off : ProgressBar::Display::Auto);
    row(0);
    // Fixed-step methods go by the count, as a time summed from many steps carries rounding errors
    // that could add or lose a step; the adaptive one has to ask the time.
    for (long step = 1; adaptive ? time() < duration : step <= fixedSteps; ++step) {
        const double before = time();
        // Tested before the step is made: with a limit of 5, steps 1 to 5 run and step 6 ends the
        // run with exit code 1.
        if (!options.limit.Allows(step)) {
            std::fprintf(stderr,
                         "pendulum %s: stopped after --max-steps %ld steps at t = %.17g s; "
                         "the rows so far are written\n",
                         command.c_str(), options.limit.maxSteps, before);
            progress.Set(long(before / duration * kProgressUnits));
            return 1;
        }
        if (!advance()) {
            std::fprintf(stderr,
                         "pendulum %s: the step no longer advances the time at t = %.17g s; "
                         "the rows so far are written\n",
                         command.c_str(), before);
            progress.Set(long(before / duration * kProgressUnits));
            return 1;
        }
        // The last step gets a row only if it is a multiple: 250 steps with --every 100 give rows
        // 0, 100 and 200.
        if (step % options.every == 0) {
            row(step);
        }
        if (step % 4096 == 0) {
            progress.Set(long(time() / duration * kProgressUnits));
        }
    }
    progress.Set(kProgressUnits);
    return 0;
}

}  // namespace batch
