// Plays a script at the program's ticks, headless or in the window: input
// commands are given to the program (one a tick, as the poll then reports
// it), snapshots, screenshots, checks and clips act at once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/clip_recorder.h"
#include "platform/backend/headless/script.h"
#include "platform/backend/headless/session_recorder.h"

namespace platform::backend {

class ScriptPlayer {
public:
    ScriptPlayer(std::vector<script::Command> commands, std::string scriptName, std::string snapDir);

    // A tick at clipMs on the clock of the clips: runs the script's next
    // commands up to and including the first input. False when the script
    // has no commands left.
    bool Tick(double clipMs);
    // The end of the program: a clip or session still being recorded is
    // written.
    void Finish(double clipMs);
    // The main menu: a session asked for with session start begins there.
    bool AtStartScreen(const std::string& link);
    // The state the script starts from (its state command), if any.
    std::optional<std::string> StartState() const { return script::StartState(commands_); }

private:
    void TakeSnapshot(const std::string& name, int line);
    void CheckScreen(const std::string& text, int line);
    void Record(const script::Record& record, int line, double clipMs);
    void Session(const script::Session& session, int line);
    // Input to the program, through the session's recorder while one records.
    bool Give(const script::Action& action);

    std::vector<script::Command> commands_;
    size_t next_ = 0;
    long quietTicks_ = 0;
    std::string scriptName_;
    std::string snapDir_;
    ClipRecorder clip_;
    std::string sessionPath_;  // asked for, until the main menu starts it
    int sessionLine_ = 0;
    std::unique_ptr<SessionRecorder> session_;
};

// What F12 does: the screenshot saved, and the notice saying where.
void SaveScreenshot();
// True when one of the 25 rows of the text screen contains the text.
bool TextScreenShows(const std::string& cp437);

}  // namespace platform::backend
