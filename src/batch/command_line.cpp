// Option reading of the subcommands.
#include "batch/command_line.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "batch/run_record.h"

namespace batch {

// Turns the words after a subcommand into checked settings. Next steps through the options, and
// for each one the Read functions of the option groups compare Option with their names and fetch
// the value through Number, Count, Angle and the like, which all draw it from Value. The value
// comes from behind the equals sign or from the next word. Errors are kept in error_ rather than
// returned: the first one stays, makes Next return false and is printed by Finish, which therefore
// has to come after the reading loop.
CommandLine::CommandLine(std::string command, std::vector<std::string> words)
    : command_(std::move(command)), words_(std::move(words)) {}

bool CommandLine::Next() {
    if (Failed() || next_ >= words_.size()) {
        return false;
    }
    const std::string& word = words_[next_++];
    inlineValue_.reset();
    if (word.size() < 2 || word[0] != '-') {
        Fail("unexpected argument '" + word + "' (see pendulum " + command_ + " --help)");
        return false;
    }
    const size_t equals = word.find('=');
    // Only words with two dashes are split, at the first equals sign: --csv=a=b gives the option
    // --csv and the value a=b.
    if (word.starts_with("--") && equals != std::string::npos) {
        option_ = word.substr(0, equals);
        inlineValue_ = word.substr(equals + 1);
    } else {
        option_ = word;
    }
    return true;
}

// An inline value goes first and is used up; otherwise the next word is taken whatever it looks
// like, so that --psi0 -90 reads -90. An inline value may be empty, and the callers have to deal
// with that.
bool CommandLine::Value(std::string& out) {
    if (inlineValue_) {
        out = *inlineValue_;
        inlineValue_.reset();
        return true;
    }
    if (next_ >= words_.size()) {
        Fail(option_ + " needs a value");
        return false;
    }
    out = words_[next_++];
    return true;
}

bool CommandLine::Text(std::string& out) {
    if (!Value(out)) {
        return false;
    }
    if (out.empty()) {
        Fail(option_ + " needs a value");
        return false;
    }
    return true;
}

// out is assigned only after every check, so a default in it survives a bad value.
bool CommandLine::Number(double& out, Range range) {
    std::string text;
    if (!Value(text)) {
        return false;
    }
    double value = 0.0;
    if (!ParseNumber(text, value)) {
        Fail(option_ + " needs a number, not '" + text + "'");
        return false;
    }
    if (range == Range::Positive && !(value > 0.0)) {
        Fail(option_ + " must be greater than 0, not " + text);
        return false;
    }
    if (range == Range::NonNegative && !(value >= 0.0)) {
        Fail(option_ + " must not be negative, not " + text);
        return false;
    }
    out = value;
    return true;
}

bool CommandLine::Count(long& out, long min, long max) {
    std::string text;
    if (!Value(text)) {
        return false;
    }
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must stop at the end of the text: 1e6 stops at the e and is refused, as are 12.5
    // and a leading plus sign. A number too large for long comes back as an error, not wrapped.
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        Fail(option_ + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not '" +
             text + "'");
        return false;
    }
    out = value;
    return true;
}

bool CommandLine::Angle(double& out) {
    if (!Number(out, Range::Any)) {
        return false;
    }
    out = ReduceAngle(out);
    return true;
}

bool CommandLine::Numbers(std::vector<double>& out, size_t count) {
    std::string text;
    if (!Value(text)) {
        return false;
    }
    if (!ParseNumbers(text, count, out)) {
        Fail(option_ + " needs " + std::to_string(count) + " numbers separated by commas, not '" + text + "'");
        return false;
    }
    return true;
}

