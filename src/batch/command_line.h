// Reading the options of a subcommand: "--name VALUE" or "--name=VALUE",
// numbers checked strictly (the whole word, finite, within the option's
// range). The first error is kept as a one-line message and ends reading.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/integrators.h"
#include "model/state.h"

namespace batch {

class RunRecord;

enum class Range {
    Any,          // any finite number
    NonNegative,  // >= 0
    Positive,     // > 0
};

class CommandLine {
public:
    CommandLine(std::string command, std::vector<std::string> words);

    // The next option into option; false at the end of the words or after
    // an error. A word that is not an option is an error.
    bool Next();
    const std::string& Option() const { return option_; }

    // The value of the current option, as text or checked numbers; false,
    // with the error kept, when it is missing or wrong.
    bool Text(std::string& out);
    bool Number(double& out, Range range);
    bool Count(long& out, long min, long max);
    // An angle in degrees, any finite number, reduced into (-180, 180] as
    // ReduceAngle does.
    bool Angle(double& out);
    // count numbers separated by commas, as in --window -90,90,-5,5.
    bool Numbers(std::vector<double>& out, size_t count);
    // One of the words, as in --measure flip: its index, or nullopt with
    // the error "OPTION needs a, b or c, not 'x'" kept.
    std::optional<size_t> Choice(std::span<const std::string_view> choices);
    std::optional<size_t> Choice(std::initializer_list<std::string_view> choices) {
        return Choice(std::span(choices.begin(), choices.size()));
    }
    // WIDTHxHEIGHT, each from 1 to maxSide, as in --size 512x512.
    bool Size(int& width, int& height, int maxSide);

    void Fail(std::string message);
    void FailUnknown();
    bool Failed() const { return error_.has_value(); }
    // "pendulum COMMAND: message".
    std::string ErrorLine() const;
    const std::string& Command() const { return command_; }
    // After the options are read: prints the help (exit code 0) or the
    // error line (exit code 2) and returns that code; nullopt to go on.
    std::optional<int> Finish(bool help, std::string_view helpText) const;

private:
    bool Value(std::string& out);

    std::string command_;
    std::vector<std::string> words_;
    size_t next_ = 0;
    std::string option_;
    std::optional<std::string> inlineValue_;
    std::optional<std::string> error_;
};

// Parses the whole word as one finite number.
bool ParseNumber(std::string_view text, double& out);
// The same angle in (-180, 180] degrees. Exact: fmod is exact, and so is
// the one turn added or taken away after it. A start angle of 1e10 degrees
// would otherwise leave the sine and cosine no precision at all.
double ReduceAngle(double degrees);
// Splits at commas and parses count numbers; spaces around each are allowed.
bool ParseNumbers(std::string_view text, size_t count, std::vector<double>& out);

using model::FixedStepCount;

// The options both subcommands share: the pendulum and the integration.
struct ModelOptions {
    model::PendulumParams params;
    double stepSize = model::IntegrationSettings{}.stepSize;
    double tolerance = model::IntegrationSettings{}.tolerance;

    // Reads the current option when it is one of these; false when it is not.
    bool Read(CommandLine& line);
    // Into the program-wide records the model reads.
    void Apply() const;
    // Adds these parameters to the record of a run.
    void Record(RunRecord& record) const;
};

// The guard every integration of a subcommand has, whatever its method:
// --max-steps K. A fixed-step run of more steps is refused before it
// starts; any run stops when it reaches the limit.
struct StepLimit {
    static constexpr long kDefault = 100'000'000;
    static constexpr long kLargest = 1'000'000'000'000;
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

// euler, leapfrog, rk4 or adaptive; nullopt for any other name.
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

}  // namespace batch
