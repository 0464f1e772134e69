// Print commands through posix_spawnp; no shell is involved. A web page
// starts no programs, so in the browser build no command is ever found and
// the printer is not ready.
#include "platform/printer/print_command.h"

#ifdef __EMSCRIPTEN__

namespace platform::printer {

bool CommandFound(const std::string&) { return false; }

PrintCommand::~PrintCommand() = default;

bool PrintCommand::Start(const std::vector<std::string>&, std::vector<uint8_t>) {
    error_ = "a web page runs no commands";
    child_ = -1;
    sent_ = 0;
    return false;
}

// The assignment is meant: the command counts as ended at the first look, so WaitFor returns at
// once, with the status still -1.
bool PrintCommand::Step() { return ended_ = true; }
bool PrintCommand::WaitFor(std::chrono::milliseconds, void (*)()) { return Step(); }
bool PrintCommand::Abandon() { return false; }
void PrintCommand::Stop() { CloseInput(); }
void PrintCommand::CloseInput() { input_ = -1; }

}  // namespace platform::printer

#else

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace platform::printer {

// A name with a slash is tested as a path alone; other names are looked for in each folder of PATH
// in turn, until one holds an executable entry.
bool CommandFound(const std::string& program) {
    if (program.empty()) {
        return false;
    }
    if (program.find('/') != std::string::npos) {
        return ::access(program.c_str(), X_OK) == 0;
    }
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The test is <= so that a colon at the end still yields its last, empty entry. An empty entry
    // stands for the current folder: "/bin:" tries /bin and then ".".
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (::access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Only the socket is closed; the child is neither killed nor reaped here, which is left to Step,
// Abandon or Stop.
PrintCommand::~PrintCommand() { CloseInput(); }

// One object serves one command: sent_ and ended_ are not set back here.
bool PrintCommand::Start(const std::vector<std::string>& words, std::vector<uint8_t> job) {
    if (words.empty()) {
        error_ = "no command";
        return false;
    }
    program_ = words[0];
    job_ = std::move(job);
    // A socket rather than a pipe carries the job, so that a command that
    // ends early gives an error on send (MSG_NOSIGNAL) instead of SIGPIPE.
    int sockets[2];
    // Both ends close on exec, so the child keeps only the copy made as its standard input. If it
    // inherited the program's end as well, it would hold its own input open and never see the end
    // of the job.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&child_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    // posix_spawnp returns the error number itself, so the message comes from its result and not
    // from errno. child_ goes back to -1 so that Abandon and Stop find no process to signal.
    if (spawned != 0) {
        ::close(sockets[0]);
        child_ = -1;
        error_ = std::strerror(spawned);
        return false;
    }
    input_ = sockets[0];
    return true;
}

void PrintCommand::CloseInput() {
    if (input_ >= 0) {
        ::close(input_);
    }
    input_ = -1;
}

// Each look sends until the socket is full, then asks without waiting whether the child has ended.
// An empty job closes the input at the first look.
bool PrintCommand::Step() {
    if (ended_) {
        return true;
    }
    while (input_ >= 0 && sent_ < job_.size()) {
        const ssize_t n = ::send(input_, job_.data() + sent_, job_.size() - sent_, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        if (n <= 0) {
            CloseInput();  // the command stopped reading; its exit status tells the rest
            break;
        }
        sent_ += size_t(n);
    }
    // Closing the socket is what tells the command that the job is complete; without it a command
    // that reads to the end of its input would wait forever.
    if (sent_ == job_.size()) {
        CloseInput();  // the end of the job
    }
    int status = 0;
    const pid_t reaped = ::waitpid(child_, &status, WNOHANG);
    if (reaped == 0 || (reaped < 0 && errno == EINTR)) {
        return false;
    }
    ended_ = true;
    CloseInput();
    // A nonzero exit status is kept even when the job was cut short, as the command's own account.
    // Status 0 with 600 of 1000 bytes sent becomes -1.
    if (reaped < 0) {
        error_ = std::strerror(errno);
        status_ = -1;
    } else if (!WIFEXITED(status)) {
        error_ = "killed by signal " + std::to_string(WTERMSIG(status));
        status_ = -1;
    } else if (sent_ < job_.size() && WEXITSTATUS(status) == 0) {
        error_ = "it did not read the whole job";
        status_ = -1;
    } else {
        status_ = WEXITSTATUS(status);
    }
    return true;
}

// Step runs before the clock is checked, so even a limit of 0 gives the command one look. When the
// time is up the command runs on, and the caller can go on stepping it.
bool PrintCommand::WaitFor(std::chrono::milliseconds limit, void (*pump)()) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Step()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Woken when the command can take more of the job, else a short nap.
        pollfd writable{input_, POLLOUT, 0};
        // With the input closed only the child's exit is awaited, which this socket cannot show,
        // hence the plain sleep. Either way pump gets its turn every few milliseconds.
        if (input_ >= 0) {
            ::poll(&writable, 1, 5);
        } else {
            ::usleep(2000);
        }
        if (pump) {
            pump();
        }
    }
    return true;
}

bool PrintCommand::Abandon() {
    if (ended_ || child_ < 0) {
        return false;
    }
    // The signal goes out before the input is closed, because a closed input looks like the normal
    // end of the job and half of it might be printed.
    const bool stopped = sent_ < job_.size();
    if (stopped) {
        ::kill(child_, SIGTERM);
    }
    CloseInput();
    return stopped;
}

void PrintCommand::Stop() {
    CloseInput();
    // Without a child there must be no kill: process number -1 would address every process the
    // program may signal. After reaping, the number may belong to another process.
    if (ended_ || child_ < 0) {
        return;
    }
    ::kill(child_, SIGKILL);
    // Waiting here leaves no zombie, and SIGKILL cannot be caught, so the child cannot refuse to
    // end.
    while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {}
    ended_ = true;
}

}  // namespace platform::printer

#endif
