// What a scientist keeps beside the numbers of a run: the command line, the
// program's version, source revision and compiler, how the work was shared
// (lanes, threads, MPI ranks) and every parameter the run used, defaults
// included. Every subcommand writes it as a JSON file (--meta FILE.json),
// when asked (--csv-comments) as '#' comment lines at the top of its CSV
// files, and into its PNG files as text chunks.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/video/png_file.h"

namespace platform {
class SaveFile;
class CommandLine;
}  // namespace platform

namespace cli {

using platform::CommandLine;

class RunRecord {
public:
    // command is the subcommand's name, words its arguments as given.
    RunRecord(std::string command, std::vector<std::string> words);

    // Parameters in the order they are added.
    void Add(std::string_view name, double value);
    void Add(std::string_view name, long value);
    void Add(std::string_view name, std::string_view text);
    // How the work was done: cells computed at once in one thread, threads
    // and MPI processes (1, 1, 1 until set).
    void SetExecution(long lanes, long threads, long ranks);

    // "command: pendulum atlas --size 64x64", "version: 1.0.0", "revision:
    // ...", "compiler: ...", "lanes: 4", "threads: 8", "ranks: 1", then one
    // "name: value" a parameter.
    std::vector<std::string> CommentLines() const;
    // {"program", "version", "revision", "compiler", "lanes", "threads",
    // "ranks", "command": [words], "parameters": {...}}, in ASCII: every
    // other character escaped. The words must be valid UTF-8.
    std::string Json() const;
    // Software (name, version, revision) and Comment (the comment lines).
    std::vector<platform::video::PngText> PngTexts() const;

private:
    struct Entry {
        std::string name;
        std::string json;  // the value as JSON
        std::string text;  // the value as a comment shows it
    };

    std::string command_;
    std::vector<std::string> words_;
    std::vector<Entry> entries_;
    long lanes_ = 1;
    long threads_ = 1;
    long ranks_ = 1;
};

// Whether the text is valid UTF-8.
bool IsUtf8(std::string_view text);

// The options every subcommand shares for its record.
struct RecordOptions {
    std::string metaPath;
    bool csvComments = false;

    // Reads the current option when it is one of these; false when it is not.
    // A meta file is refused for a command line that is not valid UTF-8,
    // which JSON cannot hold.
    bool Read(CommandLine& line);
    // The comment lines for the CSV files: the record's when asked, else none.
    std::vector<std::string> Comments(const RunRecord& record) const;
};

inline constexpr const char* kRecordOptionsHelp =
    "  --meta FILE.json           write the command, the program's version and every\n"
    "                             parameter used to FILE.json\n"
    "  --csv-comments             start the CSV files with the same as '#' comment lines\n";

}  // namespace cli
