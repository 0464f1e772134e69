// The printer device and its jobs.
#include "platform/printer/printer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/host/backend.h"
#include "platform/host/file_io.h"
#include "platform/printer/print_command.h"
#include "platform/printer/print_job.h"

namespace platform::printer {
namespace {

enum class Target { Spool, Command, None };

struct PrinterState {
    Target target = Target::Spool;
    std::string spoolFolder = "hardcopy";
    // The default spool folder is an entry of drive C; like every path of
    // the DOS layer it is not followed where a link leads out of the drive.
    std::string confinedTo;
    std::vector<std::string> command;
    std::vector<uint8_t> job;
    int nextNumber = 1;
    std::string lastSpoolFile;
    bool fault = false;  // the last job could not be handed on (command or spool file)
    bool backgroundNotice = false;
};

PrinterState& State() {
    static PrinterState state;
    return state;
}

// Commands that print on in the background. They outlive the printer's
// settings; at the end of the process a command still being fed its job is
// stopped, so that it never prints half a job, and one that has it all is
// left to finish.
std::vector<std::unique_ptr<PrintCommand>>& Background() {
    static auto* commands = [] {
        auto* created = new std::vector<std::unique_ptr<PrintCommand>>;
        std::atexit([] {
            for (const auto& command : Background()) {
                if (command->Abandon()) {
                    std::fprintf(stderr, "pendulum: the print command %s was stopped before it had the whole job\n",
                                 command->program().c_str());
                }
            }
        });
        return created;
    }();
    return *commands;
}

void ReportCommandResult(const PrintCommand& command) {
    if (command.status() > 0) {
        std::fprintf(stderr, "pendulum: the print command %s ended with status %d\n", command.program().c_str(),
                     command.status());
    } else if (command.status() < 0) {
        std::fprintf(stderr, "pendulum: the print command %s failed: %s\n", command.program().c_str(),
                     command.error().c_str());
    }
}

void PumpEvents() { host::Current().Pump(); }

// A job as far as a PostScript hardcopy has it before it opens the device
// again: nothing, or its bare "%!" line.
bool OnlyBarePostScriptLine(const std::vector<uint8_t>& job) {
    const std::string_view text(reinterpret_cast<const char*>(job.data()), job.size());
    return text.empty() || text == "%!\r\n" || text == "%!\n";
}

// Makes the folder and the folders above it, as far as they are missing.
bool MakeFolders(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const size_t slash = folder.find_last_of('/', folder.size() > 1 ? folder.size() - 2 : 0);
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) {
        return false;
    }
    return ::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
}

// Whether the spool folder may be used: it is not a link that leads out of
// the drive it belongs to.
bool SpoolInsideItsDrive() {
    const PrinterState& state = State();
    if (state.confinedTo.empty()) {
        return true;
    }
    struct stat link {};
    if (::lstat(state.spoolFolder.c_str(), &link) != 0) {
        return errno == ENOENT;
    }
    if (!S_ISLNK(link.st_mode)) {
        return true;
    }
    char real[PATH_MAX];
    if (::realpath(state.spoolFolder.c_str(), real) == nullptr) {
        return false;
    }
    const std::string target = real;
    return target == state.confinedTo || target.starts_with(state.confinedTo + "/");
}

// The job file goes through the host seam like every file of the DOS layer,
// so that a full disk while saving it is seen, and tested. A job that cannot
// be saved leaves no partial file and is reported by the printer's next
// open, as a failed command is.
void SaveToSpool(const std::vector<uint8_t>& job) {
    PrinterState& state = State();
    if (!SpoolInsideItsDrive() || !MakeFolders(state.spoolFolder)) {
        std::fprintf(stderr, "pendulum: cannot make the spool folder %s\n", state.spoolFolder.c_str());
        state.fault = true;
        return;
    }
    const std::string extension = JobExtension(job);
    const clock::DateTime now = clock::Now();
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const std::string path = state.spoolFolder + "/" + JobFileName(now, state.nextNumber++, extension);
        const int error = host::WriteNewFile(path, job.data(), job.size());
        if (error == EEXIST) {
            continue;
        }
        if (error == 0) {
            state.lastSpoolFile = path;
            return;
        }
        break;
    }
    std::fprintf(stderr, "pendulum: the print job could not be saved in %s\n", state.spoolFolder.c_str());
    state.fault = true;
}

// Hands the job to the command and waits for it a bounded time. Returns
// true when the command has printed the job or goes on in the background;
// false (reported on standard error) when it failed.
bool HandToCommand(std::vector<uint8_t> job) {
    PrinterState& state = State();
    auto command = std::make_unique<PrintCommand>();
    PrintCommand& running = *command;
    if (!running.Start(state.command, std::move(job))) {
        std::fprintf(stderr, "pendulum: the print command %s failed: %s\n", state.command[0].c_str(),
                     running.error().c_str());
        return false;
    }
    // Kept where the end of the process finds it while the program waits.
    Background().push_back(std::move(command));
    const bool ended = running.WaitFor(detail::commandWait, PumpEvents);
    if (!ended) {
        ++detail::commandsInBackground;
        state.backgroundNotice = true;
        return true;
    }
    const std::unique_ptr<PrintCommand> done = std::move(Background().back());
    Background().pop_back();
    ReportCommandResult(*done);
    return done->status() == 0;
}

}  // namespace

