// The build's own description, from the definitions the build gives.
#include "platform/build_info.h"

#include "build_revision.h"

#ifndef PENDULUM_VERSION
#define PENDULUM_VERSION "unknown"
#endif

namespace platform {

std::string_view ProgramVersion() { return PENDULUM_VERSION; }

std::string_view SourceRevision() { return PENDULUM_REVISION; }

// Clang is tested first because it defines __GNUC__ too, and would otherwise be reported as gcc.
std::string_view CompilerName() {
#if defined(__clang__)
    return "clang " __clang_version__;
#elif defined(__GNUC__)
    return "gcc " __VERSION__;
#else
    return "unknown";
#endif
}

std::string VersionLine() {
    // Each view is copied into a std::string first, since + cannot join a string literal to a
    // std::string_view.
    return "pendulum " + std::string(ProgramVersion()) + " (revision " + std::string(SourceRevision()) + ")";
}

}  // namespace platform
