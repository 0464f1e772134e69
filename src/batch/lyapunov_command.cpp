// The lyapunov subcommand.
#include "batch/lyapunov_command.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

#include "batch/command_line.h"
#include "platform/csv_file.h"
#include "batch/model_lock.h"
#include "batch/motion_run.h"
#include "batch/outputs.h"
#include "batch/run_record.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "model/lyapunov.h"

namespace batch {
namespace {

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
    std::optional<model::IntegrationMethod> method = model::IntegrationMethod::RungeKuttaSimple;
    StartOptions start;
    model::ButterflySettings butterfly;
    MotionRunOptions run;
};

void ReadOptions(CommandLine& line, LyapunovOptions& o, ReadFor purpose) {
    while (line.Next()) {
        const std::string& option = line.Option();
        double number = 0.0;
        long count = 0;
        if (o.model.Read(line) || o.record.Read(line) || o.start.Read(line) || ReadMethod(line, o.method) ||
            o.run.Read(line)) {
        } else if (option == "--count") {
            if (line.Count(count, 2, model::kMaxPendulums)) {
                o.butterfly.count = int16_t(count);
            }
        } else if (option == "--spread") {
            if (line.Number(number, Range::Positive)) {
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
        o.run.Check(line, *o.method, o.model, purpose);
    }
}

constexpr std::array<std::string_view, 5> kColumns = {"step", "t", "separation", "slope", "benettin"};

// The numbers of a row after its step: the columns from t on.
using Row = std::array<double, kColumns.size() - 1>;

Row RowNumbers(const model::LyapunovRun& run) {
    return {run.pendulums[0].t, run.separation, model::SlopeEstimate(run), model::BenettinEstimate(run)};
}

RunRecord MakeRecord(const std::vector<std::string>& words, const LyapunovOptions& o) {
    RunRecord record("lyapunov", words);
    record.Add("method", MethodWord(*o.method));
    o.run.Record(record);
    o.start.Record(record);
    record.Add("count", long(o.butterfly.count));
    record.Add("spread", o.butterfly.spread);
    o.model.Record(record);
    return record;
}

// The start of a run of the butterfly view, stepped to the duration with
// row(step, numbers) at every row; the notice of a run that ended early, or
// empty.
std::string StepLyapunov(const LyapunovOptions& o, const StopFlag* stop, model::LyapunovRun& run,
                         const std::function<void(long, const Row&)>& row) {
    StartMotion(o.model, *o.method, o.start);
    model::butterflySettings = o.butterfly;
    model::StartLyapunovRun(run, model::slotState[1], o.butterfly.count, o.butterfly.spread);
    return StepToDuration(
        o.run, *o.method, o.model.stepSize, stop, [&run] { return run.pendulums[0].t; },
        [&run] {
            const double before = run.pendulums[0].t;
            model::StepLyapunovRun(run);
            return run.pendulums[0].t > before;
        },
        [&](long step) { row(step, RowNumbers(run)); });
}

}  // namespace

ArrayRun ComputeLyapunov(const std::vector<std::string>& words, const StopFlag& stop) {
    CommandLine line("lyapunov", words);
    LyapunovOptions o;
    ReadOptions(line, o, ReadFor::Arrays);
    if (line.Failed()) {
        return ArrayRun::Refused(line.Error());
    }
    const auto records = LockModelRecords();
    ArrayRun result;
    result.NameColumns(kColumns);
    model::LyapunovRun run;
    const std::string notice =
        StepLyapunov(o, &stop, run, [&](long step, const Row& numbers) { result.AddRow({step}, numbers); });
    result.End(notice, stop, MakeRecord(words, o));
    return result;
}

int RunLyapunovCommand(const std::vector<std::string>& words) {
    CommandLine line("lyapunov", words);
    LyapunovOptions o;
    ReadOptions(line, o, ReadFor::Files);
    Outputs outputs("lyapunov");
    platform::SaveFile* csvFile = outputs.Add("--csv", o.run.csvPath);
    platform::SaveFile* metaFile = outputs.Add("--meta", o.record.metaPath);
    if (auto exitCode = outputs.Start(line, std::string(kHelpHead) + kStartOptionsHelp + kHelpTail + kStepLimitHelp)) {
        return *exitCode;
    }

    const RunRecord record = MakeRecord(words, o);
    platform::CsvFile csv(*csvFile, kColumns, o.record.Comments(record));
    model::LyapunovRun run;
    const std::string notice =
        StepLyapunov(o, nullptr, run, [&](long step, const Row& numbers) { csv.Row({step}, numbers); });
    int exitCode = 0;
    if (!notice.empty()) {
        std::fprintf(stderr, "pendulum lyapunov: %s\n", notice.c_str());
        exitCode = 1;
    }
    RecordOptions::WriteMeta(metaFile, record);
    if (metaFile != nullptr && !outputs.Commit(metaFile)) {
        exitCode = 1;
    }
    if (!outputs.Commit(csvFile)) {
        return 1;
    }
    // With the rows on standard output, the summary goes beside them.
    std::fprintf(outputs.Notices(), "t = %.6g s: slope %.6g 1/s, Benettin %.6g 1/s, separation %.6g\n",
                 run.pendulums[0].t, model::SlopeEstimate(run), model::BenettinEstimate(run), run.separation);
    return exitCode;
}

}  // namespace batch