std::optional<std::string> Configure(const std::string& option, const std::string& defaultSpool) {
    PrinterState& state = State();
    state = PrinterState{};
    state.spoolFolder = defaultSpool;
    if (option.empty()) {
        char real[PATH_MAX];
        const size_t slash = defaultSpool.rfind('/');
        const std::string drive = slash == std::string::npos ? "." : defaultSpool.substr(0, slash);
        if (::realpath(drive.c_str(), real) != nullptr) {
            state.confinedTo = real;
        }
        return std::nullopt;
    }
    if (option == "none") {
        state.target = Target::None;
    } else if (option[0] == '|') {
        auto words = SplitCommandWords(std::string_view(option).substr(1));
        if (!words) {
            return "--printer: the command has an unfinished quote";
        }
        if (words->empty()) {
            return "--printer: \"|\" needs a command";
        }
        state.target = Target::Command;
        state.command = std::move(*words);
    } else {
        state.spoolFolder = option;
    }
    return std::nullopt;
}

Fault Open() {
    PrinterState& state = State();
    switch (state.target) {
    case Target::None:
        return Fault::NotReady;
    case Target::Command:
        if (state.fault) {
            state.fault = false;
            return Fault::WriteFault;
        }
        if (!CommandFound(state.command[0])) {
            return Fault::NotReady;
        }
        break;
    case Target::Spool:
        if (state.fault) {
            state.fault = false;
            return Fault::WriteFault;
        }
        if (!SpoolInsideItsDrive()) {
            std::fprintf(stderr, "pendulum: the spool folder %s is a link that leads out of its drive\n",
                         state.spoolFolder.c_str());
            return Fault::NotReady;
        }
        if (!MakeFolders(state.spoolFolder) || ::access(state.spoolFolder.c_str(), W_OK) != 0) {
            return Fault::NotReady;
        }
        break;
    }
    detail::jobOpen = true;
    return Fault::None;
}

Fault Close() {
    PrinterState& state = State();
    if (state.target != Target::Command || OnlyBarePostScriptLine(state.job)) {
        return Fault::None;
    }
    detail::jobOpen = false;
    std::vector<uint8_t> job = std::move(state.job);
    state.job.clear();
    DropBarePostScriptLine(job);
    return HandToCommand(std::move(job)) ? Fault::None : Fault::WriteFault;
}

Fault Write(const uint8_t* bytes, size_t count) {
    PrinterState& state = State();
    if (state.target == Target::None) {
        return Fault::WriteFault;
    }
    state.job.insert(state.job.end(), bytes, bytes + count);
    detail::jobOpen = true;
    return Fault::None;
}

void EndJob() {
    detail::jobOpen = false;
    PrinterState& state = State();
    std::vector<uint8_t> job = std::move(state.job);
    state.job.clear();
    if (job.empty()) {
        return;
    }
    DropBarePostScriptLine(job);
    if (state.target == Target::Command) {
        // The program has finished writing by now; a failure is reported
        // by the printer's next open, as a device write fault.
        if (!HandToCommand(std::move(job))) {
            state.fault = true;
        }
    } else {
        SaveToSpool(job);
    }
}

Fault FinishJob() {
    EndJobIfAny();
    PrinterState& state = State();
    if (!state.fault) {
        return Fault::None;
    }
    state.fault = false;
    return Fault::WriteFault;
}

std::string LastSpoolFile() { return State().lastSpoolFile; }

void ServiceBackground() {
    auto& commands = Background();
    for (size_t i = 0; i < commands.size();) {
        if (!commands[i]->Step()) {
            ++i;
            continue;
        }
        const PrintCommand& ended = *commands[i];
        if (ended.status() == 0) {
            std::fprintf(stderr, "pendulum: the print command %s has finished the job printed in the background\n",
                         ended.program().c_str());
        } else {
            ReportCommandResult(ended);
        }
        commands.erase(commands.begin() + long(i));
        --detail::commandsInBackground;
    }
}

bool TakeBackgroundNotice() {
    PrinterState& state = State();
    const bool notice = state.backgroundNotice;
    state.backgroundNotice = false;
    return notice;
}

void ResetPrinter() {
    State() = PrinterState{};
    detail::jobOpen = false;
    for (const auto& command : Background()) {
        command->Stop();
    }
    Background().clear();
    detail::commandsInBackground = 0;
}

}  // namespace platform::printer
