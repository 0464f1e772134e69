// The options the subcommands share, read by platform::CommandLine.
#pragma once

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "model/integrators.h"
#include "model/state.h"
#include "platform/command_line.h"

namespace cli {

class RunRecord;

using platform::CommandLine;
using platform::ParseNumber;
using platform::ParseNumbers;
using platform::Range;

// The same angle in (-180, 180] degrees. Exact: fmod is exact, and so is
// the one turn added or taken away after it. A start angle of 1e10 degrees
// would otherwise leave the sine and cosine no precision at all.
double ReduceAngle(double degrees);
// An angle in degrees, any finite number, reduced into (-180, 180].
bool ReadAngle(CommandLine& line, double& out);
// Refuses, into line, a span from min to max that is empty or whose width
// is no finite number (-1e308,1e308).
void CheckSpan(CommandLine& line, std::string_view option, double min, double max);

// The end of a subcommand's options: its help text with the options all
// share after it, the version, or the error, as CommandLine::Finish.
std::optional<int> FinishOptions(const CommandLine& line, std::string_view helpText);

using model::FixedStepCount;

// The options both subcommands share: the pendulum and the integration.
struct ModelOptions {
    model::PendulumParams params;
    double stepSize = model::IntegrationSettings{}.stepSize;
    double tolerance = model::IntegrationSettings{}.tolerance;

    // Reads the current option when it is one of these; false when it is not.
    bool Read(CommandLine& line);
    // After all options: refuses parameters whose energies are not finite,
    // and for the adaptive method a tolerance that is not below the
    // pendulum's range of potential energy (any step would pass it).
    void Check(CommandLine& line, bool adaptive) const;
    // Into the program-wide records the model reads.
    void Apply() const;
    // The motion these options give with the method.
    model::MotionModel Motion(model::IntegrationMethod method) const;
    // Adds these parameters to the record of a run.
    void Record(RunRecord& record) const;
};

// The guard every integration of a subcommand has, whatever its method:
// --max-steps K. A fixed-step run of more steps is refused before it
// starts; any run stops when it reaches the limit.
struct StepLimit {
    static constexpr long kDefault = 100'000'000;
    // 10^12, or what a 32-bit long holds.
    static constexpr long kLargest = long(std::min<long long>(1'000'000'000'000LL, std::numeric_limits<long>::max()));
    long maxSteps = kDefault;

    // Reads the current option when it is --max-steps; false when it is not.
    bool Read(CommandLine& line);
    // The refusal of a fixed-step run of duration / stepSize steps, into line.
    void CheckFixedSteps(CommandLine& line, double duration, double stepSize) const;
    // Whether step number `step` (from 1) may be made.
    bool Allows(long step) const { return step <= maxSteps; }
};

inline constexpr const char* kStepLimitHelp =
    "  --max-steps K              stop after K steps, the rows so far written (default\n"
    "                             100000000); a fixed-step run of more steps is refused\n";

// The start of a motion: --phi0, --psi0 in degrees (reduced into one turn),
// --phidot0, --psidot0 in 1/s, from t = 0.
struct StartOptions {
    model::InitialConditions start = [] {
        model::InitialConditions c;
        c.t0 = 0.0;
        return c;
    }();

    // Reads the current option when it is one of these; false when it is not.
    bool Read(CommandLine& line);
    // The start angles (as reduced) and velocities into the run record.
    void Record(RunRecord& record) const;
};

inline constexpr const char* kStartOptionsHelp =
    "  --phi0 DEG, --psi0 DEG     start angles of the inner and outer rod (default 90), taken\n"
    "                             into (-180, 180] (370 is 10)\n"
    "  --phidot0 1/S, --psidot0 1/S  start angular velocities (default 0)\n";

// euler, leapfrog, rk4, adaptive or gauss; nullopt for any other name.
std::optional<model::IntegrationMethod> MethodNamed(std::string_view name);
// The name of a method on the command line.
std::string_view MethodWord(model::IntegrationMethod method);
// Reads --method into method; true when the current option was --method.
bool ReadMethod(CommandLine& line, std::optional<model::IntegrationMethod>& method);

inline constexpr const char* kModelOptionsHelp =
    "  --m1 KG, --m2 KG           masses of the inner and outer bob (default 1)\n"
    "  --l1 M, --l2 M             lengths of the inner and outer rod (default 1)\n"
    "  --g M/S^2                  gravitational acceleration, 0 or more (default 9.81)\n"
    "  --step S                   base step size (default 0.003)\n"
    "  --tolerance J              energy change allowed per adaptive step (default 1e-08)\n";

inline constexpr const char* kCommonOptionsHelp =
    "  --version                  show the program's name, version and source revision\n";

}  // namespace cli