std::optional<size_t> CommandLine::Choice(std::span<const std::string_view> choices) {
    std::string text;
    if (!Text(text)) {
        return std::nullopt;
    }
    std::string names;
    size_t index = 0;
    for (const std::string_view choice : choices) {
        if (text == choice) {
            return index;
        }
        // The list for the error message grows while the words are compared: three choices give
        // "a, b or c". A match returns before it is used.
        names += index == 0 ? "" : index + 1 == choices.size() ? " or " : ", ";
        names += choice;
        ++index;
    }
    Fail(option_ + " needs " + names + ", not '" + text + "'");
    return std::nullopt;
}

bool CommandLine::Size(int& width, int& height, int maxSide) {
    std::string text;
    if (!Value(text)) {
        return false;
    }
    const size_t x = text.find('x');
    int values[2] = {0, 0};
    bool ok = x != std::string::npos;
    // For 512x256 x is 3, so the halves are characters 0 to 2 and 4 to 6. from_chars has to use up
    // each half, which rules out 512x, x256 and 1x2x3; the first bad half ends the loop.
    for (int i = 0; ok && i < 2; ++i) {
        const char* first = text.data() + (i == 0 ? 0 : x + 1);
        const char* last = text.data() + (i == 0 ? x : text.size());
        const auto [end, error] = std::from_chars(first, last, values[i]);
        ok = first != last && error == std::errc() && end == last && values[i] >= 1 && values[i] <= maxSide;
    }
    if (!ok) {
        Fail(option_ + " needs WIDTHxHEIGHT, each from 1 to " + std::to_string(maxSide) + ", not '" + text + "'");
        return false;
    }
    width = values[0];
    height = values[1];
    return true;
}

void CommandLine::Fail(std::string message) {
    // A later error, such as a required option found missing because its value was refused, must
    // not hide the cause.
    if (!error_) {
        error_ = std::move(message);
    }
}

void CommandLine::FailUnknown() { Fail("unknown option '" + option_ + "' (see pendulum " + command_ + " --help)"); }

std::string CommandLine::ErrorLine() const { return "pendulum " + command_ + ": " + error_.value_or(""); }

