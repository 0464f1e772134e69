// The program's surroundings: environment variables (the host's) and the
// program's own path.
#pragma once

#include <string>
#include <string_view>

namespace platform::dos {

// The value of the variable, empty when it is not set.
std::string GetEnv(std::string_view name);
// The running program's full path: "Z:\PENDULUM.EXE".
std::string ProgramPath();

}  // namespace platform::dos
