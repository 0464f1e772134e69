// The headless backend: no window; a script feeds keys, mouse motion and
// clicks at the program's key polls and takes snapshots of the screen, so
// whole sessions run repeatably in tests.
//
// A tick is one key poll while the keyboard buffer is empty. At a tick the
// script runs its next commands: snap and expect act at once and the script
// goes on; key, type, mouse and click queue their input and the poll then
// reports it; ticks N lets this poll and the next N - 1 pass. A script that
// ends while the program runs, or --max-ticks, ends it with exit code 124; a
// failed expect with exit code 3.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/headless/script.h"
#include "platform/host/backend.h"

namespace platform::backend {

// Limits of a script, so that an endless or huge file is refused at once.
constexpr size_t kMaxScriptBytes = 1 << 20;  // 1 MiB
constexpr size_t kMaxScriptLine = 1000;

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
    void Shutdown() override {}

    long Ticks() const { return ticks_; }
    long Bells() const { return bells_; }

private:
    HeadlessBackend(std::vector<script::Command> commands, std::string scriptName, std::string snapDir,
                    std::optional<long> maxTicks);
    void Tick();
    void TakeSnapshot(const std::string& name, int line);
    void CheckScreen(const std::string& text, int line);

    std::vector<script::Command> commands_;
    size_t next_ = 0;
    std::string scriptName_;
    std::string snapDir_;
    std::optional<long> maxTicks_;
    long ticks_ = 0;
    long quietTicks_ = 0;
    long bells_ = 0;
};

// True when one of the 25 rows of the text screen contains the text.
bool TextScreenShows(const std::string& cp437);

}  // namespace platform::backend
