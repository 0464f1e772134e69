// Clean-up on SIGINT, SIGTERM and SIGHUP for the subcommands.
#include "cli/interrupts.h"

#include <signal.h>

#include "cli/progress.h"
#include "platform/save_file.h"

namespace cli {
namespace {

// Only async-signal-safe calls here.
void OnInterrupt(int signalNumber) {
    platform::RemoveTemporariesNow();
    EndProgressLineForInterrupt();
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

}  // namespace

void InstallInterruptCleanup() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

}  // namespace cli
