// What a scientist keeps beside the numbers of a run: the command line, the
// program's version and every parameter the run used, defaults included.
// Every subcommand writes it as a JSON file (--meta FILE.json) and, when
// asked (--csv-comments), as '#' comment lines at the top of its CSV files.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class CommandLine;
}

namespace batch {

using platform::CommandLine;

class RunRecord {
public:
    // command is the subcommand's name, words its arguments as given.
    RunRecord(std::string command, std::vector<std::string> words);

    // Parameters in the order they are added.
    void Add(std::string_view name, double value);
    void Add(std::string_view name, long value);
    void Add(std::string_view name, std::string_view text);

    // "command: pendulum atlas --size 64x64", "version: 1.0.0", then one
    // "name: value" a parameter.
    std::vector<std::string> CommentLines() const;
    // {"program", "version", "command": [words], "parameters": {...}}.
    std::string Json() const;

private:
    struct Entry {
        std::string name;
        std::string json;  // the value as JSON
        std::string text;  // the value as a comment shows it
    };

    std::string command_;
    std::vector<std::string> words_;
    std::vector<Entry> entries_;
};

// The options every subcommand shares for its record.
struct RecordOptions {
    std::string metaPath;
    bool csvComments = false;

    // Reads the current option when it is one of these; false when it is not.
    bool Read(CommandLine& line);
    // The comment lines for the CSV files: the record's when asked, else none.
    std::vector<std::string> Comments(const RunRecord& record) const;
    // Writes the meta file when one was asked for; false, with a message on
    // standard error, when it cannot be written.
    [[nodiscard]] bool WriteMeta(const RunRecord& record, std::string_view command) const;
};

inline constexpr const char* kRecordOptionsHelp =
    "  --meta FILE.json           write the command, the program's version and every\n"
    "                             parameter used to FILE.json\n"
    "  --csv-comments             start the CSV files with the same as '#' comment lines\n";

}  // namespace batch
