// The command-line reader.
#include "platform/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/build_info.h"
#include "platform/decimal.h"

namespace platform {
namespace {

// The optimal string alignment distance: insertions, deletions, changes
// and swaps of two neighbours.
size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b; row and
    // column 0 stand for the empty prefix, reached by deletions or insertions alone.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // The last two letters are swapped, so the cost is one more than before both: "ab" to
            // "ba" takes 1 instead of 2 changes.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The option names of a help text: the words starting with "-" at the
// start of its option lines ("  --m1 KG, --m2 KG   ...").
std::vector<std::string> OptionNames(std::string_view helpText) {
    std::vector<std::string> names;
    size_t at = 0;
    while (at < helpText.size()) {
        size_t end = helpText.find('\n', at);
        if (end == std::string_view::npos) {
            end = helpText.size();
        }
        std::string_view line = helpText.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with("  -")) {
            continue;
        }
        // The names and arguments end where the text starts, after a gap.
        const size_t gap = line.find("  ", 2);
        // Cuts off the indent and the description, so that dashes in the description are not taken
        // for options.
        line = line.substr(2, gap == std::string_view::npos ? std::string_view::npos : gap - 2);
        for (size_t start = 0; start < line.size();) {
            const size_t stop = std::min(line.find_first_of(" ,|=", start), line.size());
            if (line[start] == '-') {
                names.emplace_back(line.substr(start, stop - start));
            }
            // Steps over an argument to the next name: in "--m1 KG, --m2 KG" the search from the
            // end of "--m1" finds ", -", and start + 2 lands on "--m2".
            start = line.find(", -", stop);
            start = start == std::string_view::npos ? line.size() : start + 2;
        }
    }
    return names;
}

}  // namespace

CommandLine::CommandLine(std::string command, std::vector<std::string> words, Positional positional)
    : command_(std::move(command)), words_(std::move(words)), keepsArguments_(positional == Positional::Kept) {}

bool CommandLine::Next() {
    // Value clears the inline value when it takes it, so one still here means the caller treated
    // the previous option as having none. The failure then makes Done() true and ends reading just
    // below.
    if (inlineValue_) {
        Fail(option_ + " takes no value");
    }
    if (Done() || next_ >= words_.size()) {
        return false;
    }
    const std::string word = words_[next_++];
    inlineValue_.reset();
    // Only the first "--" ends the options; a later one is an ordinary argument.
    if (word == "--" && !optionsEnded_) {
        optionsEnded_ = true;
        return Next();
    }
    const std::string name = command_.empty() ? "pendulum" : "pendulum " + command_;
    // A lone "-" counts as an argument. Negative numbers that belong to an option do not get here,
    // because Value has already consumed them.
    if (optionsEnded_ || word.size() < 2 || word[0] != '-') {
        if (keepsArguments_) {
            arguments_.push_back(word);
            return Next();
        }
        Fail("unexpected argument '" + word + "' (see " + name + " --help)");
        return false;
    }
    const size_t equals = word.find('=');
    // Only long options split at "="; a word such as "-x=3" stays whole as the option's name.
    if (word.starts_with("--") && equals != std::string::npos) {
        option_ = word.substr(0, equals);
        inlineValue_ = word.substr(equals + 1);
    } else {
        option_ = word;
    }
    if (option_ == "--help" || option_ == "-h") {
        help_ = true;
    } else if (option_ == "--version") {
        version_ = true;
    } else {
        return true;
    }
    // After --help or --version this call normally returns false through Done(), but it first
    // checks for an inline value, so "--help=yes" becomes an error.
    return Next();
}

// Takes the part after "=" if there is one, otherwise the next word whatever it starts with, so
// that "--window -90,90,-5,5" works. The price is that an option with its value left out swallows
// the option after it.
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
    // Catches "--name=", whose inline value is present but empty.
    if (out.empty()) {
        Fail(option_ + " needs a value");
        return false;
    }
    return true;
}

