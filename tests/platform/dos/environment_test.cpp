// The environment and the program's own path.
#include "platform/dos/environment.h"

#include <cstdlib>

#include "platform/dos/path.h"
#include "platform/machine_fixture.h"

namespace {

using namespace platform::dos;
using EnvironmentTest = FreshMachine;

// GetEnv passes host variables through and gives an empty string for an unset one; the program
// path lies on Z: although the current drive is C:.
TEST_F(EnvironmentTest, VariablesAreTheHostsAndTheProgramLivesOnZ) {
    ::setenv("GRAPHDRIVER", "9", 1);
    ::unsetenv("BGIP55");
    EXPECT_EQ(GetEnv("GRAPHDRIVER"), "9");
    EXPECT_EQ(GetEnv("BGIP55"), "");
    EXPECT_EQ(ProgramPath(), "Z:\\PENDULUM.EXE");
    EXPECT_EQ(FSplit(ProgramPath()).dir, "Z:\\");
    EXPECT_EQ(CurrentDrive(), 'C');
    ::unsetenv("GRAPHDRIVER");
}

}  // namespace
