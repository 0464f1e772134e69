// The trajectory subcommand.
#include "batch/trajectory_command.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "batch/command_line.h"
#include "batch/csv_file.h"
#include "batch/progress.h"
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
    "  --every K                  a row every K steps, the start being step 0 (default 1)\n"
    "  --csv FILE                 step,t,phi_deg,psi_deg,phidot,psidot,ekin1,ekin2,epot1,\n"
    "                             epot2,etotal (required)\n"
    "  --quiet                    no progress bar\n"
    "  --help                     show this text\n";

// More steps than this would not end in any reasonable time.
constexpr double kMaxSteps = 1e12;

struct TrajectoryOptions {
    ModelOptions model;
    std::optional<model::IntegrationMethod> method;
    model::InitialConditions start;
    std::optional<double> duration;
    long every = 1;
    std::string csvPath;
    bool quiet = false;
    bool help = false;
};

std::optional<model::IntegrationMethod> MethodNamed(std::string_view name) {
    if (name == "euler") return model::IntegrationMethod::Euler;
    if (name == "leapfrog") return model::IntegrationMethod::Leapfrog;
    if (name == "rk4") return model::IntegrationMethod::RungeKuttaSimple;
    if (name == "adaptive") return model::IntegrationMethod::RungeKuttaAdapted;
    return std::nullopt;
}

void ReadOptions(CommandLine& line, TrajectoryOptions& o) {
    o.start.t0 = 0.0;
    while (line.Next()) {
        const std::string& option = line.Option();
        std::string text;
        double number = 0.0;
        if (o.model.Read(line)) {
        } else if (option == "--help" || option == "-h") {
            o.help = true;
        } else if (option == "--method") {
            if (line.Text(text)) {
                o.method = MethodNamed(text);
                if (!o.method) {
                    line.Fail("--method needs euler, leapfrog, rk4 or adaptive, not '" + text + "'");
                }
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

void WriteRow(CsvFile& csv, long step) {
    const model::PendulumState& s = model::slotState[1];
    const double ekin1 = model::KineticEnergyInner();
    const double ekin2 = model::KineticEnergyOuter();
    const double epot1 = model::PotentialEnergyInner();
    const double epot2 = model::PotentialEnergyOuter();
    csv.Integer(step);
    csv.Number(s.t);
    csv.Number(s.phi * 180.0 / std::numbers::pi);
    csv.Number(s.psi * 180.0 / std::numbers::pi);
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

    CsvFile csv;
    if (!csv.Open(o.csvPath, {"step", "t", "phi_deg", "psi_deg", "phidot", "psidot", "ekin1", "ekin2", "epot1",
                              "epot2", "etotal"})) {
        std::fprintf(stderr, "pendulum trajectory: cannot write '%s'\n", o.csvPath.c_str());
        return 1;
    }
    const bool adaptive = *o.method == model::IntegrationMethod::RungeKuttaAdapted;
    const double duration = *o.duration;
    const long fixedSteps = adaptive ? 0 : FixedStepCount(duration, o.model.stepSize);
    int exitCode = 0;
    {
        constexpr long kProgressUnits = 1000;
        ProgressBar progress("steps", kProgressUnits,
                             o.quiet ? ProgressBar::Display::Off : ProgressBar::Display::Auto);
        WriteRow(csv, 0);
        for (long step = 1; adaptive ? model::slotState[1].t < duration : step <= fixedSteps; ++step) {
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
            if (step % o.every == 0) {
                WriteRow(csv, step);
            }
            if (step % 4096 == 0) {
                progress.Set(long(model::slotState[1].t / duration * kProgressUnits));
            }
        }
        progress.Set(exitCode == 0 ? kProgressUnits : long(model::slotState[1].t / duration * kProgressUnits));
    }
    if (!csv.Commit()) {
        std::fprintf(stderr, "pendulum trajectory: cannot write '%s'\n", o.csvPath.c_str());
        return 1;
    }
    return exitCode;
}

}  // namespace batch