// Writes out only after every check has passed, so the caller's default survives a failure.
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
    // from_chars accepts neither a leading plus sign nor spaces, so "+5" is refused here though
    // Number has a rule for the sign. "12.5" stops at the point and fails the end check; a number
    // too large for long sets error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        Fail(option_ + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not '" +
             text + "'");
        return false;
    }
    out = value;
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
        // Builds the list for the error message while searching: for three choices the separators
        // are nothing, ", " and " or ", giving "a, b or c".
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
    // Side 0 is the text before the first "x", side 1 the text after it. Without an "x" the loop
    // does not run, so x + 1 is not used on npos. In "512x5x" the second side stops before the end
    // and is refused.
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

// Keeps the first error only, so that failures following from it do not hide the cause.
void CommandLine::Fail(std::string message) {
    if (!error_) {
        error_ = std::move(message);
    }
}

void CommandLine::FailUnknown() {
    // Remembers the option only if its error will be the one kept; otherwise Error would add a
    // suggestion to an unrelated message.
    if (!error_) {
        unknown_ = option_;
    }
    // The value of an unknown option is no concern of ours.
    inlineValue_.reset();
    Fail("unknown option '" + option_ + "'");
}

std::string CommandLine::Error(std::string_view helpText) const {
    std::string error = error_.value_or("");
    if (!unknown_.empty()) {
        // names owns the strings that candidates and nearest merely view, so it must live until
        // the suggestion has been copied into error.
        const std::vector<std::string> names = OptionNames(helpText);
        const std::vector<std::string_view> candidates(names.begin(), names.end());
        const std::string_view nearest = NearestWord(unknown_, candidates);
        if (!nearest.empty()) {
            error += "; did you mean '" + std::string(nearest) + "'?";
        }
        error += std::string(" (see pendulum") + (command_.empty() ? "" : " ") + command_ + " --help)";
    }
    return error;
}

std::string CommandLine::ErrorLine(std::string_view helpText) const {
    return "pendulum" + (command_.empty() ? std::string() : " " + command_) + ": " + Error(helpText);
}

// An error wins over help: "--help=yes" sets both, prints the error line and returns 2.
std::optional<int> CommandLine::Finish(std::string_view helpText) const {
    if (Failed()) {
        std::fprintf(stderr, "%s\n", ErrorLine(helpText).c_str());
        return 2;
    }
    if (help_) {
        std::fwrite(helpText.data(), 1, helpText.size(), stdout);
        return 0;
    }
    if (version_) {
        std::printf("%s\n", VersionLine().c_str());
        return 0;
    }
    return std::nullopt;
}

std::string_view NearestWord(std::string_view word, std::span<const std::string_view> candidates) {
    std::string_view best;
    // Starting at 3 with a strict comparison admits distances up to 2, and of equally near
    // candidates the first wins.
    size_t bestDistance = 3;
    for (const std::string_view candidate : candidates) {
        const size_t distance = EditDistance(word, candidate);
        // Short names need a closer match, dashes included in the length: "--m1" is suggested at
        // distance 1 (2 < 4) but not at 2, and "-h" not even at 1.
        if (distance < bestDistance && 2 * distance < candidate.size()) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

bool ParseNumber(std::string_view text, double& out) {
    // The shell user may write a plus sign in front.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    const std::optional<double> value = ParseDecimal(text);
    // Infinities and NaN are refused here, so the range checks in Number see finite values only.
    if (!value || !std::isfinite(*value)) {
        return false;
    }
    out = *value;
    return true;
}

// Collects into a local list and hands it over only when every field parses and the count is
// right; on failure out keeps its contents.
bool ParseNumbers(std::string_view text, size_t count, std::vector<double>& out) {
    std::vector<double> values;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // At the last field comma is npos, and substr clamps the oversized length to the end of
        // the text.
        std::string_view field = text.substr(start, comma - start);
        // The cast is needed because isspace is undefined for negative char values, which bytes
        // above 127 can be.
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

}  // namespace platform
