// The trajectory subcommand.
#include "batch/trajectory_command.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "batch/command_line.h"
#include "batch/motion_run.h"
#include "batch/outputs.h"
#include "batch/run_record.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "platform/csv_file.h"

namespace batch {
namespace {

// Integrates one motion and writes its state and energies as CSV rows. The motion lives in the
// model's shared slots: a step leaves its raw result in slotNext[1], CommitState brings it into
// slotState[1], and WriteRow reads the committed state from there. StepToDuration drives this
// through three callbacks that give the time, take a step and write a row. Options must be read
// and accepted before anything else runs, because the later calls dereference the chosen method.
constexpr const char* kHelpHead =
    "usage: pendulum trajectory --method euler|leapfrog|rk4|adaptive|gauss --duration S\n"
    "                           --csv FILE [OPTIONS]\n"
    "Integrates one motion from t = 0 as the simulation views do and writes its state and\n"
    "energies every K steps.\n"
    "example: pendulum trajectory --method rk4 --duration 20 --every 10 --csv motion.csv\n"
    "  --method NAME              euler, leapfrog, rk4 (Runge-Kutta), adaptive (Runge-Kutta\n"
    "                             with the step controlled by the energy change) or gauss\n"
    "                             (4th-order Gauss-Legendre, implicit and symplectic: the\n"
    "                             energy error stays bounded over long runs) (required)\n"
    "  --duration S               time to integrate, greater than 0 (required)\n";
constexpr const char* kHelpTail =
    "  --every K                  a row every K steps, the start being step 0, and the final\n"
    "                             state always the last row (default 1)\n"
    "  --unwrap                   continuous angles, counting whole turns, instead of angles\n"
    "                             in (-180, 180]\n"
    "  --csv FILE                 step,t,phi_deg,psi_deg,phidot,psidot,ekin1,ekin2,epot1,\n"
    "                             epot2,etotal (required)\n"
    "  --quiet                    no progress bar\n"
    "  --help                     show this text\n";

enum class Angles { Wrapped, Unwrapped };

struct TrajectoryOptions {
    ModelOptions model;
    RecordOptions record;
    std::optional<model::IntegrationMethod> method;
    StartOptions start;
    MotionRunOptions run;
    Angles angles = Angles::Wrapped;
};

void ReadOptions(CommandLine& line, TrajectoryOptions& o) {
    while (line.Next()) {
        const std::string& option = line.Option();
        // The empty branch is the normal case of an option that one of the shared readers took.
        // The || stops at the first reader that says yes, so the later ones are not offered the
        // same option.
        if (o.model.Read(line) || o.record.Read(line) || o.start.Read(line) || ReadMethod(line, o.method) ||
            o.run.Read(line)) {
        } else if (option == "--unwrap") {
            o.angles = Angles::Unwrapped;
        } else {
            line.FailUnknown();
        }
    }
    // Leaves before the check for --method, so that a request for help does not end in a complaint
    // about a missing option.
    if (line.Done()) {
        return;
    }
    // Tested first because the other branch dereferences the optional.
    if (!o.method) {
        line.Fail("--method is required (see pendulum trajectory --help)");
    } else {
        o.run.Check(line, *o.method, o.model);
    }
}

RunRecord MakeRecord(const std::vector<std::string>& words, const TrajectoryOptions& o) {
    RunRecord record("trajectory", words);
    record.Add("method", MethodWord(*o.method));
    o.run.Record(record);
    o.start.Record(record);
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
        // An exact comparison is enough, since an angle that was not wrapped is expected back
        // unchanged. A raw phi of 3.20 is committed as 3.20 - 6.283 = -3.083; raw is the larger,
        // so the offset grows by 2 pi and the row shows 3.20 rad again, about 183.3 degrees. One
        // step accounts for at most one turn per angle.
        if (committed.phi != raw.phi) {
            phi += raw.phi > committed.phi ? twoPi : -twoPi;
        }
        if (committed.psi != raw.psi) {
            psi += raw.psi > committed.psi ? twoPi : -twoPi;
        }
    }
};

// The order of the calls must match the column names given to the CsvFile in RunTrajectoryCommand,
// eleven in both places.
void WriteRow(platform::CsvFile& csv, long step, const Turns& turns) {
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
    Outputs outputs("trajectory");
    platform::SaveFile* csvFile = outputs.Add("--csv", o.run.csvPath);
    platform::SaveFile* metaFile = outputs.Add("--meta", o.record.metaPath);
    // The test is for the presence of an exit code, not its value, so a 0 also ends the command
    // here, before any step is computed.
    if (auto exitCode = outputs.Start(line, std::string(kHelpHead) + kStartOptionsHelp + kHelpTail + kStepLimitHelp)) {
        return *exitCode;
    }

    StartMotion(o.model, *o.method, o.start);

    const RunRecord record = MakeRecord(words, o);
    platform::CsvFile csv(*csvFile,
                {"step", "t", "phi_deg", "psi_deg", "phidot", "psidot", "ekin1", "ekin2", "epot1", "epot2", "etotal"},
                o.record.Comments(record));
    // Stays at zero unless --unwrap is given, which is why WriteRow needs no flag of its own.
    Turns turns;
    int exitCode = StepToDuration(
        "trajectory", o.run, *o.method, o.model.stepSize, [] { return model::slotState[1].t; },
        [&] {
            model::StepSlot();
            // A step that does not advance the time is refused before the commit, so the last good
            // state stays in place. At t = 1e16 a step of 0.5 rounds away and t would stand still.
            // Written as a negated > so that a NaN time is refused too.
            if (!(model::slotNext[1].t > model::slotState[1].t)) {
                return false;
            }
            model::CommitState(model::slotState[1], model::slotNext[1]);
            if (o.angles == Angles::Unwrapped) {
                turns.Count(model::slotNext[1], model::slotState[1]);
            }
            return true;
        },
        [&](long step) { WriteRow(csv, step, turns); });
    RecordOptions::WriteMeta(metaFile, record);
    if (metaFile != nullptr && !outputs.Commit(metaFile)) {
        exitCode = 1;
    }
    if (!outputs.Commit(csvFile)) {
        exitCode = 1;
    }
    return exitCode;
}

}  // namespace batch
