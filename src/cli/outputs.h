// The files a subcommand writes, all named and opened before its work: two
// outputs that name one file (links followed) or both standard output are
// refused, and each output's temporary is made at once, so that a target
// that cannot be written ends the run before any work is lost on it.
#pragma once

#include <cstdio>
#include <list>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "cli/run_record.h"
#include "platform/save_file.h"

namespace cli {

class Outputs {
public:
    explicit Outputs(std::string command) : command_(std::move(command)) {}

    // An output given by option; nullptr for an empty path (not asked for).
    // The file is opened by Open and written after the work.
    platform::SaveFile* Add(std::string_view option, const std::string& path);
    // Refuses two outputs that name one file, into line.
    void CheckDistinct(CommandLine& line) const;
    // Opens every output; false, after telling the first that cannot be
    // made and why, when one cannot.
    [[nodiscard]] bool Open();
    // After the options: CheckDistinct, then FinishOptions, then Open. The
    // exit code when the run ends here (help, a refusal, an output that
    // cannot be made), nullopt to go on to the work.
    std::optional<int> Start(CommandLine& line, std::string_view helpText);
    // Commits the file; false after telling why it could not be written.
    [[nodiscard]] bool Commit(platform::SaveFile* file);
    // Writes the run record into the --meta output and commits it; true
    // when none was asked for.
    [[nodiscard]] bool CommitMeta(platform::SaveFile* file, const RunRecord& record);

    // Where summaries and notices go: standard output, unless an output is
    // written there, which then holds the data alone.
    std::FILE* Notices() const;

private:
    struct Output {
        std::string option;
        std::string path;
        platform::SaveFile file;
    };
    void Tell(const Output& output) const;

    std::string command_;
    std::list<Output> outputs_;
};

}  // namespace cli