bool ParseNumber(std::string_view text, double& out) {
    // from_chars takes no leading plus sign; the shell user may write one.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads inf and nan, hence the test for a finite value. Text left over, as in
    // 3kg, is refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

std::optional<int> CommandLine::Finish(bool help, std::string_view helpText) const {
    if (help && !Failed()) {
        std::fwrite(helpText.data(), 1, helpText.size(), stdout);
        std::fputs(kModelOptionsHelp, stdout);
        std::fputs(kRecordOptionsHelp, stdout);
        return 0;
    }
    if (Failed()) {
        std::fprintf(stderr, "%s\n", ErrorLine().c_str());
        return 2;
    }
    return std::nullopt;
}

double ReduceAngle(double degrees) {
    // fmod keeps the sign of degrees and stays between -360 and 360, so one turn is enough: 270
    // becomes -90, -270 becomes 90, and -180 becomes 180, as the lower end is not in the range.
    double reduced = std::fmod(degrees, 360.0);
    if (reduced > 180.0) {
        reduced -= 360.0;
    } else if (reduced <= -180.0) {
        reduced += 360.0;
    }
    return reduced;
}

bool ParseNumbers(std::string_view text, size_t count, std::vector<double>& out) {
    std::vector<double> values;
    size_t start = 0;
    for (;;) {
        // Without a further comma, substr cuts the huge length to the rest of the text. An empty
        // field fails in ParseNumber, so 1,,2 and a trailing comma are refused.
        const size_t comma = text.find(',', start);
        std::string_view field = text.substr(start, comma - start);
        while (!field.empty() && std::isspace(static_cast<unsigned char>(field.front()))) {
            field.remove_prefix(1);
        }
        while (!field.empty() && std::isspace(static_cast<unsigned char>(field.back()))) {
            field.remove_suffix(1);
        }
        double value = 0.0;
        if (!ParseNumber(field, value)) {
            return false;
        }
        values.push_back(value);
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (values.size() != count) {
        return false;
    }
    out = std::move(values);
    return true;
}

// True says that the option is one of these, not that its value was good: a refused value leaves
// the field as it was and the error in line. Callers can thus chain the groups with ||.
bool ModelOptions::Read(CommandLine& line) {
    const std::string& option = line.Option();
    if (option == "--m1") {
        line.Number(params.m1, Range::Positive);
    } else if (option == "--m2") {
        line.Number(params.m2, Range::Positive);
    } else if (option == "--l1") {
        line.Number(params.l1, Range::Positive);
    } else if (option == "--l2") {
        line.Number(params.l2, Range::Positive);
    } else if (option == "--g") {
        line.Number(params.g, Range::NonNegative);
    } else if (option == "--step") {
        line.Number(stepSize, Range::Positive);
    } else if (option == "--tolerance") {
        line.Number(tolerance, Range::Positive);
    } else {
        return false;
    }
    return true;
}

bool StepLimit::Read(CommandLine& line) {
    if (line.Option() != "--max-steps") {
        return false;
    }
    line.Count(maxSteps, 1, kLargest);
    return true;
}

void StepLimit::CheckFixedSteps(CommandLine& line, double duration, double stepSize) const {
    // Compared as doubles, since a huge quotient may not fit a long. Exactly maxSteps is allowed:
    // 10 s at 0.5 s are 20 steps and pass with a limit of 20.
    if (duration / stepSize > double(maxSteps)) {
        line.Fail("--duration / --step gives more than --max-steps " + std::to_string(maxSteps) + " steps");
    }
}

// Copies the values only; the motion coefficients have to be computed again after it, as
// StartMotion and ModelLease do.
void ModelOptions::Apply() const {
    model::pendulumParams = params;
    model::integrationSettings.stepSize = stepSize;
    model::integrationSettings.tolerance = tolerance;
}

bool StartOptions::Read(CommandLine& line) {
    const std::string& option = line.Option();
    if (option == "--phi0") {
        line.Angle(start.phi0);
    } else if (option == "--psi0") {
        line.Angle(start.psi0);
    } else if (option == "--phidot0") {
        line.Number(start.phiDot0, Range::Any);
    } else if (option == "--psidot0") {
        line.Number(start.psiDot0, Range::Any);
    } else {
        return false;
    }
    return true;
}

void StartOptions::Record(RunRecord& record) const {
    record.Add("phi0_deg", start.phi0);
    record.Add("psi0_deg", start.psi0);
    record.Add("phidot0", start.phiDot0);
    record.Add("psidot0", start.psiDot0);
}

namespace {

// The methods' names on the command line, in the order of their numbers.
constexpr std::array<std::string_view, 4> kMethodWords = {"euler", "leapfrog", "rk4", "adaptive"};

}  // namespace

std::optional<model::IntegrationMethod> MethodNamed(std::string_view name) {
    for (size_t i = 0; i < kMethodWords.size(); ++i) {
        if (kMethodWords[i] == name) {
            // The index becomes the enum value, so a new method needs the same place in
            // kMethodWords as in IntegrationMethod.
            return model::IntegrationMethod(i);
        }
    }
    return std::nullopt;
}

std::string_view MethodWord(model::IntegrationMethod method) { return kMethodWords.at(size_t(method)); }

bool ReadMethod(CommandLine& line, std::optional<model::IntegrationMethod>& method) {
    if (line.Option() != "--method") {
        return false;
    }
    std::string text;
    if (line.Text(text)) {
        method = MethodNamed(text);
        if (!method) {
            line.Fail("--method needs euler, leapfrog, rk4 or adaptive, not '" + text + "'");
        }
    }
    return true;
}

void ModelOptions::Record(RunRecord& record) const {
    record.Add("m1", params.m1);
    record.Add("m2", params.m2);
    record.Add("l1", params.l1);
    record.Add("l2", params.l2);
    record.Add("g", params.g);
    record.Add("step", stepSize);
    record.Add("tolerance", tolerance);
}

}  // namespace batch
