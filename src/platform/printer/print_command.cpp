// Print commands through posix_spawnp; no shell is involved. A web page
// starts no programs, so in the browser build no command is ever found and
// the printer is not ready.
#include "platform/printer/print_command.h"

#ifdef __EMSCRIPTEN__

namespace platform::printer {

bool CommandFound(const std::string&) { return false; }

int RunCommand(const std::vector<std::string>&, const std::vector<uint8_t>&, std::string& error) {
    error = "a web page runs no commands";
    return -1;
}

}  // namespace platform::printer

#else

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace platform::printer {

bool CommandFound(const std::string& program) {
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

int RunCommand(const std::vector<std::string>& words, const std::vector<uint8_t>& input, std::string& error) {
    if (words.empty()) {
        error = "no command";
        return -1;
    }
    // A socket rather than a pipe carries the job, so that a command that
    // ends early gives an error on send (MSG_NOSIGNAL) instead of SIGPIPE.
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        error = std::strerror(errno);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    if (spawned != 0) {
        ::close(sockets[0]);
        error = std::strerror(spawned);
        return -1;
    }
    size_t sent = 0;
    while (sent < input.size()) {
        const ssize_t n = ::send(sockets[0], input.data() + sent, input.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;  // the command stopped reading; its exit status tells the rest
        }
        sent += size_t(n);
    }
    ::close(sockets[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            error = std::strerror(errno);
            return -1;
        }
    }
    if (!WIFEXITED(status)) {
        error = "killed by signal " + std::to_string(WTERMSIG(status));
        return -1;
    }
    if (sent < input.size() && WEXITSTATUS(status) == 0) {
        error = "it did not read the whole job";
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace platform::printer

#endif
