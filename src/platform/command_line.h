// The one reader of the command line, for the program's own options and
// every subcommand's: "--name VALUE" or "--name=VALUE", "--" ending the
// options, --help (-h) and --version taken everywhere, numbers checked
// strictly (the whole word, finite, within the option's range). The first
// error is kept as a one-line message and ends reading; an unknown option
// gets the nearest known one as a suggestion.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Range {
    Any,          // any finite number
    NonNegative,  // >= 0
    Positive,     // > 0
};

class CommandLine {
public:
    // command is the subcommand's name, empty for the program's own options.
    // Words that are no options are refused, or kept as Arguments().
    enum class Positional { Refused, Kept };
    CommandLine(std::string command, std::vector<std::string> words, Positional positional = Positional::Refused);

    // The next option into Option(); false at the end of the words, after
    // --help or --version, or after an error. A word that is not an option,
    // and every word after "--", is an argument: an error, or kept. A value
    // given to an option that takes none (--quiet=yes) is an error.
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
    // The current option is not one of the command's.
    void FailUnknown();
    bool Failed() const { return error_.has_value(); }
    bool HelpAsked() const { return help_; }
    bool VersionAsked() const { return version_; }
    // Nothing is left to do but Finish: an error, --help or --version.
    bool Done() const { return Failed() || help_ || version_; }
    // The error, with the nearest option of the help text as a suggestion
    // when it was an unknown option.
    std::string Error(std::string_view helpText = {}) const;
    // "pendulum COMMAND: error".
    std::string ErrorLine(std::string_view helpText = {}) const;
    const std::string& Command() const { return command_; }
    const std::vector<std::string>& Words() const { return words_; }
    const std::vector<std::string>& Arguments() const { return arguments_; }
    // After the options are read: prints the help or the version (exit code
    // 0) or the error line (exit code 2) and returns that code; nullopt to
    // go on.
    std::optional<int> Finish(std::string_view helpText) const;

private:
    bool Value(std::string& out);

    std::string command_;
    std::vector<std::string> words_;
    size_t next_ = 0;
    bool keepsArguments_ = false;
    std::vector<std::string> arguments_;
    bool optionsEnded_ = false;
    bool help_ = false;
    bool version_ = false;
    std::string option_;
    std::optional<std::string> inlineValue_;
    std::optional<std::string> error_;
    std::string unknown_;  // the unknown option, for the suggestion
};

// The candidate a mistyped word most likely meant (at most two letters
// added, dropped, changed or swapped, and fewer than half of them); empty
// when none is that near.
std::string_view NearestWord(std::string_view word, std::span<const std::string_view> candidates);

// Parses the whole word as one finite number.
bool ParseNumber(std::string_view text, double& out);
// Splits at commas and parses count numbers; spaces around each are allowed.
bool ParseNumbers(std::string_view text, size_t count, std::vector<double>& out);

}  // namespace platform
