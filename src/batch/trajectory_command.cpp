// The trajectory subcommand.
#include "batch/trajectory_command.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "batch/command_line.h"
#include "batch/csv_file.h"
#include "batch/progress.h"
#include "batch/run_record.h"
#include "model/equations.h"
#include "model/integrators.h"

namespace batch {
namespace {

constexpr const char* kHelp =
    "usage: pendulum trajectory --method euler|leapfrog|rk4|adaptive --duration S --csv FILE\n"
    "                           [OPTIONS]\n"
    "Integrates one motion from t = 0 as the simulation views do and writes its state and\n"
    "energies every K steps.\n"
    "  --method NAME              euler, leapfrog, rk4 (Runge-Kutta) or adaptive (Runge-Kutta\n"
    "                             with the step controlled by the energy change) (required)\n"
    "  --duration S               time to integrate, greater than 0 (required)\n"
    "  --phi0 DEG, --psi0 DEG     start angles of the inner and outer rod (default 90)\n"
    "  --phidot0 1/S, --psidot0 1/S  start angular velocities (default 0)\n"
    "  --every K                  a row every K steps, the start being step 0, and the final\n"
    "                             state always the last row (default 1)\n"
    "  --unwrap                   continuous angles, counting whole turns, instead of angles\n"
    "                             in (-180, 180]\n"
    "  --csv FILE                 step,t,phi_deg,psi_deg,phidot,psidot,ekin1,ekin2,epot1,\n"
    "                             epot2,etotal (required)\n"
    "  --quiet                    no progress bar\n"
    "  --help                     show this text\n";

// More steps than this would not end in any reasonable time.
constexpr double kMaxSteps = 1e12;

enum class Angles { Wrapped, Unwrapped };

struct TrajectoryOptions {
    ModelOptions model;
    RecordOptions record;
    std::optional<model::IntegrationMethod> method;
    model::InitialConditions start;
    std::optional<double> duration;
    long every = 1;
    Angles angles = Angles::Wrapped;
    std::string csvPath;
    bool quiet = false;
    bool help = false;
};

// The methods' names on the command line, in the order of their numbers.
constexpr std::array<std::string_view, 4> kMethodWords = {"euler", "leapfrog", "rk4", "adaptive"};

void ReadOptions(CommandLine& line, TrajectoryOptions& o) {
    o.start.t0 = 0.0;
    while (line.Next()) {
        const std::string& option = line.Option();
        double number = 0.0;
        if (o.model.Read(line) || o.record.Read(line)) {
        } else if (option == "--help" || option == "-h") {
            o.help = true;
        } else if (option == "--method") {
            if (const auto choice = line.Choice(kMethodWords)) {
                o.method = model::IntegrationMethod(*choice);
            }
        } else if (option == "--duration") {
            if (line.Number(number, Range::Positive)) {
                o.duration = number;
            }
        } else if (option == "--phi0") {
            line.Number(o.start.phi0, Range::Any);
        } else if (option == "--psi0") {
            line.Number(o.start.psi0, Range::Any);
        } else if (option == "--phidot0") {
            line.Number(o.start.phiDot0, Range::Any);
        } else if (option == "--psidot0") {
            line.Number(o.start.psiDot0, Range::Any);
        } else if (option == "--every") {
            line.Count(o.every, 1, 1'000'000'000'000);
        } else if (option == "--unwrap") {
            o.angles = Angles::Unwrapped;
        } else if (option == "--csv") {
            line.Text(o.csvPath);
        } else if (option == "--quiet" || option == "-q") {
            o.quiet = true;
        } else {
            line.FailUnknown();
        }
    }
    if (line.Failed() || o.help) {
        return;
    }
    if (!o.method) {
        line.Fail("--method is required (see pendulum trajectory --help)");
    } else if (!o.duration) {
        line.Fail("--duration is required (see pendulum trajectory --help)");
    } else if (o.csvPath.empty()) {
        line.Fail("--csv FILE is required");
    } else if (*o.method == model::IntegrationMethod::RungeKuttaAdapted && o.model.params.g == 0.0) {
        // The method menu of the program does not offer it either.
        line.Fail("--method adaptive needs a gravitational acceleration --g greater than 0");
    } else if (*o.method != model::IntegrationMethod::RungeKuttaAdapted &&
               *o.duration / o.model.stepSize > kMaxSteps) {
        line.Fail("--duration / --step gives more than 1e12 steps");
    }
}

RunRecord MakeRecord(const std::vector<std::string>& words, const TrajectoryOptions& o) {
    RunRecord record("trajectory", words);
    record.Add("method", kMethodWords[size_t(*o.method)]);
    record.Add("duration", *o.duration);
    record.Add("phi0_deg", o.start.phi0);
    record.Add("psi0_deg", o.start.psi0);
    record.Add("phidot0", o.start.phiDot0);
    record.Add("psidot0", o.start.psiDot0);
    record.Add("every", o.every);
    record.Add("angles", o.angles == Angles::Wrapped ? "wrapped" : "unwrapped");
    o.model.Record(record);
    return record;
}

// The whole turns the committed angles have been wrapped by, which
// --unwrap adds back.
struct Turns {
    double phi = 0.0;
    double psi = 0.0;

