// The host side of the emulated PC: a window, or a script for tests. The
// platform calls it at the slow path of a key poll, when the program waits
// for input, for delays and for the bell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::host {

struct ScreenKey {
    std::string label;  // the screen's word for it: "Zoom", "MATRIX"
    uint8_t code = 0;   // the character, or the scan code of an extended key
    bool extended = false;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Called at the slow path of a key poll: pump host events, pace the
    // polls, present the screen. Returns how many key polls pass before the
    // next call (1 or more).
    virtual int Poll() = 0;
    // The program has nothing to do until input arrives.
    virtual void Idle() = 0;
    virtual void Delay(int milliseconds) = 0;
    // A long piece of work (reading a big folder) is under way: handle the
    // host's events and present, without pacing or waiting.
    virtual void Pump() {}
    virtual void Bell() = 0;
    // The process is about to end: release the host's resources.
    virtual void Shutdown() = 0;
    // A fatal error ends the program: shown to the user where the program
    // is seen (standard error has it anyway), before the end.
    virtual void ShowFatalError(const std::string& message) { (void)message; }
    // The link of the program's state now (the part after '#'), for a host
    // that can keep it (the page puts it into its address).
    virtual void ShareLink(const std::string& link) { (void)link; }
    // The keys the screen shown names (its legend, its prompt), for a host
    // that offers them as buttons of its own (the page's key bar); empty
    // on a screen that names none.
    virtual void ShowScreenKeys(const std::vector<ScreenKey>& keys) { (void)keys; }
    // The program is at a screen a fresh start reaches with the state of
    // the link (the main menu, its screens as at the start): a recording of
    // the session asked for since may start here, its replay starting from
    // the link. True when one started, and the screens then start as at
    // the program's start.
    virtual bool AtStartScreen(const std::string& link) {
        (void)link;
        return false;
    }
};

Backend& Current();
void Install(std::unique_ptr<Backend> backend);
// Back to the machine without a host: polls see only what tests put into the
// keyboard buffer, delays advance the virtual clock.
void Uninstall();

}  // namespace platform::host
