// The emulated PC in a web page. The page's glue (web_backend.js) queues
// the browser's input events; the program drains them at its polls, draws
// the screen into the canvas at most 60 times a second and sleeps through
// Asyncify whenever it waits, so the browser keeps running its own work.
#include "platform/backend/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/backend/host_keys.h"
#include "platform/backend/presentation.h"
#include "platform/backend/screenshot.h"
#include "platform/clock/clock.h"
#include "platform/console/codepage.h"
#include "platform/console/keyboard.h"
#include "platform/console/poll.h"
#include "platform/mouse/mouse_device.h"

extern "C" {
void pendulum_web_open(int pointing);
int pendulum_web_next_event(int* event);
void pendulum_web_present(const uint8_t* rgba, int width, int height);
void pendulum_web_sleep(double milliseconds, int wakeOnInput);
void pendulum_web_hide_pointer(int hidden);
void pendulum_web_set_title(const char* text);
void pendulum_web_set_rate(double pollsPerSecond);
void pendulum_web_bell();
void pendulum_web_screenshot(const uint8_t* rgba, int width, int height, const char* path);
void pendulum_web_shutdown();
void pendulum_web_share_link(const char* link);
void pendulum_web_screen_keys(const char* keys);
}

namespace platform::backend {
namespace {

constexpr double kPumpPeriodMs = 1;
// A capped run sleeps once it is this far ahead of its schedule: browser
// timers are too coarse to sleep before every poll.
constexpr double kRunAheadMs = 8;
// A run that does not sleep gives the browser a turn this often.
constexpr double kYieldPeriodMs = Pacer::kPresentPeriodMs;

// The queue's event kinds, as web_backend.js writes them.
enum EventKind {
    kKey = 1,
    kText = 2,
    kModifiers = 3,
    kMotion = 4,
    kButton = 5,
    kExposed = 6,
    kPosition = 7,
    kWheel = 8,
};

HostModifiers ModifiersOf(int bits) {
    return HostModifiers{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

void ToRgba(const video::Picture& picture, std::vector<uint8_t>& rgba);

// F12: the page writes the PNG and offers it for download.
void PageScreenshot() {
    const backend::Screenshot shot = TakeScreenshot();
    if (shot.file.refusal.empty()) {
        std::vector<uint8_t> rgba;
        ToRgba(shot.picture, rgba);
        pendulum_web_screenshot(rgba.data(), shot.picture.width, shot.picture.height, shot.file.hostPath.c_str());
    }
    AnnounceScreenshot(shot, shot.file.refusal.empty());
}

void ToRgba(const video::Picture& picture, std::vector<uint8_t>& rgba) {
    rgba.resize(picture.pixels.size() * 4);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const video::Rgb& c = picture.palette[picture.pixels[i] & 15];
        rgba[4 * i] = c.r;
        rgba[4 * i + 1] = c.g;
        rgba[4 * i + 2] = c.b;
        rgba[4 * i + 3] = 255;
    }
}

}  // namespace

std::unique_ptr<WebBackend> WebBackend::Open(long speed) {
    std::unique_ptr<WebBackend> self(new WebBackend());
    self->otherSpeed_ = CycleSetSpeed(speed);
    pendulum_web_open(mouse::Mode() == mouse::PointerMode::Pointing ? 1 : 0);
    const double now = emscripten_get_now();
    self->pacer_ = Pacer(speed, now);
    self->rateStart_ = self->lastPump_ = self->lastYield_ = now;
    self->UpdateTitle();
    self->Present(now);
    return self;
}

void WebBackend::Shutdown() {
    if (clip_.recording()) {
        EndClip(clip_, emscripten_get_now(), false);
    }
    if (session_) {
        session_->Finish();
    }
    pendulum_web_shutdown();
}

int WebBackend::Poll() {
    double now = emscripten_get_now();
    // The page shows how many key polls (simulation steps in a view) pass
    // each second.
    polls_ += pacer_.interval();
    if (now - rateStart_ >= 1000) {
        pendulum_web_set_rate(double(polls_) * 1000 / (now - rateStart_));
        polls_ = 0;
        rateStart_ = now;
    }
    // Capped, the polls keep to their schedule in short bursts between sleeps.
    if (const double slot = pacer_.NextSlot(now); slot - now > kRunAheadMs) {
        Sleep(slot - now, Wake::AtTime);
        now = emscripten_get_now();
    }
    // The browser has its turn at least once a frame, also in a capped run
    // that is behind its schedule (polls slower than their slots, as in the
    // chaos map's computing), which never sleeps above.
    if (now - lastYield_ >= kYieldPeriodMs) {
        PresentIfDue(now);
        Sleep(0, Wake::AtTime);
        now = emscripten_get_now();
    }
    if (now - lastPump_ >= kPumpPeriodMs) {
        Pump();
        lastPump_ = now;
    }
    // Reckoned after the events, as in the window: F11 among them sets the
    // speed the interval is for, and an uncapped interval would otherwise run
    // on unpaced after the switch back to a capped speed.
    const int interval = pacer_.NextInterval(now);
    pacer_.Polled(now);
    PresentIfDue(now);
    if (session_) {
        // While a session is recorded every poll comes here, so that the
        // ticks are counted as headless.
        if (console::KeysWaiting() == 0 && console::detail::pendingScanCode < 0) {
            session_->Tick();
        }
        return 1;
    }
    return interval;
}

void WebBackend::Idle() {
    const double now = emscripten_get_now();
    PresentIfDue(now);
    Sleep(std::min(pacer_.NextBlinkChange(now), now + 100) - now, Wake::OnInput);
    Pump();
    PresentIfDue(emscripten_get_now());
}

void WebBackend::Delay(int milliseconds) {
    // A virtual clock (a session recorded) moves as headless.
    clock::Advance(milliseconds);
    // Input that arrives meanwhile waits in the queue; the screen is kept
    // up to date about once a frame.
    const double until = emscripten_get_now() + milliseconds;
    for (;;) {
        const double now = emscripten_get_now();
        if (now >= until) {
            break;
        }
        PresentIfDue(now);
        Sleep(std::min(until - now, Pacer::kPresentPeriodMs), Wake::AtTime);
    }
    Pump();
    PresentIfDue(emscripten_get_now());
}

void WebBackend::Sleep(double milliseconds, Wake wake) {
    pendulum_web_sleep(std::max(milliseconds, 0.0), wake == Wake::OnInput ? 1 : 0);
    lastYield_ = emscripten_get_now();
}

void WebBackend::Pump() {
    int event[4];
    while (pendulum_web_next_event(event) != 0) {
        HandleEvent(event);
    }
    // The system pointer is hidden over the canvas while a screen draws its own.
    if (const bool hidden = mouse::SystemPointerHidden(); hidden != pointerHidden_) {
        pointerHidden_ = hidden;
        pendulum_web_hide_pointer(hidden ? 1 : 0);
    }
}

void WebBackend::HandleEvent(const int* event) {
    const HostModifiers modifiers = ModifiersOf(event[3]);
    switch (event[0]) {
    case kKey: {
        console::SetShiftState(ShiftStateOf(modifiers));
        const HostKeyPress press{HostKey(event[1]), char(event[2]), modifiers};
        const bool plain = !modifiers.ctrl && !modifiers.alt && !modifiers.shift();
        if (press.key == HostKey::F11 && plain) {
            ToggleSpeed();
        } else if (press.key == HostKey::F12 && plain) {
            Screenshot();
        } else if (press.key == HostKey::F12 && modifiers.shift() && !modifiers.ctrl && !modifiers.alt) {
            ToggleClip();
        } else if (press.key == HostKey::F12 && modifiers.ctrl && !modifiers.shift() && !modifiers.alt) {
            ToggleSession();
        } else if (auto pair = KeyPairOf(press)) {
            Input(script::Keys{{*pair}});
        }
        break;
    }
    case kText:
        Input(script::Keys{TypedKeys(console::Utf8Of(char32_t(event[1])), ShiftStateOf(modifiers))});
        break;
    case kModifiers:
        console::SetShiftState(ShiftStateOf(modifiers));
        break;
    case kMotion: {
        // The page sends thousandths of a screen pixel: one mickey per pixel.
        const auto [dx, dy] = mouseMotion_.Whole(event[1] / 1000.0, event[2] / 1000.0);
        Input(script::Mouse{dx, dy});
        break;
    }
    case kButton:
        Input(script::Click{event[1], event[2] != 0, event[2] == 0, std::nullopt});
        break;
    case kPosition:
        Input(script::Point{event[1], event[2]});
        break;
    case kWheel:
        Input(script::Wheel{event[1]});
        break;
    case kExposed:
        screen_.Invalidate();
        break;
    default:
        break;
    }
}

// A session's screenshot is taken at the tick its script takes it.
void WebBackend::Screenshot() {
    if (session_) {
        session_->Hold(script::Screenshot{});
    } else {
        PageScreenshot();
    }
}

void WebBackend::PresentIfDue(double now) {
    if (pacer_.PresentDue(now)) {
        Present(now);
    }
}

void WebBackend::Present(double now) {
    const bool changed = screen_.Render(pacer_.Presenting(now));
    ClipFrame(now);
    if (!changed) {
        return;
    }
    const video::Picture& picture = screen_.picture();
    ToRgba(picture, rgba_);
    pendulum_web_present(rgba_.data(), picture.width, picture.height);
    screen_.Shown();
}

void WebBackend::ToggleSpeed() {
    pacer_.SetSpeed(NextSpeed(pacer_.speed(), otherSpeed_), emscripten_get_now());
    UpdateTitle();
}

void WebBackend::UpdateTitle() {
    pendulum_web_set_title(WindowTitle(pacer_.speed(), clip_.recording(), sessionKey_.active()).c_str());
}

// The clip of the page: frames at the presents, on the page's clock, written
// into drive C's screenshots\, where the page lists it for download.
void WebBackend::ToggleClip() {
    const double now = emscripten_get_now();
    backend::ToggleClip(clip_, pacer_.Presenting(now), now);
    UpdateTitle();
}

void WebBackend::ClipFrame(double now) {
    if (clip_.FrameDue(now) && clip_.Present(screen_.picture(), now)) {
        EndClip(clip_, now, true);
        UpdateTitle();
    }
}

// The session as a script, recorded from the next main menu on into drive
// C's screenshots\, where the page lists it for download.
void WebBackend::Input(script::Action action) {
    if (session_) {
        session_->Hold(std::move(action));
    } else {
        FeedInput(action);
    }
}

void WebBackend::ToggleSession() {
    ToggleSessionKey(sessionKey_, session_, false);
    UpdateTitle();
}

bool WebBackend::AtStartScreen(const std::string& link) {
    const bool started = StartAskedSession(sessionKey_, session_, link, PageScreenshot);
    UpdateTitle();
    return started;
}

void WebBackend::Bell() { pendulum_web_bell(); }

// The link and the screen's keys, for the page.
void WebBackend::ShareLink(const std::string& link) { pendulum_web_share_link(link.c_str()); }

void WebBackend::ShowScreenKeys(const std::vector<host::ScreenKey>& keys) {
    // A line per key, "label TAB key TAB code TAB alt", with the key and
    // code of a KeyboardEvent.
    std::string lines;
    for (const host::ScreenKey& k : keys) {
        std::string key, code, alt = "0";
        if (k.extended && k.code == console::scan::kAltL) {
            key = "l", code = "KeyL", alt = "1";
        } else if (k.extended) {
            continue;
        } else if (k.code == ' ') {
            key = " ", code = "Space";
        } else if (k.code == console::ctrl::kEscape) {
            key = code = "Escape";
        } else if (k.code == '+' || k.code == '-') {
            key = std::string(1, char(k.code)), code = k.code == '+' ? "NumpadAdd" : "NumpadSubtract";
        } else if (k.code >= 'a' && k.code <= 'z') {
            key = std::string(1, char(k.code)), code = std::string("Key") + char(k.code - 'a' + 'A');
        } else {
            continue;
        }
        lines += k.label + "\t" + key + "\t" + code + "\t" + alt + "\n";
    }
    pendulum_web_screen_keys(lines.c_str());
}

}  // namespace platform::backend
