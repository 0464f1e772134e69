// Scripted input and snapshots for headless runs.
#include "platform/backend/headless/headless_backend.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/backend/screenshot.h"
#include "platform/clock/clock.h"
#include "platform/console/codepage.h"
#include "platform/console/keyboard.h"
#include "platform/console/poll.h"
#include "platform/dos/runtime.h"
#include "platform/mouse/mouse_device.h"
#include "platform/host/file_io.h"
#include "platform/save_file.h"
#include "platform/video/png_file.h"
#include "platform/video/video.h"

namespace platform::backend {
namespace {

constexpr int kExpectFailed = 3;
constexpr int kScriptEnded = 124;

std::string TextRow(int row) {
    const uint8_t* cells = video::TextMemory() + 2 * row * video::kTextColumns;
    std::string text(size_t(video::kTextColumns), ' ');
    for (int column = 0; column < video::kTextColumns; ++column) {
        const uint8_t character = cells[2 * column];
        text[size_t(column)] = character == 0 ? ' ' : char(character);
    }
    return text;
}

}  // namespace

bool TextScreenShows(const std::string& cp437) {
    for (int row = 0; row < video::kTextRows; ++row) {
        if (TextRow(row).find(cp437) != std::string::npos) {
            return true;
        }
    }
    return false;
}

HeadlessBackend::LoadResult HeadlessBackend::Load(const std::string& scriptPath, const std::string& snapDir,
                                                  std::optional<long> maxTicks) {
    std::error_code error;
    if (std::filesystem::is_directory(scriptPath, error)) {
        return {nullptr, "the script '" + scriptPath + "' is a folder"};
    }
    std::ifstream file(scriptPath, std::ios::binary);
    if (!file) {
        return {nullptr, "cannot open script '" + scriptPath + "'"};
    }
    // Read one byte past the limit, so that a device or a FIFO without end
    // (/dev/zero) stops there instead of filling the memory.
    std::string text(kMaxScriptBytes + 1, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    if (file.bad()) {
        return {nullptr, "cannot read script '" + scriptPath + "'"};
    }
    text.resize(size_t(file.gcount()));
    if (text.size() > kMaxScriptBytes) {
        return {nullptr, "the script '" + scriptPath + "' is larger than 1 MiB"};
    }
    return FromText(text, scriptPath, snapDir, maxTicks);
}

HeadlessBackend::LoadResult HeadlessBackend::FromText(const std::string& text, const std::string& scriptName,
                                                      const std::string& snapDir, std::optional<long> maxTicks) {
    // A line is bounded before it is parsed, so that no message quotes more.
    int lineNumber = 1;
    size_t lineStart = 0;
    for (size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == '\n') {
            if (at - lineStart > kMaxScriptLine) {
                return {nullptr, scriptName + ":" + std::to_string(lineNumber) + ": the line is longer than " +
                                     std::to_string(kMaxScriptLine) + " characters"};
            }
            ++lineNumber;
            lineStart = at + 1;
        }
    }
    script::ParseResult parsed = script::Parse(text);
    if (parsed.errorLine != 0) {
        return {nullptr, scriptName + ":" + std::to_string(parsed.errorLine) + ": " + parsed.error};
    }
    return {std::unique_ptr<HeadlessBackend>(
                new HeadlessBackend(std::move(parsed.commands), scriptName, snapDir, maxTicks)),
            {}};
}

HeadlessBackend::HeadlessBackend(std::vector<script::Command> commands, std::string scriptName, std::string snapDir,
                                 std::optional<long> maxTicks)
    : commands_(std::move(commands)),
      scriptName_(std::move(scriptName)),
      snapDir_(std::move(snapDir)),
      maxTicks_(maxTicks) {}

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
    if (maxTicks_ && ticks_ > *maxTicks_) {
        std::fprintf(stderr, "pendulum: %s: stopped after %ld ticks\n", scriptName_.c_str(), *maxTicks_);
        dos::Halt(kScriptEnded);
    }
    if (quietTicks_ > 0) {
        --quietTicks_;
        return;
    }
    while (next_ < commands_.size()) {
        const script::Command& command = commands_[next_++];
        if (auto* keys = std::get_if<script::Keys>(&command.action)) {
            for (const console::KeyPair& key : keys->keys) {
                console::PushKey(key);
            }
            return;
        }
        if (auto* ticks = std::get_if<script::Ticks>(&command.action)) {
            quietTicks_ = ticks->count - 1;
            return;
        }
        if (auto* motion = std::get_if<script::Mouse>(&command.action)) {
            if (mouse::Mode() == mouse::PointerMode::Classic) {
                mouse::FeedMotion(motion->dx, motion->dy);
            } else {
                const auto at = mouse::PointerPosition().value_or(
                    std::pair<int, int>{mouse::kScreenWidth / 2, mouse::kScreenHeight / 2});
                mouse::FeedPointer(at.first + motion->dx, at.second + motion->dy);
            }
            return;
        }
        if (auto* point = std::get_if<script::Point>(&command.action)) {
            mouse::FeedPointer(point->x, point->y);
            return;
        }
        if (auto* click = std::get_if<script::Click>(&command.action)) {
            if (click->at) mouse::FeedPointer(click->at->x, click->at->y);
            if (click->press) mouse::FeedPointerButton(click->button, true);
            if (click->release) mouse::FeedPointerButton(click->button, false);
            return;
        }
        if (auto* wheel = std::get_if<script::Wheel>(&command.action)) {
            mouse::FeedWheel(wheel->steps);
            return;
        }
        if (auto* snap = std::get_if<script::Snap>(&command.action)) {
            TakeSnapshot(snap->name, command.line);
        } else if (std::holds_alternative<script::Screenshot>(command.action)) {
            const Screenshot shot = TakeScreenshot();
            AnnounceScreenshot(shot, video::WritePng(shot.hostPath, shot.picture));
        } else if (auto* expect = std::get_if<script::Expect>(&command.action)) {
            CheckScreen(expect->text, command.line);
        }
    }
    std::fprintf(stderr, "pendulum: %s: the script ended while the program was still running\n", scriptName_.c_str());
    dos::Halt(kScriptEnded);
}

