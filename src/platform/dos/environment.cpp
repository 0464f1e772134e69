// Environment variables and the program's own path.
#include "platform/dos/environment.h"

#include <cstdlib>

namespace platform::dos {

std::string GetEnv(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::string(value) : std::string();
}

std::string ProgramPath() { return "Z:\\PENDULUM.EXE"; }

}  // namespace platform::dos
