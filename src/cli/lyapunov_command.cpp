// The lyapunov subcommand.
#include "cli/lyapunov_command.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/motion_run.h"
#include "cli/outputs.h"
#include "cli/run_record.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "model/lyapunov.h"
#include "platform/csv_file.h"

namespace cli {
namespace {

constexpr const char* kHelpHead =
    "usage: pendulum lyapunov --duration S --csv FILE [OPTIONS]\n"
    "Steps a few pendulums started almost alike, as the butterfly view of the program does,\n"
    "and writes their largest separation in phase space and the estimates of the largest\n"
    "Lyapunov exponent every K steps; the last estimates go to standard output (to standard\n"
    "error when the rows do). Benettin's estimate follows a tangent vector of each pendulum\n"
    "(the variational equations, stepped with the method), renormalised every 0.5 s; that\n"
    "of the first pendulum is the estimate, the standard deviation over all of them its\n"
    "uncertainty. The slope of ln(separation) is fitted from when the separation has grown\n"
    "tenfold until it reaches 0.1: a short-time rate, below the exponent.\n"
    "example: pendulum lyapunov --duration 200 --every 100 --csv lyapunov.csv\n"
    "  --method NAME              euler, leapfrog, rk4 (Runge-Kutta, default), adaptive\n"
    "                             (Runge-Kutta with the step controlled by the energy change)\n"
    "                             or gauss (4th-order Gauss-Legendre, implicit, symplectic)\n"
    "  --duration S               time to integrate, greater than 0 (required)\n";
// The limits, defaults and column names here are plain text. They have to be kept in step by hand
// with the bounds in ReadOptions, with kColumns and with the defaults of the option structs.
constexpr const char* kHelpTail =
    "  --count N                  pendulums, 2 to 10 (default 6)\n"
    "  --spread RAD               inner start angle of the last pendulum less that of the\n"
    "                             first, greater than 0 and at most 1 (default 1e-06)\n"
    "  --spectrum                 all four exponents of the first pendulum, largest first,\n"
    "                             from four tangent vectors orthonormalised every 0.5 s\n"
    "  --every K                  a row every K steps, the start being step 0 (default 1)\n"
    "  --csv FILE                 step,t,separation,slope,benettin,uncertainty: the time, the\n"
    "                             largest separation, the slope and Benettin estimates and the\n"
    "                             Benettin estimates' spread over the pendulums, in 1/s; with\n"
    "                             --spectrum also lambda1,lambda2,lambda3,lambda4 (required)\n"
    "  --quiet                    no progress bar\n"
    "  --help                     show this text\n";

// Everything the command line sets for one run. Both entry points fill it through ReadOptions, and
// MakeRecord and StepLyapunov then only read it.
struct LyapunovOptions {
    ModelOptions model;
    RecordOptions record;
    // Optional because ReadMethod empties it for an unknown name. The value set here is what a run
    // without --method uses.
    std::optional<model::IntegrationMethod> method = model::IntegrationMethod::RungeKuttaSimple;
    StartOptions start;
    model::ButterflySettings butterfly;
    MotionRunOptions run;
    bool spectrum = false;
};

// Offers each option first to the shared groups and then to the names of this subcommand. Errors
// collect in line, and nothing is returned, so the caller must look at line before it uses o.
void ReadOptions(CommandLine& line, LyapunovOptions& o, ReadFor purpose) {
    while (line.Next()) {
        const std::string& option = line.Option();
        double number = 0.0;
        long count = 0;
        // The chain stops at the first reader that knows the option, which has then taken its
        // value too; the branch is empty because nothing is left to do.
        if (o.model.Read(line) || o.record.Read(line) || o.start.Read(line) || ReadMethod(line, o.method) ||
            o.run.Read(line)) {
        } else if (option == "--spectrum") {
            o.spectrum = true;
        } else if (option == "--count") {
            if (line.Count(count, 2, model::kMaxPendulums)) {
                // Count has already held the number between 2 and kMaxPendulums, so the narrowing
                // loses nothing.
                o.butterfly.count = int16_t(count);
            }
        } else if (option == "--spread") {
            if (line.Number(number, Range::Positive)) {
                // Range::Positive has ruled out zero and less, but sets no upper bound, so that
                // one is checked here. A value of 1 passes, 1.5 fails the line.
                if (number > 1.0) {
                    line.Fail("--spread needs a number greater than 0 and at most 1");
                }
                o.butterfly.spread = number;
            }
        } else {
            line.FailUnknown();
        }
    }
    // The checks across options need all of them read, whatever their order. They also dereference
    // method, which a refused --method leaves empty, so they must not run after such a failure.
    if (!line.Done()) {
        o.run.Check(line, *o.method, o.model, purpose);
    }
}

// The columns of the CSV, the spectrum's only when it is asked for.
constexpr std::array<std::string_view, 10> kColumns = {"step",        "t",       "separation", "slope",   "benettin",
                                                       "uncertainty", "lambda1", "lambda2",    "lambda3", "lambda4"};
// The two counts must match what a row holds: the step and the five numbers of RowNumbers make 6,
// and the four exponents make 10. The span points into a constant of the program, so it outlives
// o.
std::span<const std::string_view> Columns(const LyapunovOptions& o) {
    return std::span(kColumns).first(o.spectrum ? 10 : 6);
}

// The numbers of a row after its step: the columns from t on.
std::vector<double> RowNumbers(const model::LyapunovRun& run) {
    // The order is that of kColumns from t on; a value moved here would land under another
    // heading. The first pendulum's time stands for all of them.
    std::vector<double> numbers = {run.pendulums[0].t, run.separation, model::SlopeEstimate(run),
                                   model::BenettinEstimate(run), model::BenettinUncertainty(run)};
    // Follows the run's own flag, which StartLyapunovRun was given from the same option as Columns
    // uses, so rows and headings have the same width.
    if (run.spectrum) {
        for (const double exponent : model::SpectrumEstimates(run)) {
            numbers.push_back(exponent);
        }
    }
    return numbers;
}

// Call it only after the options were accepted, since it dereferences method. The angles recorded
// are the reduced ones: --phi0 370 appears as 10.
RunRecord MakeRecord(const std::vector<std::string>& words, const LyapunovOptions& o) {
    RunRecord record("lyapunov", words);
    record.Add("method", MethodWord(*o.method));
    o.run.Record(record);
    o.start.Record(record);
    record.Add("count", long(o.butterfly.count));
    record.Add("spread", o.butterfly.spread);
    record.Add("spectrum", o.spectrum ? "yes" : "no");
    o.model.Record(record);
    return record;
}

// The start of a run of the butterfly view, stepped to the duration with
// row(step, numbers) at every row; the notice of a run that ended early, or
// empty.
std::string StepLyapunov(const LyapunovOptions& o, const StopFlag* stop, model::LyapunovRun& run,
                         const std::function<void(long, std::span<const double>)>& row) {
    // Must come before the stepping, since the callbacks below read pendulums[0]. They hold run by
    // reference, so after the return the caller's run is at the last state reached, which
    // PrintEstimates relies on.
    model::StartLyapunovRun(run, o.model.Motion(*o.method), model::StartState(o.start.start), o.butterfly.count,
                            o.butterfly.spread, o.spectrum);
    return StepToDuration(
        o.run, *o.method, o.model.stepSize, stop, [&run] { return run.pendulums[0].t; },
        [&run] {
            // The result tells StepToDuration whether time moved on. It is false when the step is
            // lost in rounding, as 1e-11 s added to t = 1e6 s is, and also when the time has
            // become NaN.
            const double before = run.pendulums[0].t;
            model::StepLyapunovRun(run);
            return run.pendulums[0].t > before;
        },
        [&](long step) { row(step, RowNumbers(run)); });
}

// A number with the decimals given, or the significant digits given
// ("%.*g"); "nan" for none, whatever its sign.
std::string Text(double value, int digits, const char* format = "%.*f") {
    if (std::isnan(value)) {
        return "nan";
    }
    char text[64];
    // digits fills the star of the format, so it means decimals for %.*f and %.*e but significant
    // digits for %.*g. Any format passed in must take an int and then a double.
    std::snprintf(text, sizeof text, format, digits, value);
    return text;
}

// The last estimates, their digits following the uncertainty.
void PrintEstimates(std::FILE* out, const model::LyapunovRun& run) {
    const double uncertainty = model::BenettinUncertainty(run);
    // One number of decimals, taken from the uncertainty, serves the slope, Benettin's estimate
    // and the spectrum, so that they can be compared digit by digit.
    const int decimals = model::EstimateDecimals(uncertainty);
    // The separation is printed with three significant digits instead, because it can span many
    // powers of ten: 0.00001234 would be 0.000 with three decimals and is 1.23e-05 here.
    std::fprintf(out, "t = %s s: slope %s 1/s, Benettin %s \u00b1 %s 1/s, separation %s\n",
                 Text(run.pendulums[0].t, 3).c_str(), Text(model::SlopeEstimate(run), decimals).c_str(),
                 Text(model::BenettinEstimate(run), decimals).c_str(), Text(uncertainty, decimals).c_str(),
                 Text(run.separation, 3, "%.*g").c_str());
    if (run.spectrum) {
        const std::array<double, 4> l = model::SpectrumEstimates(run);
        // The exponents of a conservative motion come in pairs of opposite sign, so the largest
        // and the smallest, and the two in the middle, should each sum to nearly 0. The sums are
        // written with an exponent because fixed decimals would hide how near.
        std::fprintf(out, "spectrum %s %s %s %s 1/s; pair sums %s, %s 1/s\n", Text(l[0], decimals).c_str(),
                     Text(l[1], decimals).c_str(), Text(l[2], decimals).c_str(), Text(l[3], decimals).c_str(),
                     Text(l[0] + l[3], 1, "%.*e").c_str(), Text(l[1] + l[2], 1, "%.*e").c_str());
    }
}

}  // namespace

// Reads the same options and steps the same way as RunLyapunovCommand, but collects the rows in
// memory, hands a refusal back as a result and can be ended through stop.
ArrayRun ComputeLyapunov(const std::vector<std::string>& words, const StopFlag& stop) {
    CommandLine line("lyapunov", words);
    LyapunovOptions o;
    ReadOptions(line, o, ReadFor::Arrays);
    // Has to come before Columns, StepLyapunov and MakeRecord, which take the options as accepted.
    if (line.Failed()) {
        return ArrayRun::Refused(line.Error());
    }
    ArrayRun result;
    result.NameColumns(Columns(o));
    model::LyapunovRun run;
    const std::string notice = StepLyapunov(
        o, &stop, run, [&](long step, std::span<const double> numbers) { result.AddRow({step}, numbers); });
    // The record is made after the run but depends on the words and options alone, not on how far
    // the motion got.
    result.End(notice, stop, MakeRecord(words, o));
    return result;
}

int RunLyapunovCommand(const std::vector<std::string>& words) {
    CommandLine line("lyapunov", words);
    LyapunovOptions o;
    ReadOptions(line, o, ReadFor::Files);
    MotionFiles files("lyapunov");
    // Nothing may use the options before this point: an exit code here means that the run must not
    // start, and method may then be empty.
    if (auto exitCode = files.Start(line, o.run, o.record, kHelpHead, kHelpTail)) {
        return *exitCode;
    }

    // Made before the stepping because its comments go to the CSV file along with the column
    // names; Finish gets the same record afterwards.
    const RunRecord record = MakeRecord(words, o);
    platform::CsvFile csv(files.Csv(), Columns(o), o.record.Comments(record));
    model::LyapunovRun run;
    // No stop flag is passed here, unlike in ComputeLyapunov. Each row goes to the file as it is
    // reached and is not kept in memory.
    const std::string notice =
        StepLyapunov(o, nullptr, run, [&](long step, std::span<const double> numbers) { csv.Row({step}, numbers); });
    // Comes before the question whether the rows were written, so that the estimates are printed
    // after the files have been dealt with. The summary does not change the exit code.
    const int exitCode = files.Finish(notice, record);
    if (files.RowsWritten()) {
        // With the rows on standard output, the summary goes beside them.
        PrintEstimates(files.Notices(), run);
    }
    return exitCode;
}

}  // namespace cli
