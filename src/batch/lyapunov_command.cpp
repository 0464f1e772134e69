// The lyapunov subcommand.
#include "batch/lyapunov_command.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "batch/command_line.h"
#include "batch/motion_run.h"
#include "batch/outputs.h"
#include "batch/run_record.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "model/lyapunov.h"
#include "platform/csv_file.h"

namespace batch {
namespace {

// Runs a group of nearly equal pendulums and writes how fast they part. RunLyapunovCommand reads
// the options, sets up the outputs, puts the start into the model's program-wide records and then
// lets StepToDuration drive the run through three lambdas: one tells the time, one makes a step,
// one writes a row. All three work on the same LyapunovRun, whose first pendulum serves as the
// clock. The motion must be started before the run is, and the files are committed only after the
// stepping has ended.
constexpr const char* kHelpHead =
    "usage: pendulum lyapunov --duration S --csv FILE [OPTIONS]\n"
    "Steps a few pendulums started almost alike, as the butterfly view of the program does,\n"
    "and writes their largest separation in phase space and the estimates of the largest\n"
    "Lyapunov exponent every K steps; the last estimates go to standard output (to standard\n"
    "error when the rows do).\n"
    "example: pendulum lyapunov --duration 200 --every 100 --csv lyapunov.csv\n"
    "  --method NAME              euler, leapfrog, rk4 (Runge-Kutta, default) or adaptive\n"
    "                             (Runge-Kutta with the step controlled by the energy change)\n"
    "  --duration S               time to integrate, greater than 0 (required)\n";
constexpr const char* kHelpTail =
    "  --count N                  pendulums, 2 to 10 (default 6)\n"
    "  --spread RAD               inner start angle of the last pendulum less that of the\n"
    "                             first, greater than 0 and at most 1 (default 1e-06)\n"
    "  --every K                  a row every K steps, the start being step 0 (default 1)\n"
    "  --csv FILE                 step,t,separation,slope,benettin: the time, the largest\n"
    "                             separation, and the slope and Benettin estimates in 1/s\n"
    "                             (required)\n"
    "  --quiet                    no progress bar\n"
    "  --help                     show this text\n";

struct LyapunovOptions {
    ModelOptions model;
    RecordOptions record;
    // An optional because ReadMethod takes one and empties it for an unknown name.
    std::optional<model::IntegrationMethod> method = model::IntegrationMethod::RungeKuttaSimple;
    StartOptions start;
    model::ButterflySettings butterfly;
    MotionRunOptions run;
};

void ReadOptions(CommandLine& line, LyapunovOptions& o) {
    while (line.Next()) {
        const std::string& option = line.Option();
        double number = 0.0;
        long count = 0;
        // Each group returns true when the option was its own, even if the value was refused, and
        // that ends the chain; the body is empty since nothing is left to do.
        if (o.model.Read(line) || o.record.Read(line) || o.start.Read(line) || ReadMethod(line, o.method) ||
            o.run.Read(line)) {
        } else if (option == "--count") {
            // Checked against 2 to kMaxPendulums before it is narrowed to int16_t.
            if (line.Count(count, 2, model::kMaxPendulums)) {
                o.butterfly.count = int16_t(count);
            }
        } else if (option == "--spread") {
            if (line.Number(number, Range::Positive)) {
                // Range::Positive has no upper end, so the limit is tested here; 1 itself is
                // allowed.
                if (number > 1.0) {
                    line.Fail("--spread needs a number greater than 0 and at most 1");
                }
                o.butterfly.spread = number;
            }
        } else {
            line.FailUnknown();
        }
    }
    if (!line.Done()) {
        o.run.Check(line, *o.method, o.model);
    }
}

void WriteRow(platform::CsvFile& csv, long step, const model::LyapunovRun& run) {
    csv.Integer(step);
    csv.Number(run.pendulums[0].t);
    csv.Number(run.separation);
    csv.Number(model::SlopeEstimate(run));
    csv.Number(model::BenettinEstimate(run));
    csv.EndRow();
}

}  // namespace

int RunLyapunovCommand(const std::vector<std::string>& words) {
    CommandLine line("lyapunov", words);
    LyapunovOptions o;
    ReadOptions(line, o);
    Outputs outputs("lyapunov");
    platform::SaveFile* csvFile = outputs.Add("--csv", o.run.csvPath);
    platform::SaveFile* metaFile = outputs.Add("--meta", o.record.metaPath);
    // An exit code here ends the command before the model's records are touched.
    if (auto exitCode = outputs.Start(line, std::string(kHelpHead) + kStartOptionsHelp + kHelpTail + kStepLimitHelp)) {
        return *exitCode;
    }

    // The start of a run of the butterfly view.
    StartMotion(o.model, *o.method, o.start);
    model::butterflySettings = o.butterfly;
    model::LyapunovRun run;
    model::StartLyapunovRun(run, model::slotState[1], o.butterfly.count, o.butterfly.spread);

    RunRecord record("lyapunov", words);
    record.Add("method", MethodWord(*o.method));
    o.run.Record(record);
    o.start.Record(record);
    record.Add("count", long(o.butterfly.count));
    record.Add("spread", o.butterfly.spread);
    o.model.Record(record);
    platform::CsvFile csv(*csvFile, {"step", "t", "separation", "slope", "benettin"}, o.record.Comments(record));
    int exitCode = StepToDuration(
        "lyapunov", o.run, *o.method, o.model.stepSize, [&run] { return run.pendulums[0].t; },
        [&run] {
            // A step too small against t leaves the sum equal to t in double precision. Returning
            // false then ends the run, which might otherwise go on without ever reaching the
            // duration.
            const double before = run.pendulums[0].t;
            model::StepLyapunovRun(run);
            return run.pendulums[0].t > before;
        },
        [&](long step) { WriteRow(csv, step, run); });
    RecordOptions::WriteMeta(metaFile, record);
    // A failed --meta save only sets the exit code, so the rows are still committed. A run that
    // stopped early also gets here, with exit code 1 and its rows kept.
    if (metaFile != nullptr && !outputs.Commit(metaFile)) {
        exitCode = 1;
    }
    // Returns before the summary, which is printed only once the rows have been committed.
    if (!outputs.Commit(csvFile)) {
        return 1;
    }
    // With the rows on standard output, the summary goes beside them.
    std::fprintf(outputs.Notices(), "t = %.6g s: slope %.6g 1/s, Benettin %.6g 1/s, separation %.6g\n",
                 run.pendulums[0].t, model::SlopeEstimate(run), model::BenettinEstimate(run), run.separation);
    return exitCode;
}

}  // namespace batch
