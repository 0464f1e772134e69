// The trajectory subcommand.
#include "batch/trajectory_command.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "batch/command_line.h"
#include "batch/csv_file.h"
#include "batch/motion_run.h"
#include "model/equations.h"
#include "model/integrators.h"

namespace batch {
namespace {

constexpr const char* kHelpHead =
    "usage: pendulum trajectory --method euler|leapfrog|rk4|adaptive --duration S --csv FILE\n"
    "                           [OPTIONS]\n"
    "Integrates one motion from t = 0 as the simulation views do and writes its state and\n"
    "energies every K steps.\n"
    "  --method NAME              euler, leapfrog, rk4 (Runge-Kutta) or adaptive (Runge-Kutta\n"
    "                             with the step controlled by the energy change) (required)\n"
    "  --duration S               time to integrate, greater than 0 (required)\n";
constexpr const char* kHelpTail =
    "  --every K                  a row every K steps, the start being step 0 (default 1)\n"
    "  --csv FILE                 step,t,phi_deg,psi_deg,phidot,psidot,ekin1,ekin2,epot1,\n"
    "                             epot2,etotal (required)\n"
    "  --quiet                    no progress bar\n"
    "  --help                     show this text\n";

struct TrajectoryOptions {
    ModelOptions model;
    std::optional<model::IntegrationMethod> method;
    StartOptions start;
    MotionRunOptions run;
    bool help = false;
};

void ReadOptions(CommandLine& line, TrajectoryOptions& o) {
    while (line.Next()) {
        const std::string& option = line.Option();
        if (o.model.Read(line) || o.start.Read(line) || ReadMethod(line, o.method) || o.run.Read(line)) {
        } else if (option == "--help" || option == "-h") {
            o.help = true;
        } else {
            line.FailUnknown();
        }
    }
    if (line.Failed() || o.help) {
        return;
    }
    if (!o.method) {
        line.Fail("--method is required (see pendulum trajectory --help)");
    } else {
        o.run.Check(line, *o.method, o.model);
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
    if (auto exitCode = line.Finish(o.help, std::string(kHelpHead) + kStartOptionsHelp + kHelpTail + kStepLimitHelp)) {
        return *exitCode;
    }

    StartMotion(o.model, *o.method, o.start);

    CsvFile csv;
    if (!csv.Open(o.run.csvPath, {"step", "t", "phi_deg", "psi_deg", "phidot", "psidot", "ekin1", "ekin2", "epot1",
                                  "epot2", "etotal"})) {
        std::fprintf(stderr, "pendulum trajectory: cannot write '%s'\n", o.run.csvPath.c_str());
        return 1;
    }
    const int exitCode = StepToDuration(
        "trajectory", o.run, *o.method, o.model.stepSize, [] { return model::slotState[1].t; },
        [] {
            model::StepSlot();
            if (!(model::slotNext[1].t > model::slotState[1].t)) {
                return false;
            }
            model::CommitState(model::slotState[1], model::slotNext[1]);
            return true;
        },
        [&csv](long step) { WriteRow(csv, step); });
    if (!csv.Commit()) {
        std::fprintf(stderr, "pendulum trajectory: cannot write '%s'\n", o.run.csvPath.c_str());
        return 1;
    }
    return exitCode;
}

}  // namespace batch
