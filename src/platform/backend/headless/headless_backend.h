// The headless backend: no window; a script feeds keys, mouse motion and
// clicks at the program's key polls and takes snapshots of the screen, so
// whole sessions run repeatably in tests.
//
// A tick is one key poll while the keyboard buffer is empty. At a tick the
// script runs its next commands: snap and expect act at once and the script
// goes on; key, type, mouse and click queue their input and the poll then
// reports it; ticks N lets this poll and the next N - 1 pass. A script that
// ends while the program runs, or --max-ticks, ends it with exit code 124; a
// failed expect with exit code 3. record start NAME makes a GIF clip of the
// screen as it is at each tick, as Shift+F12 does in the window, and session
// start NAME a script of the session from the next main menu on, as Ctrl+F12
// does.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_player.h"
#include "platform/host/backend.h"

namespace platform::backend {

// Limits of a script, so that an endless or huge file is refused at once.
constexpr size_t kMaxScriptBytes = 1 << 20;  // 1 MiB
constexpr size_t kMaxScriptLine = 1000;

// The commands of a script's text or file; nullopt with the reason in error
// ("FILE:LINE: message" for a bad line).
std::optional<std::vector<script::Command>> ParseScript(const std::string& text, const std::string& scriptName,
                                                        std::string& error);
std::optional<std::vector<script::Command>> LoadScript(const std::string& scriptPath, std::string& error);

class HeadlessBackend final : public host::Backend {
public:
    struct LoadResult {
        std::unique_ptr<HeadlessBackend> backend;
        std::string error;  // "FILE:LINE: message" when the script is bad
    };
    static LoadResult Load(const std::string& scriptPath, const std::string& snapDir, std::optional<long> maxTicks);
    static LoadResult FromText(const std::string& text, const std::string& scriptName, const std::string& snapDir,
                               std::optional<long> maxTicks);

    int Poll() override;
    void Idle() override {}
    void Delay(int milliseconds) override;
    void Bell() override { ++bells_; }
    // A clip still being recorded is written.
    void Shutdown() override;
    bool AtStartScreen(const std::string& link) override { return player_.AtStartScreen(link); }
    std::optional<std::string> StartState() const { return player_.StartState(); }

    long Ticks() const { return ticks_; }
    long Bells() const { return bells_; }

private:
    HeadlessBackend(std::vector<script::Command> commands, std::string scriptName, std::string snapDir,
                    std::optional<long> maxTicks);
    void Tick();
    // The clip's clock: a tick counts as a millisecond (the window's pace at
    // its default speed), and delays count as they advance the PC's clock.
    double ClipMs() const;

    ScriptPlayer player_;
    std::string scriptName_;
    std::optional<long> maxTicks_;
    long ticks_ = 0;
    long bells_ = 0;
};

}  // namespace platform::backend
