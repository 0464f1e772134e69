// Entry point of the double pendulum simulator: a subcommand named first
// runs on its own; otherwise the emulated PC starts with the options of the
// command line, then the program runs on it.
#include "app/main_program.h"
#include "batch/commands.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
    if (auto exitCode = batch::RunSubcommand(argc, argv)) {
        return *exitCode;
    }
    if (auto exitCode = platform::StartMachine(argc, argv)) {
        return *exitCode;
    }
    app::MainProgram();
}