    // After a commit of the raw step result: a wrapped angle moved by 2 pi.
    void Count(const model::PendulumState& raw, const model::PendulumState& committed) {
        constexpr double twoPi = 2.0 * std::numbers::pi;
        if (committed.phi != raw.phi) {
            phi += raw.phi > committed.phi ? twoPi : -twoPi;
        }
        if (committed.psi != raw.psi) {
            psi += raw.psi > committed.psi ? twoPi : -twoPi;
        }
    }
};

void WriteRow(CsvFile& csv, long step, const Turns& turns) {
    const model::PendulumState& s = model::slotState[1];
    const double ekin1 = model::KineticEnergyInner();
    const double ekin2 = model::KineticEnergyOuter();
    const double epot1 = model::PotentialEnergyInner();
    const double epot2 = model::PotentialEnergyOuter();
    csv.Integer(step);
    csv.Number(s.t);
    // Without turns the angle is the committed one, bit for bit.
    csv.Number((turns.phi == 0.0 ? s.phi : s.phi + turns.phi) * 180.0 / std::numbers::pi);
    csv.Number((turns.psi == 0.0 ? s.psi : s.psi + turns.psi) * 180.0 / std::numbers::pi);
    csv.Number(s.phiDot);
    csv.Number(s.psiDot);
    csv.Number(ekin1);
    csv.Number(ekin2);
    csv.Number(epot1);
    csv.Number(epot2);
    // Added in the order of the views' energy read-out.
    csv.Number(ekin1 + ekin2 + epot1 + epot2);
    csv.EndRow();
}

}  // namespace

int RunTrajectoryCommand(const std::vector<std::string>& words) {
    CommandLine line("trajectory", words);
    TrajectoryOptions o;
    ReadOptions(line, o);
    if (auto exitCode = line.Finish(o.help, kHelp)) {
        return *exitCode;
    }

    o.model.Apply();
    model::integrationSettings.method = *o.method;
    model::initialConditions = o.start;
    model::ComputeMotionCoefficients();
    model::InitSlots();
    model::ResetAdaptiveStepControl();

    const RunRecord record = MakeRecord(words, o);
    CsvFile csv;
    if (!csv.Open(o.csvPath,
                  {"step", "t", "phi_deg", "psi_deg", "phidot", "psidot", "ekin1", "ekin2", "epot1", "epot2",
                   "etotal"},
                  o.record.Comments(record))) {
        std::fprintf(stderr, "pendulum trajectory: cannot write '%s'\n", o.csvPath.c_str());
        return 1;
    }
    const bool adaptive = *o.method == model::IntegrationMethod::RungeKuttaAdapted;
    const double duration = *o.duration;
    const long fixedSteps = adaptive ? 0 : FixedStepCount(duration, o.model.stepSize);
    int exitCode = o.record.WriteMeta(record, "trajectory") ? 0 : 1;
    Turns turns;
    long lastWritten = 0;
    long step = 0;
    {
        // Steps of the fixed-step methods; milliseconds of the motion for
        // the adaptive one, whose number of steps is not known ahead.
        auto done = [&](long steps) { return adaptive ? long(model::slotState[1].t * 1000.0) : steps; };
        ProgressBar progress(adaptive ? "ms of motion" : "steps",
                             adaptive ? long(std::ceil(duration * 1000.0)) : fixedSteps,
                             o.quiet ? ProgressBar::Display::Off : ProgressBar::Display::Auto);
        WriteRow(csv, 0, turns);
        for (step = 1; adaptive ? model::slotState[1].t < duration : step <= fixedSteps; ++step) {
            model::StepSlot();
            if (!(model::slotNext[1].t > model::slotState[1].t)) {
                std::fprintf(stderr,
                             "pendulum trajectory: the step no longer advances the time at t = %.17g s; "
                             "the rows so far are written\n",
                             model::slotState[1].t);
                exitCode = 1;
                break;
            }
            model::CommitState(model::slotState[1], model::slotNext[1]);
            if (o.angles == Angles::Unwrapped) {
                turns.Count(model::slotNext[1], model::slotState[1]);
            }
            if (step % o.every == 0) {
                WriteRow(csv, step, turns);
                lastWritten = step;
            }
            if (step % 4096 == 0) {
                progress.Set(done(step));
            }
        }
        // The final state, whatever --every is.
        if (lastWritten != step - 1) {
            WriteRow(csv, step - 1, turns);
        }
        progress.Set(done(step - 1));
    }
    if (!csv.Commit()) {
        std::fprintf(stderr, "pendulum trajectory: cannot write '%s'\n", o.csvPath.c_str());
        return 1;
    }
    return exitCode;
}

}  // namespace batch
