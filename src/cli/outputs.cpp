// Outputs checked and opened before the work.
#include "cli/outputs.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <map>

namespace cli {
namespace {

// What the path writes to, the same for every spelling of it: "-" for
// standard output, the real folder and name for a file, nothing for a
// device other than a terminal (which any number of outputs may share, as
// /dev/null) or a path that cannot be written (which Open tells).
std::string Identity(const std::string& path) {
    const platform::SaveTarget target = platform::ResolveSaveTarget(path);
    if (target.standardOutput) {
        return "-";
    }
    if (target.error != 0) {
        return {};
    }
    // A direct target is told by its device and inode numbers, so two names of one existing file
    // match. The word in front keeps this form apart from the folder form below, which starts with
    // a slash.
    struct stat info {};
    if (target.direct) {
        if (::stat(target.path.c_str(), &info) != 0) {
            return {};
        }
        if (S_ISCHR(info.st_mode)) {
            return {};
        }
        return "inode " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    }
    // The file itself may not exist yet, so only its folder is resolved and the name is put back
    // after it. With an ordinary folder out, "out/../a.csv" and "a.csv" both become the current
    // folder followed by "/a.csv".
    char folder[PATH_MAX];
    if (::realpath(platform::FolderOf(target.path).c_str(), folder) == nullptr) {
        return {};
    }
    const size_t slash = target.path.rfind('/');
    return std::string(folder) + "/" + (slash == std::string::npos ? target.path : target.path.substr(slash + 1));
}

}  // namespace

platform::SaveFile* Outputs::Add(std::string_view option, const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    // The list never moves its elements, so the pointer returned stays valid while further outputs
    // are added.
    Output& output = outputs_.emplace_back();
    output.option = option;
    output.path = path;
    return &output.file;
}

void Outputs::CheckDistinct(CommandLine& line) const {
    std::map<std::string, const Output*> seen;
    for (const Output& output : outputs_) {
        const std::string identity = Identity(output.path);
        // Outputs without an identity are not compared with one another.
        if (identity.empty()) {
            continue;
        }
        // emplace keeps the earlier entry when the identity is already there, so at then points to
        // the output that clashes with this one.
        const auto [at, added] = seen.emplace(identity, &output);
        if (added) {
            continue;
        }
        if (identity == "-") {
            line.Fail(at->second->option + " and " + output.option + " both write to standard output");
        } else {
            line.Fail(at->second->option + " and " + output.option + " name the same file '" + output.path + "'");
        }
        // One clash is enough to refuse the run; later ones are not reported.
        return;
    }
}

bool Outputs::Open() {
    for (Output& output : outputs_) {
        if (!output.file.Open(output.path)) {
            Tell(output);
            return false;
        }
    }
    return true;
}

std::optional<int> Outputs::Start(CommandLine& line, std::string_view helpText) {
    // The comparison comes before FinishOptions, so that a clash ends the run there, and Open
    // comes last, so that a refused command line opens no output.
    if (!line.Done()) {
        CheckDistinct(line);
    }
    if (auto exitCode = FinishOptions(line, helpText)) {
        return exitCode;
    }
    return Open() ? std::nullopt : std::optional<int>(1);
}

bool Outputs::Commit(platform::SaveFile* file) {
    // The file is found by its address to have its path at hand for the message. A null pointer,
    // or a file not from Add, matches nothing and gives false without a message.
    for (Output& output : outputs_) {
        if (&output.file == file) {
            if (output.file.Commit()) {
                return true;
            }
            Tell(output);
            return false;
        }
    }
    return false;
}

bool Outputs::CommitMeta(platform::SaveFile* file, const RunRecord& record) {
    if (file == nullptr) {
        return true;
    }
    const std::string json = record.Json();
    file->Write(json.data(), json.size());
    return Commit(file);
}

std::FILE* Outputs::Notices() const {
    for (const Output& output : outputs_) {
        // Compared by identity rather than by spelling, so whatever resolves to standard output
        // sends the notices to standard error.
        if (Identity(output.path) == "-") {
            return stderr;
        }
    }
    return stdout;
}

void Outputs::Tell(const Output& output) const {
    std::fprintf(stderr, "pendulum %s: cannot write '%s': %s\n", command_.c_str(), output.path.c_str(),
                 output.file.Reason().c_str());
}

}  // namespace cli
