// Scripted input and snapshots for headless runs.
#include "platform/backend/headless/headless_backend.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/clock/clock.h"
#include "platform/console/keyboard.h"
#include "platform/console/poll.h"
#include "platform/dos/runtime.h"

namespace platform::backend {
namespace {

// Runs the program from a script instead of a person: text is read and bounded, parsed into
// commands and handed to a player that the program's polls advance. Load and FromText give either
// a backend or an error text. From then on Poll drives the run: with no key waiting it makes a
// tick, which counts up, checks the tick limit and lets the player act. Passing the limit or
// running out of script halts with the code below. Ticks and the PC's clock together also give the
// time for clips, until Shutdown finishes the player.
constexpr int kScriptEnded = 124;

}  // namespace

std::optional<std::vector<script::Command>> ParseScript(const std::string& text, const std::string& scriptName,
                                                        std::string& error) {
    // A line is bounded before it is parsed, so that no message quotes more.
    int lineNumber = 1;
    size_t lineStart = 0;
    // Running up to and including text.size() also checks a last line that has no newline after
    // it.
    for (size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == '\n') {
            if (at - lineStart > kMaxScriptLine) {
                error = scriptName + ":" + std::to_string(lineNumber) + ": the line is longer than " +
                        std::to_string(kMaxScriptLine) + " characters";
                return std::nullopt;
            }
            ++lineNumber;
            lineStart = at + 1;
        }
    }
    script::ParseResult parsed = script::Parse(text);
    if (parsed.errorLine != 0) {
        error = scriptName + ":" + std::to_string(parsed.errorLine) + ": " + parsed.error;
        return std::nullopt;
    }
    return std::move(parsed.commands);
}

std::optional<std::vector<script::Command>> LoadScript(const std::string& scriptPath, std::string& error) {
    std::error_code folder;
    // The error_code overload reports a missing path without throwing; the failed open below then
    // gives the message.
    if (std::filesystem::is_directory(scriptPath, folder)) {
        error = "the script '" + scriptPath + "' is a folder";
        return std::nullopt;
    }
    std::ifstream file(scriptPath, std::ios::binary);
    if (!file) {
        error = "cannot open script '" + scriptPath + "'";
        return std::nullopt;
    }
    // Read one byte past the limit, so that a device or a FIFO without end
    // (/dev/zero) stops there instead of filling the memory.
    std::string text(kMaxScriptBytes + 1, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    // Reaching the end early sets eof and fail but not bad, so a short file passes here and gcount
    // tells its true length.
    if (file.bad()) {
        error = "cannot read script '" + scriptPath + "'";
        return std::nullopt;
    }
    text.resize(size_t(file.gcount()));
    // Thanks to the extra byte, 1048576 bytes pass and 1048577 are refused.
    if (text.size() > kMaxScriptBytes) {
        error = "the script '" + scriptPath + "' is larger than 1 MiB";
        return std::nullopt;
    }
    return ParseScript(text, scriptPath, error);
}

HeadlessBackend::LoadResult HeadlessBackend::Load(const std::string& scriptPath, const std::string& snapDir,
                                                  std::optional<long> maxTicks) {
    std::string error;
    auto commands = LoadScript(scriptPath, error);
    if (!commands) {
        return {nullptr, error};
    }
    return {std::unique_ptr<HeadlessBackend>(new HeadlessBackend(std::move(*commands), scriptPath, snapDir, maxTicks)),
            {}};
}

HeadlessBackend::LoadResult HeadlessBackend::FromText(const std::string& text, const std::string& scriptName,
                                                      const std::string& snapDir, std::optional<long> maxTicks) {
    std::string error;
    auto commands = ParseScript(text, scriptName, error);
    if (!commands) {
        return {nullptr, error};
    }
    return {std::unique_ptr<HeadlessBackend>(new HeadlessBackend(std::move(*commands), scriptName, snapDir, maxTicks)),
            {}};
}

// player_ is declared first and so is initialized first: it gets its copy of scriptName before the
// move into scriptName_ empties it.
HeadlessBackend::HeadlessBackend(std::vector<script::Command> commands, std::string scriptName, std::string snapDir,
                                 std::optional<long> maxTicks)
    : player_(std::move(commands), scriptName, std::move(snapDir)),
      scriptName_(std::move(scriptName)),
      maxTicks_(maxTicks) {}

// Input queued by an earlier tick is used up before the script goes on, so polls made while keys
// wait do not count as ticks.
int HeadlessBackend::Poll() {
    // The scan code of a half-read extended key is still in the buffer.
    if (console::KeysWaiting() == 0 && console::detail::pendingScanCode < 0) {
        Tick();
    }
    return 1;
}

void HeadlessBackend::Delay(int milliseconds) { clock::Advance(milliseconds); }

void HeadlessBackend::Tick() {
    ++ticks_;
    // With a limit of 5 the fifth tick still runs and the sixth halts.
    if (maxTicks_ && ticks_ > *maxTicks_) {
        std::fprintf(stderr, "pendulum: %s: stopped after %ld ticks\n", scriptName_.c_str(), *maxTicks_);
        dos::Halt(kScriptEnded);
    }
    if (!player_.Tick(ClipMs())) {
        std::fprintf(stderr, "pendulum: %s: the script ended while the program was still running\n",
                     scriptName_.c_str());
        dos::Halt(kScriptEnded);
    }
}

// After 300 ticks and 500 elapsed milliseconds the clip's clock reads 800.
double HeadlessBackend::ClipMs() const { return double(ticks_) + double(clock::ElapsedMilliseconds()); }

void HeadlessBackend::Shutdown() { player_.Finish(ClipMs()); }

}  // namespace platform::backend
