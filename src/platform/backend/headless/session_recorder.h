// The session recorder of --record FILE: what the person does in the window
// (keys, text, pointer moves, clicks, the wheel, F12) written as a headless
// script, so that `pendulum --headless --script FILE` and `pendulum --script
// FILE` replay the same session to the same screens.
//
// The program's screens depend only on its input and the ticks at which it
// comes, so the recorder holds the person's input until the next tick and
// gives it to the program there exactly as the script will: at a tick the
// held screenshots are taken and the first held input is given, each written
// with the quiet ticks before it.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/backend/headless/script.h"
#include "platform/save_file.h"

namespace platform::backend {

// A recording begun in the middle of a session starts at the main menu: its
// script starts the program with the state's link, sets the pointer where
// it was and passes the title, so that the replay stands where the person
// stood.
struct SessionStart {
    std::string link;
};

// Gives an input command to the program as a person's would come; false
// for the commands that are not input.
bool FeedInput(const script::Action& action);

class SessionRecorder {
public:
    // nullptr, with the reason, when the file cannot be made. takeScreenshot:
    // what F12 does in the backend, at the tick its line is written. start:
    // the recording begins in the middle of a session, there.
    static std::unique_ptr<SessionRecorder> Open(const std::string& path, std::string& error, void (*takeScreenshot)(),
                                                 const SessionStart* start = nullptr);

    // Input of the person (or F12), held until the next tick. Keys the
    // script cannot name and buttons other than left and right are left
    // out, in the session as in its script.
    void Hold(script::Action action);
    // A key poll with an empty keyboard buffer.
    void Tick();
    // The end of the recording: the script is saved, with the quiet ticks
    // since the last input when it was stopped (not when the program
    // ended); false (reported on standard error) when it could not be.
    enum class QuietEnd { Dropped, Written };
    bool Finish(QuietEnd quietEnd = QuietEnd::Dropped);
    const std::string& path() const { return path_; }

    // The script line of an action.
    static std::string Line(const script::Action& action);

private:
    SessionRecorder() = default;
    void Write(const std::string& line);

    std::string path_;
    void (*takeScreenshot_)() = nullptr;
    SaveFile file_;
    std::deque<script::Action> held_;
    long quietTicks_ = 0;
    bool finished_ = false;
};

// Ctrl+F12 in the window and the page (and the page's button): a recording
// of the session asked for starts at the next main menu, into drive C's
// screenshots\ (named as the screenshots are, .TXT), and the key stops it.
// While it records, the PC's clock runs as headless.
struct SessionKey {
    bool asked = false;    // until the main menu
    bool started = false;  // the session being recorded is the key's
    bool active() const { return asked || started; }
};
// The key: asks for a recording, or takes the question back, or stops the
// one the key started; busy: another recording or a script is going (that
// is said instead). The notice line says which.
void ToggleSessionKey(SessionKey& key, std::unique_ptr<SessionRecorder>& session, bool busy);
// The main menu: the recording asked for starts with the state's link.
// True when it did.
bool StartAskedSession(SessionKey& key, std::unique_ptr<SessionRecorder>& session, const std::string& link,
                       void (*takeScreenshot)());

}  // namespace platform::backend
