// What the build says of itself: the program's name and version, the
// source revision it was built from (taken at build time; "unknown" outside
// a git checkout) and the compiler.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string_view ProgramVersion();
std::string_view SourceRevision();
std::string_view CompilerName();
// "pendulum 1.0.0 (revision 0123abcd4567)", as --version prints it.
std::string VersionLine();

}  // namespace platform
