// Entry point of the double pendulum simulator.
#include <cstdio>

#include "platform/dos/runtime.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
    if (auto exitCode = platform::StartMachine(argc, argv)) {
        return *exitCode;
    }
    std::puts("pendulum: the emulated PC starts; the simulator's menus are not built yet.");
    platform::dos::Halt(0);
}
