// The person's session as a headless script.
#include "platform/backend/headless/session_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/backend/screenshot.h"
#include "platform/clock/clock.h"
#include "platform/console/keyboard.h"
#include "platform/dos/drive.h"
#include "platform/language/language.h"
#include "platform/mouse/mouse_device.h"
#include "platform/video/notice.h"

namespace platform::backend {
namespace {

// The longest key name has 10 characters ("Ctrl+Right").
constexpr size_t kKeysPerLine = 64;

// The leading space belongs to the result, so callers can append it straight to the verb: (320,
// 175) gives " 320 175", and no place gives nothing.
std::string Place(const std::optional<script::Point>& at) {
    return at ? " " + std::to_string(at->x) + " " + std::to_string(at->y) : std::string();
}

}  // namespace

// The script player and the recorder both feed the program through here, so a recorded session and
// its replay reach it by the same calls.
bool FeedInput(const script::Action& action) {
    if (auto* keys = std::get_if<script::Keys>(&action)) {
        for (const console::KeyPair& key : keys->keys) {
            console::PushKey(key);
        }
    } else if (auto* motion = std::get_if<script::Mouse>(&action)) {
        if (mouse::Mode() == mouse::PointerMode::Classic) {
            mouse::FeedMotion(motion->dx, motion->dy);
        } else {
            // Outside classic mode the motion is added to the pointer's position, or to the middle
            // of the screen while it has none: on a 640 x 350 screen "mouse 10 -5" then leads from
            // (320, 175) to (330, 170).
            const auto at = mouse::PointerPosition().value_or(
                std::pair<int, int>{mouse::kScreenWidth / 2, mouse::kScreenHeight / 2});
            mouse::FeedPointer(at.first + motion->dx, at.second + motion->dy);
        }
    } else if (auto* point = std::get_if<script::Point>(&action)) {
        mouse::FeedPointer(point->x, point->y);
    } else if (auto* click = std::get_if<script::Click>(&action)) {
        // The pointer moves before the button does, so that the press or release happens at the
        // given place.
        if (click->at) {
            mouse::FeedPointer(click->at->x, click->at->y);
        }
        if (click->press) {
            mouse::FeedPointerButton(click->button, true);
        }
        if (click->release) {
            mouse::FeedPointerButton(click->button, false);
        }
    } else if (auto* wheel = std::get_if<script::Wheel>(&action)) {
        mouse::FeedWheel(wheel->steps);
    } else {
        return false;
    }
    return true;
}

// The recorder is returned with its opening lines already written. The constructor is private,
// which is why it is made with new and not make_unique.
std::unique_ptr<SessionRecorder> SessionRecorder::Open(const std::string& path, std::string& error,
                                                       void (*takeScreenshot)(), const SessionStart* start) {
    std::unique_ptr<SessionRecorder> self(new SessionRecorder());
    self->path_ = path;
    self->takeScreenshot_ = takeScreenshot;
    if (!self->file_.Open(path)) {
        error = "cannot write the session '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    // Without a start the recording covers the program from its beginning, so no state, pointer or
    // title key is needed.
    if (start == nullptr) {
        self->Write("# A session recorded in the window; replay it with pendulum --headless --script FILE");
    } else {
        self->Write("# A session recorded from the main menu on; replay it with pendulum --headless --script FILE.");
        self->Write("# The replay starts with the state of the link below and passes the title; what the");
        self->Write("# link does not carry (the other forms' settings, the file selectors' folders) starts");
        self->Write("# as at the program's start.");
    }
    if (mouse::Mode() == mouse::PointerMode::Classic) {
        self->Write("# recorded with --mouse classic, which its replay needs too");
    }
    if (language::CurrentLanguage() == language::Language::German) {
        self->Write("# recorded with the screens in German, which its replay needs too (--lang de)");
    }
    if (start != nullptr) {
        // The state must be the script's first command; the lines before it are only comments.
        // These commands are written but not fed, because the program being recorded already
        // stands at the main menu.
        self->Write("state " + start->link);
        if (const auto at = mouse::PointerPosition(); at && mouse::Mode() == mouse::PointerMode::Pointing) {
            self->Write("point " + std::to_string(at->first) + " " + std::to_string(at->second));
        }
        self->Write("key Space");
    }
    return self;
}

// This cleans and queues input without giving it to the program; Tick() does that. What is dropped
// or changed here is so for the program as well as the script, which keeps the two the same.
void SessionRecorder::Hold(script::Action action) {
    if (auto* keys = std::get_if<script::Keys>(&action)) {
        // Each key as the script will give it, with its name's shift state.
        std::vector<console::KeyPair> named;
        for (const console::KeyPair& key : keys->keys) {
            console::KeyPair pair;
            // The key goes to its name and back, and the resulting pair is what gets queued. The
            // program thus receives now exactly what the replay will read from the name.
            if (auto name = script::NameOfKey(key); name && script::KeyFromName(*name, pair)) {
                named.push_back(pair);
            }
        }
        // Keys held together are given at once, a line of the script at a
        // time: so many that the line stays within a script's limit.
        for (const console::KeyPair& key : named) {
            // Only the last entry is extended, so keys on either side of a click stay on their own
            // lines and in order. 100 keys held at once make lines of 64 and 36; at 11 characters
            // a key with its space, a full line has at most 707.
            auto* last = held_.empty() ? nullptr : std::get_if<script::Keys>(&held_.back());
            if (last == nullptr || last->keys.size() >= kKeysPerLine) {
                held_.push_back(script::Keys{});
                last = &std::get<script::Keys>(held_.back());
            }
            last->keys.push_back(key);
        }
        return;
    } else if (auto* click = std::get_if<script::Click>(&action); click && (click->button < 0 || click->button > 1)) {
        // Line() writes any button but 0 as "right", so others must not get into the queue.
        return;
    } else if (auto* wheel = std::get_if<script::Wheel>(&action)) {
        // A turn of 250 steps counts as 100, in the program too, since the clamped action is the
        // one fed. A turn of zero is dropped, as it would use up a tick for nothing.
        wheel->steps = std::clamp(wheel->steps, -100, 100);
        if (wheel->steps == 0) {
            return;
        }
    } else if (auto* still = std::get_if<script::Mouse>(&action); still && still->dx == 0 && still->dy == 0) {
        return;
    } else if (!held_.empty()) {
        // Motion held since the last tick counts only where it ends.
        if (std::holds_alternative<script::Point>(action) && std::holds_alternative<script::Point>(held_.back())) {
            // Only neighbours are merged: points (10, 10) and (12, 14) become the second alone,
            // but with a click between them both stay.
            held_.back() = action;
            return;
        }
        auto* motion = std::get_if<script::Mouse>(&action);
        auto* last = std::get_if<script::Mouse>(&held_.back());
        if (motion && last) {
            // Relative motion is summed instead: (5, 0) and then (3, -2) make (8, -2), held within
            // the range of a signed 16-bit number.
            last->dx = std::clamp(last->dx + motion->dx, -32768, 32767);
            last->dy = std::clamp(last->dy + motion->dy, -32768, 32767);
            return;
        }
    }
    held_.push_back(std::move(action));
}

// With three quiet ticks counted and a screenshot, a key and a click held, this writes "ticks 3",
// "screenshot" and the key, and feeds the key. The click waits for the next tick. A replay passes
// three polls and does the same at the fourth.
void SessionRecorder::Tick() {
    if (held_.empty()) {
        ++quietTicks_;
        return;
    }
    if (quietTicks_ > 0) {
        Write("ticks " + std::to_string(quietTicks_));
        quietTicks_ = 0;
    }
    while (!held_.empty()) {
        const script::Action action = std::move(held_.front());
        held_.pop_front();
        Write(Line(action));
        if (FeedInput(action)) {
            // One input a tick is also the script player's pace; feeding more here would make the
            // replay fall behind the session.
            break;
        }
        if (std::holds_alternative<script::Screenshot>(action)) {
            takeScreenshot_();
        }
    }
}

// A second call does nothing and returns true, so the ticks and held input are handled once.
bool SessionRecorder::Finish(QuietEnd quietEnd) {
    if (finished_) {
        return true;
    }
    finished_ = true;
    if (quietEnd == QuietEnd::Written && quietTicks_ > 0) {
        Write("ticks " + std::to_string(quietTicks_));
    }
    // Input held for the next tick still reaches the program, unrecorded.
    for (const script::Action& action : held_) {
        // No further tick will come, so the whole queue is fed at once. A held screenshot is not
        // taken, because FeedInput() accepts input only.
        FeedInput(action);
    }
    held_.clear();
    if (file_.Commit()) {
        return true;
    }
    std::fprintf(stderr, "pendulum: cannot write the session '%s'\n", path_.c_str());
    return false;
}

void SessionRecorder::Write(const std::string& line) {
    file_.Write(line.data(), line.size());
    file_.Write("\n", 1);
}

// This is the writing side of the script's syntax, so its words and their order must remain what
// Parse() reads.
std::string SessionRecorder::Line(const script::Action& action) {
    if (auto* keys = std::get_if<script::Keys>(&action)) {
        std::string line = "key";
        for (const console::KeyPair& key : keys->keys) {
            line += " " + script::NameOfKey(key).value_or("?");
        }
        return line;
    }
    if (auto* motion = std::get_if<script::Mouse>(&action)) {
        return "mouse " + std::to_string(motion->dx) + " " + std::to_string(motion->dy);
    }
    if (auto* point = std::get_if<script::Point>(&action)) {
        return "point" + Place(*point);
    }
    if (auto* click = std::get_if<script::Click>(&action)) {
        // Both flags make a "click"; with one of them it is "press" or "release", the halves of a
        // drag.
        const char* verb = click->press && click->release ? "click" : click->press ? "press" : "release";
        return std::string(verb) + (click->button == 0 ? " left" : " right") + Place(click->at);
    }
    if (auto* wheel = std::get_if<script::Wheel>(&action)) {
        return "wheel " + std::to_string(wheel->steps);
    }
    if (std::holds_alternative<script::Screenshot>(action)) {
        return "screenshot";
    }
    // Written as a comment, so an action without a line of its own leaves the script readable.
    return "# (not recorded)";
}

// The order of the cases matters: the key's own recording is stopped first, then someone else's is
// refused, then a pending request is taken back, and only after that is a new one made.
void ToggleSessionKey(SessionKey& key, std::unique_ptr<SessionRecorder>& session, bool busy) {
    using language::Text;
    using language::TextId;
    video::ClearNoticeIfAny();
    // started marks the recording as the key's own; a session begun in another way is left running
    // and reported as busy.
    if (session && key.started) {
        // The name is taken before the reset, which destroys the recorder that owns the path.
        const std::string name = dos::DosNameOfHostFile(session->path());
        const bool saved = session->Finish(SessionRecorder::QuietEnd::Written);
        session.reset();
        key.started = false;
        // The host's own clock again, from the time it shows.
        clock::SetPace(clock::Pace::RealTime);
        video::ShowNotice(saved ? Text(TextId::SessionSaved, {name}) : std::string(Text(TextId::SessionNotSaved)));
    } else if (session || busy) {
        video::ShowNotice(Text(TextId::SessionNotRecorded, {Text(TextId::SessionBusy)}));
    } else if (key.asked) {
        key.asked = false;
        video::ShowNotice(Text(TextId::SessionNotRecorded, {Text(TextId::SessionCancelled)}));
    } else if (const CaptureFile file = NextCaptureFile("txt"); !file.refusal.empty()) {
        video::ShowNotice(Text(TextId::SessionNotRecorded, {file.refusal}));
    } else {
        // The file found above only shows early whether a recording is possible. It is not kept;
        // StartAskedSession() looks for one again.
        key.asked = true;
        video::ShowNotice(Text(TextId::SessionAsked));
    }
}

bool StartAskedSession(SessionKey& key, std::unique_ptr<SessionRecorder>& session, const std::string& link,
                       void (*takeScreenshot)()) {
    using language::Text;
    using language::TextId;
    // Safe to call at every main menu: without a request, or with a session running, nothing
    // changes and a pending request stays.
    if (!key.asked || session) {
        return false;
    }
    // The request is used up before anything can fail, so a failure is reported once and not at
    // each following main menu.
    key.asked = false;
    const CaptureFile file = NextCaptureFile("txt");
    std::string error = file.refusal;
    if (error.empty()) {
        const SessionStart start{link};
        session = SessionRecorder::Open(file.hostPath, error, takeScreenshot, &start);
    }
    // This catches both a refused file name, where Open() was not tried, and a file that could not
    // be opened; error holds the reason either way.
    if (!session) {
        std::fprintf(stderr, "pendulum: cannot record the session: %s\n", error.c_str());
        video::ShowNotice(Text(TextId::SessionNotRecorded, {error}));
        return false;
    }
    // From here ToggleSessionKey() knows the recording as its own to stop, and then sets the clock
    // back to real time.
    key.started = true;
    // The session goes on on the clock of its headless replay, which only the
    // program's delays move, so that the screens that read it replay alike.
    clock::SetPace(clock::Pace::Virtual);
    std::fprintf(stderr, "pendulum: recording the session into %s\n", file.hostPath.c_str());
    return true;
}

}  // namespace platform::backend
