// A print command, run without a shell: its words are the program and its
// arguments, and the job reaches it on its standard input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::printer {

// Whether the program can be found (a path, or a name on PATH).
bool CommandFound(const std::string& program);

// Runs the command with the job on its standard input and waits for it.
// Returns its exit status, or -1 when it could not be run or was killed
// (the reason in `error`).
int RunCommand(const std::vector<std::string>& words, const std::vector<uint8_t>& input, std::string& error);

}  // namespace platform::printer
