// A print command, run without a shell: its words are the program and its
// arguments, and the job reaches it on its standard input. The command runs
// beside the program: the job is fed to it as fast as it reads, and the
// program looks in on it without ever blocking.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::printer {

// Whether the program can be found (a path, or a name on PATH).
bool CommandFound(const std::string& program);

class PrintCommand {
public:
    PrintCommand() = default;
    ~PrintCommand();
    PrintCommand(const PrintCommand&) = delete;
    PrintCommand& operator=(const PrintCommand&) = delete;

    // Starts the command with the job; false (the reason in error()) when
    // it cannot be run.
    bool Start(const std::vector<std::string>& words, std::vector<uint8_t> job);
    // Sends what the command takes without waiting and reaps it when it has
    // ended; true once it has ended.
    bool Step();
    // Steps until the command ends or the time is up, calling pump between
    // looks; true when it has ended.
    bool WaitFor(std::chrono::milliseconds limit, void (*pump)());
    // The program ends: a command that has not had its whole job is stopped
    // (true), one that has is left to finish.
    bool Abandon();
    // A fresh machine: the command is killed and reaped.
    void Stop();

    // After the end: 0 for success, the exit status, or -1 with the reason
    // in error() (killed, did not read the whole job).
    int status() const { return status_; }
    const std::string& error() const { return error_; }
    const std::string& program() const { return program_; }

private:
    void CloseInput();

    std::string program_;
    std::vector<uint8_t> job_;
    size_t sent_ = 0;
    int input_ = -1;
    pid_t child_ = -1;
    bool ended_ = false;
    int status_ = -1;
    std::string error_;
};

}  // namespace platform::printer
