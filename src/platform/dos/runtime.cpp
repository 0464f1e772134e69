// Process end: exit procedures, the backend's shutdown, the exit code.
#include "platform/dos/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/backend.h"
#include "platform/language/language.h"

namespace platform::dos {
namespace {

// An exit procedure that halts again lands here a second time; the loop
// then goes on with the rest of the chain, so every procedure still runs
// once.
void RunExitProcedures() {
    while (exitProc != nullptr) {
        ExitProcedure next = exitProc;
        exitProc = nullptr;
        next();
    }
}

[[noreturn]] void End(int exitCode, bool runtimeError) {
    RunExitProcedures();
    if (runtimeError) {
        std::fprintf(stderr, "Runtime error %d\n", exitCode);
        std::fflush(stderr);
        host::Current().ShowFatalError(language::Text(language::TextId::RuntimeErrorBox, {std::to_string(exitCode)}) +
                                       "\n\n" + std::string(language::Text(language::TextId::ProgramEnds)));
    }
    host::Current().Shutdown();
    std::fflush(stdout);
    std::exit(exitCode);
}

}  // namespace

void Halt(int exitCode) { End(exitCode, false); }

void RunError(int errorCode) { End(errorCode, true); }

}  // namespace platform::dos
