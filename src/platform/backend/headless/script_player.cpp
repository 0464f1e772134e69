// A script's commands at the program's ticks.
#include "platform/backend/headless/script_player.h"

#include <cstdio>
#include <filesystem>

#include "platform/backend/screenshot.h"
#include "platform/console/codepage.h"
#include "platform/dos/runtime.h"
#include "platform/host/file_io.h"
#include "platform/save_file.h"
#include "platform/video/png_file.h"
#include "platform/video/video.h"

namespace platform::backend {
namespace {

// This is the status given to dos::Halt by each failing command here: a snapshot, clip or session
// that could not be written, a command out of place, and a failed expect alike.
constexpr int kExpectFailed = 3;

// Text memory holds two bytes a cell, the character first, hence the factor 2: with 80 columns row
// 3 begins at byte 480 and its column 5 is byte 490. A zero character becomes a space, so that an
// empty cell matches a blank in the text searched for and the row keeps its full width.
std::string TextRow(int row) {
    const uint8_t* cells = video::TextMemory() + 2 * row * video::kTextColumns;
    std::string text(size_t(video::kTextColumns), ' ');
    for (int column = 0; column < video::kTextColumns; ++column) {
        const uint8_t character = cells[2 * column];
        text[size_t(column)] = character == 0 ? ' ' : char(character);
    }
    return text;
}

// The blink phase is a constant, so the picture of a given screen does not depend on the moment it
// is taken.
video::Picture Screen() {
    video::Picture picture;
    video::Render(picture, video::BlinkPhase{false, true});
    return picture;
}

}  // namespace

// The rows are searched one at a time, so text that runs on from one row into the next is not
// found.
bool TextScreenShows(const std::string& cp437) {
    for (int row = 0; row < video::kTextRows; ++row) {
        if (TextRow(row).find(cp437) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void SaveScreenshot() {
    const Screenshot shot = TakeScreenshot();
    // A refusal means there is no file to write: the && then skips WritePng, and the notice is
    // told that nothing was saved.
    AnnounceScreenshot(shot, shot.file.refusal.empty() && video::WritePng(shot.file.hostPath, shot.picture));
}

ScriptPlayer::ScriptPlayer(std::vector<script::Command> commands, std::string scriptName, std::string snapDir)
    : commands_(std::move(commands)), scriptName_(std::move(scriptName)), snapDir_(std::move(snapDir)) {}

// The result tells Tick() whether the command was input and so uses up the tick; on false, Tick()
// carries the command out itself.
bool ScriptPlayer::Give(const script::Action& action) {
    if (!session_) {
        return FeedInput(action);
    }
    // These are the kinds FeedInput() accepts. The two lists must stay alike, or a command would
    // be input without a recording and something else with one.
    if (!std::holds_alternative<script::Keys>(action) && !std::holds_alternative<script::Mouse>(action) &&
        !std::holds_alternative<script::Point>(action) && !std::holds_alternative<script::Click>(action) &&
        !std::holds_alternative<script::Wheel>(action)) {
        return false;
    }
    // Hold() only queues; the Tick() right after it writes the line and feeds the program, so
    // input comes at the same tick as it would unrecorded. A key command longer than one recorded
    // line is split by Hold(), and its remainder goes out at later ticks.
    session_->Hold(action);
    session_->Tick();
    return true;
}

// With the script "ticks 3", "key a", the first call sets two more quiet ticks, the second and
// third use them up, the fourth gives the key and the fifth returns false. Commands after the last
// input still run, in the very call that returns false.
bool ScriptPlayer::Tick(double clipMs) {
    bool more = true;
    bool gave = false;
    if (quietTicks_ > 0) {
        --quietTicks_;
    } else {
        more = false;
        while (next_ < commands_.size()) {
            const script::Command& command = commands_[next_++];
            if (auto* ticks = std::get_if<script::Ticks>(&command.action)) {
                // The current tick is the first of the count, so "ticks 1" leaves nothing over and
                // the next call goes on with the script.
                quietTicks_ = ticks->count - 1;
                more = true;
                break;
            }
            if (Give(command.action)) {
                more = gave = true;
                break;
            }
            // Commands that are not input leave the loop running, so several can act in one tick.
            // After "key Enter", a "snap" waits for the next tick, when the program has had the
            // key. A state command matches no branch and is passed over; StartState() reads it.
            if (auto* snap = std::get_if<script::Snap>(&command.action)) {
                TakeSnapshot(snap->name, command.line);
            } else if (std::holds_alternative<script::Screenshot>(command.action)) {
                SaveScreenshot();
            } else if (auto* expect = std::get_if<script::Expect>(&command.action)) {
                CheckScreen(expect->text, command.line);
            } else if (auto* record = std::get_if<script::Record>(&command.action)) {
                Record(*record, command.line, clipMs);
            } else if (auto* session = std::get_if<script::Session>(&command.action)) {
                Session(*session, command.line);
            }
        }
    }
    // A quiet tick counts in the session being recorded.
    if (session_ && !gave) {
        // Give() has already ticked the recorder when it took input, and a second tick here would
        // count a quiet one too many.
        session_->Tick();
    }
    // FrameDue() is asked first, so the screen is rendered only when the clip wants a frame. When
    // Present() reports the limit, the clip is saved here and the script plays on.
    if (clip_.FrameDue(clipMs) && clip_.Present(Screen(), clipMs)) {
        std::fprintf(stderr, "pendulum: %s: the clip %s reached its limit\n", scriptName_.c_str(),
                     clip_.hostPath().c_str());
        if (!clip_.Stop(clipMs).saved) {
            dos::Halt(kExpectFailed);
        }
    }
    return more;
}

// A failure is only reported here, without dos::Halt, since the program is ending anyway. The
// session is finished with the default QuietEnd, which leaves out the quiet ticks after its last
// input.
void ScriptPlayer::Finish(double clipMs) {
    if (clip_.recording() && !clip_.Stop(clipMs).saved) {
        std::fprintf(stderr, "pendulum: %s: cannot write the clip '%s'\n", scriptName_.c_str(),
                     clip_.hostPath().c_str());
    }
    if (session_) {
        session_->Finish();
    }
}

// A session is first asked for, with sessionPath_ set, and then recorded, with session_ set. This
// is the step between the two; at other visits to the main menu it does nothing and returns false.
bool ScriptPlayer::AtStartScreen(const std::string& link) {
    if (sessionPath_.empty()) {
        return false;
    }
    std::string error;
    const SessionStart start{link};
    session_ = SessionRecorder::Open(sessionPath_, error, SaveScreenshot, &start);
    // Cleared whether or not the file opened, so the next main menu does not start the session
    // again.
    sessionPath_.clear();
    if (!session_) {
        // The failure comes long after the command was read, so the line kept by Session() is the
        // one to name.
        std::fprintf(stderr, "pendulum: %s:%d: %s\n", scriptName_.c_str(), sessionLine_, error.c_str());
        dos::Halt(kExpectFailed);
    }
    return true;
}

// The paths that succeed return early; whatever reaches the end has set a refusal.
void ScriptPlayer::Session(const script::Session& session, int line) {
    const char* refusal = nullptr;
    if (session.start) {
        if (session_ || !sessionPath_.empty()) {
            refusal = "session start while a session is being recorded";
        } else {
            // The error code keeps create_directories from throwing. Its value is not looked at,
            // because a missing folder shows when the file in it is opened.
            std::error_code error;
            std::filesystem::create_directories(snapDir_, error);
            sessionPath_ = (std::filesystem::path(snapDir_) / (*session.start + ".txt")).string();
            sessionLine_ = line;
            return;
        }
    } else if (session_) {
        // The stop is part of the script, so the wait before it is recorded as well. The reset
        // then lets a later session start be accepted.
        const bool saved = session_->Finish(SessionRecorder::QuietEnd::Written);
        session_.reset();
        if (saved) {
            return;
        }
        refusal = "the session could not be written";
    } else {
        refusal = sessionPath_.empty() ? "session stop without a session being recorded"
                                       : "session stop before the main menu, where the session starts";
    }
    std::fprintf(stderr, "pendulum: %s:%d: %s\n", scriptName_.c_str(), line, refusal);
    dos::Halt(kExpectFailed);
}

// The files are tried one after the other even if an earlier one fails, and ok gathers the outcome
// for a single message at the end.
void ScriptPlayer::TakeSnapshot(const std::string& name, int line) {
    // The guard is a named object so that it lasts until the function returns and covers all the
    // files written below.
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
            // Commit() stands before ok on purpose: the other way round, a failed PNG would keep
            // the text file from being committed.
            ok = text.Commit() && ok;
        } else {
            ok = false;
        }
        SaveFile cells;
        if (cells.Open(base + ".cells")) {
            // The raw memory keeps what the .txt loses: the second byte of each cell, and zero
            // characters as they are.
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

void ScriptPlayer::Record(const script::Record& record, int line, double clipMs) {
    if (record.start && !clip_.recording()) {
        std::error_code error;
        std::filesystem::create_directories(snapDir_, error);
        if (clip_.Start((std::filesystem::path(snapDir_) / (*record.start + ".gif")).string(), Screen(), clipMs)) {
            return;
        }
    } else if (!record.start && clip_.recording()) {
        const ClipRecorder::Result result = clip_.Stop(clipMs);
        if (result.saved) {
            return;
        }
        std::fprintf(stderr, "pendulum: %s:%d: cannot write the clip '%s'\n", scriptName_.c_str(), line,
                     result.hostPath.c_str());
        dos::Halt(kExpectFailed);
    }
    // A start that failed falls through to here as well; recording() then tells it from a start
    // during a running clip.
    std::fprintf(stderr, "pendulum: %s:%d: %s\n", scriptName_.c_str(), line,
                 !record.start       ? "record stop without a clip being recorded"
                 : clip_.recording() ? "record start while a clip is being recorded"
                                     : "the clip could not be started");
    dos::Halt(kExpectFailed);
}

void ScriptPlayer::CheckScreen(const std::string& text, int line) {
    if (!TextScreenShows(text)) {
        std::fprintf(stderr, "pendulum: %s:%d: expected \"%s\" on the text screen\n", scriptName_.c_str(), line,
                     console::Cp437ToUtf8(text).c_str());
        dos::Halt(kExpectFailed);
    }
}

}  // namespace platform::backend
