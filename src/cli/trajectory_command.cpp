// The trajectory subcommand.
#include "cli/trajectory_command.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "cli/command_line.h"
#include "cli/motion_run.h"
#include "cli/outputs.h"
#include "cli/run_record.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "platform/csv_file.h"

namespace cli {
namespace {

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
// The column list here is written by hand and has to follow kColumns.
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

// What ReadOptions fills in. method stays empty until --method is read, which is how a missing one
// is noticed; the code that makes the record and steps the motion dereferences it without asking.
struct TrajectoryOptions {
    ModelOptions model;
    RecordOptions record;
    std::optional<model::IntegrationMethod> method;
    StartOptions start;
    MotionRunOptions run;
    Angles angles = Angles::Wrapped;
};

// Errors are left in line instead of being returned, so a caller must consult line before it uses
// the options.
void ReadOptions(CommandLine& line, TrajectoryOptions& o, ReadFor purpose) {
    while (line.Next()) {
        const std::string& option = line.Option();
        // Offers the option to one group after another. The || stops at the first group that knows
        // it, and the empty body is right because that group has done the reading.
        if (o.model.Read(line) || o.record.Read(line) || o.start.Read(line) || ReadMethod(line, o.method) ||
            o.run.Read(line)) {
        } else if (option == "--unwrap") {
            o.angles = Angles::Unwrapped;
        } else {
            line.FailUnknown();
        }
    }
    // Leaves before the checks for the whole set of options, so method can still be empty after
    // this return.
    if (line.Done()) {
        return;
    }
    if (!o.method) {
        line.Fail("--method is required (see pendulum trajectory --help)");
    } else {
        // Runs only once the method is known, as it takes its value along with the model options.
        o.run.Check(line, *o.method, o.model, purpose);
    }
}

// Needs a method that is set. The order of the calls is the order of the parameters in the JSON
// and in the comment lines.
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
    // Multiples of 2 pi in radians, so that committed angle plus turns gives the continuous angle.
    double phi = 0.0;
    double psi = 0.0;

    // After a commit of the raw step result: a wrapped angle moved by 2 pi.
    void Count(const model::PendulumState& raw, const model::PendulumState& committed) {
        constexpr double twoPi = 2.0 * std::numbers::pi;
        if (committed.phi != raw.phi) {
            // A raw angle of 3.2 is committed as about -3.083; raw is the larger, so 2 pi is added
            // and the sum is 3.2 again. The exact comparison relies on a commit leaving an angle
            // it does not wrap unchanged, and one commit counts for one turn at most.
            phi += raw.phi > committed.phi ? twoPi : -twoPi;
        }
        if (committed.psi != raw.psi) {
            psi += raw.psi > committed.psi ? twoPi : -twoPi;
        }
    }
};

// The order has to match the values RowNumbers returns. Row takes its size from this list, less
// the step, which is passed separately as a whole number. A name added here without a value there
// would yield a column of zeros, since the missing array elements are zero-initialised.
constexpr std::array<std::string_view, 11> kColumns = {"step",  "t",     "phi_deg", "psi_deg", "phidot", "psidot",
                                                       "ekin1", "ekin2", "epot1",   "epot2",   "etotal"};

// The numbers of a row after its step: the columns from t on.
using Row = std::array<double, kColumns.size() - 1>;

// Only the two angles are converted to degrees; the velocities go out as the state holds them. A
// committed -3.083 with one turn of 2 pi gives 3.2 radians, written as about 183.35.
Row RowNumbers(const model::PendulumParams& p, const model::PendulumState& s, const Turns& turns) {
    const double ekin1 = model::KineticEnergyInner(p, s);
    const double ekin2 = model::KineticEnergyOuter(p, s);
    const double epot1 = model::PotentialEnergyInner(p, s);
    const double epot2 = model::PotentialEnergyOuter(p, s);
    // Without turns the angle is the committed one, bit for bit; the total
    // is added in the order of the views' energy read-out.
    return {s.t,
            (turns.phi == 0.0 ? s.phi : s.phi + turns.phi) * 180.0 / std::numbers::pi,
            (turns.psi == 0.0 ? s.psi : s.psi + turns.psi) * 180.0 / std::numbers::pi,
            s.phiDot,
            s.psiDot,
            ekin1,
            ekin2,
            epot1,
            epot2,
            ekin1 + ekin2 + epot1 + epot2};
}

// The motion from its start to the duration, as the views step it,
// row(step, numbers) at every row; the notice of a run that ended early, or
// empty.
std::string StepTrajectory(const TrajectoryOptions& o, const StopFlag* stop,
                           const std::function<void(long, const Row&)>& row) {
    const model::MotionModel motion = o.model.Motion(*o.method);
    model::PendulumState state = model::StartState(o.start.start);
    // The step writes its result here, so state stays at the last committed point until the result
    // is accepted.
    model::PendulumState next = state;
    // Lives outside the step callback because the control carries over from one step to the next;
    // it is reset once, before the first.
    model::AdaptiveStepControl control;
    model::ResetAdaptiveStepControl(control, motion);
    Turns turns;
    // StepToDuration drives the run through three callbacks: the time reached, one step, and one
    // row. They share state, next, control and turns by reference, so a row shows the state as
    // last committed.
    return StepToDuration(
        o.run, *o.method, o.model.stepSize, stop, [&state] { return state.t; },
        [&] {
            model::StepWithMethod(motion, state, next, control);
            // Written as a negated comparison so that a NaN time also fails, which next.t <=
            // state.t would let through. A step that does not advance is not committed, and false
            // reports it.
            if (!(next.t > state.t)) {
                return false;
            }
            model::CommitState(state, next);
            // Must follow the commit and precede the next step, while next still holds the raw
            // angles. For wrapped angles the turns stay zero.
            if (o.angles == Angles::Unwrapped) {
                turns.Count(next, state);
            }
            return true;
        },
        [&](long step) { row(step, RowNumbers(motion.params, state, turns)); });
}

}  // namespace

ArrayRun ComputeTrajectory(const std::vector<std::string>& words, const StopFlag& stop) {
    CommandLine line("trajectory", words);
    TrajectoryOptions o;
    ReadOptions(line, o, ReadFor::Arrays);
    // Has to come before the run, since a refused command line may have left the method empty.
    if (line.Failed()) {
        return ArrayRun::Refused(line.Error());
    }
    ArrayRun result;
    // The same names and order as in the CSV file, so both forms of the result agree.
    result.NameColumns(kColumns);
    const std::string notice =
        StepTrajectory(o, &stop, [&](long step, const Row& numbers) { result.AddRow({step}, numbers); });
    result.End(notice, stop, MakeRecord(words, o));
    return result;
}

int RunTrajectoryCommand(const std::vector<std::string>& words) {
    CommandLine line("trajectory", words);
    TrajectoryOptions o;
    ReadOptions(line, o, ReadFor::Files);
    MotionFiles files("trajectory");
    // An exit code means the command ends here; only without one are the options complete enough
    // to use.
    if (auto exitCode = files.Start(line, o.run, o.record, kHelpHead, kHelpTail)) {
        return *exitCode;
    }

    // Made before the run because the comment lines stand at the top of the CSV file, ahead of any
    // row. The same record serves again at the end.
    const RunRecord record = MakeRecord(words, o);
    platform::CsvFile csv(files.Csv(), kColumns, o.record.Comments(record));
    const std::string notice =
        StepTrajectory(o, nullptr, [&](long step, const Row& numbers) { csv.Row({step}, numbers); });
    return files.Finish(notice, record);
}

}  // namespace cli
