// Clean-up on SIGINT, SIGTERM and SIGHUP for the subcommands.
#include "batch/interrupts.h"

#include <signal.h>

#include "batch/progress.h"
#include "platform/save_file.h"

namespace batch {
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

}  // namespace batch
