// Entry point of the double pendulum simulator: a subcommand named first
// runs on its own; otherwise the emulated PC starts with the options of the
// command line, then the program runs on it.
#include "app/main_program.h"
#include "platform/machine.h"
#ifndef __EMSCRIPTEN__
#include "cli/commands.h"
#endif

int main(int argc, char** argv) {
#ifndef __EMSCRIPTEN__
    // The page in the browser has no command line for subcommands.
    if (auto exitCode = cli::RunSubcommand(argc, argv)) {
        return *exitCode;
    }
#endif
    if (auto exitCode = platform::StartMachine(argc, argv)) {
        return *exitCode;
    }
    app::MainProgram();
}