void HeadlessBackend::TakeSnapshot(const std::string& name, int line) {
    const host::FaultsSuspended unfailing;
    std::error_code error;
    std::filesystem::create_directories(snapDir_, error);
    const std::string base = (std::filesystem::path(snapDir_) / name).string();
    video::Picture picture;
    video::Render(picture, video::BlinkPhase{false, true});
    bool ok = video::WritePng(base + ".png", picture);
    if (video::CurrentMode() == video::ScreenMode::Text) {
        // Each file counts only when all of it reached the disk.
        SaveFile text;
        if (text.Open(base + ".txt")) {
            for (int row = 0; row < video::kTextRows; ++row) {
                const std::string rowText = console::Cp437ToUtf8(TextRow(row)) + '\n';
                text.Write(rowText.data(), rowText.size());
            }
            ok = text.Commit() && ok;
        } else {
            ok = false;
        }
        SaveFile cells;
        if (cells.Open(base + ".cells")) {
            cells.Write(video::TextMemory(), video::kTextBytes);
            ok = cells.Commit() && ok;
        } else {
            ok = false;
        }
    }
    if (!ok) {
        std::fprintf(stderr, "pendulum: %s:%d: cannot write snapshot '%s'\n", scriptName_.c_str(), line, base.c_str());
        dos::Halt(kExpectFailed);
    }
}

void HeadlessBackend::CheckScreen(const std::string& text, int line) {
    if (!TextScreenShows(text)) {
        std::fprintf(stderr, "pendulum: %s:%d: expected \"%s\" on the text screen\n", scriptName_.c_str(), line,
                     console::Cp437ToUtf8(text).c_str());
        dos::Halt(kExpectFailed);
    }
}

}  // namespace platform::backend
