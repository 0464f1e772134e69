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
// Splits at commas and parses count numbers; spaces around each are allowed.
bool ParseNumbers(std::string_view text, size_t count, std::vector<double>& out);

// The number of steps of a fixed-step method over the duration: a quotient
// a hair off a whole number (0.3 / 0.003) counts as that number, any other
// is rounded up.
long FixedStepCount(double duration, double stepSize);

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

inline constexpr const char* kModelOptionsHelp =
    "  --m1 KG, --m2 KG           masses of the inner and outer bob (default 1)\n"
    "  --l1 M, --l2 M             lengths of the inner and outer rod (default 1)\n"
    "  --g M/S^2                  gravitational acceleration, 0 or more (default 9.81)\n"
    "  --step S                   base step size (default 0.003)\n"
    "  --tolerance J              energy change allowed per adaptive step (default 1e-08)\n";

}  // namespace batch
