// The installed backend; without one the machine runs on its own (tests).
#include "platform/host/backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/clock/clock.h"

namespace platform::host {
namespace {

class NoHost final : public Backend {
public:
    int Poll() override { return 1; }
    void Idle() override {
        // Nothing can ever arrive: waiting would hang the process.
        std::fputs("pendulum: waiting for a key with no input source\n", stderr);
        std::abort();
    }
    void Delay(int milliseconds) override { clock::Advance(milliseconds); }
    void Bell() override {}
    void Shutdown() override {}
};

std::unique_ptr<Backend>& Slot() {
    static std::unique_ptr<Backend> slot = std::make_unique<NoHost>();
    return slot;
}

}  // namespace

Backend& Current() { return *Slot(); }

void Install(std::unique_ptr<Backend> backend) { Slot() = std::move(backend); }

void Uninstall() { Install(std::make_unique<NoHost>()); }

}  // namespace platform::host
