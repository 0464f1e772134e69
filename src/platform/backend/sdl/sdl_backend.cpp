// SDL2 window, keyboard, mouse and bell for the emulated PC.
//
// Printable characters come from SDL's text input events (some characters
// arrive only there, composed by the host's keyboard layout); control, Alt,
// Ctrl and function keys from key events. Events are pumped at most every
// millisecond of wall time and the screen is presented at most 60 times a
// second, so that a poll costs nanoseconds when the speed is not capped.
#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/clock/clock.h"
#include "platform/console/codepage.h"
#include "platform/console/keyboard.h"
#include "platform/console/poll.h"
#include "platform/dos/runtime.h"
#include "platform/mouse/mouse_device.h"
#include "platform/video/png_file.h"

namespace platform::backend {
namespace {

namespace scan = console::scan;
using namespace std::chrono_literals;

constexpr auto kPumpPeriod = 1ms;
constexpr auto kPresentPeriod = std::chrono::microseconds(16667);
constexpr auto kCursorBlink = 267ms;    // half a period of the cursor blink
constexpr auto kAttributeBlink = 533ms;  // half a period of blinking characters
constexpr int kMaxPollInterval = 1 << 20;

uint8_t ShiftStateOf(SDL_Keymod mod) {
    uint8_t state = 0;
    if (mod & KMOD_RSHIFT) state |= console::kRightShift;
    if (mod & KMOD_LSHIFT) state |= console::kLeftShift;
    if (mod & KMOD_CTRL) state |= console::kCtrl;
    if (mod & KMOD_LALT) state |= console::kAlt;
    return state;
}

// Scan codes of the letters and digits for Ctrl and Alt combinations.
uint8_t LetterScanCode(SDL_Keycode key) {
    return console::KeyForCharacter(uint8_t(key)).scanCode;
}

struct ExtendedMap {
    SDL_Keycode key;
    uint8_t plain, ctrl, alt;
};

constexpr ExtendedMap kExtended[] = {
    {SDLK_HOME, scan::kHome, 119, 151},  {SDLK_UP, scan::kUp, 141, 152},
    {SDLK_PAGEUP, scan::kPgUp, scan::kCtrlPgUp, 153},
    {SDLK_LEFT, scan::kLeft, scan::kCtrlLeft, 155},
    {SDLK_RIGHT, scan::kRight, scan::kCtrlRight, 157},
    {SDLK_END, scan::kEnd, 117, 159},     {SDLK_DOWN, scan::kDown, 145, 160},
    {SDLK_PAGEDOWN, scan::kPgDn, scan::kCtrlPgDn, 161},
    {SDLK_INSERT, scan::kIns, 146, 162}, {SDLK_DELETE, scan::kDel, 147, 163},
};

// The keypad without Num Lock acts as the cursor block.
SDL_Keycode KeypadAsCursor(SDL_Keycode key, SDL_Keymod mod) {
    if (mod & KMOD_NUM) return key;
    switch (key) {
        case SDLK_KP_7: return SDLK_HOME;
        case SDLK_KP_8: return SDLK_UP;
        case SDLK_KP_9: return SDLK_PAGEUP;
        case SDLK_KP_4: return SDLK_LEFT;
        case SDLK_KP_6: return SDLK_RIGHT;
        case SDLK_KP_1: return SDLK_END;
        case SDLK_KP_2: return SDLK_DOWN;
        case SDLK_KP_3: return SDLK_PAGEDOWN;
        case SDLK_KP_0: return SDLK_INSERT;
        case SDLK_KP_PERIOD: return SDLK_DELETE;
        default: return key;
    }
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Open(int scale, long speed, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver != nullptr ? driver : "";
    if (driverName == "dummy" || driverName == "offscreen" || driverName == "evdev") {
        std::fprintf(stderr, "pendulum: no display found; SDL chose the '%s' video driver, so no window shows\n",
                     driverName.c_str());
    }
    std::unique_ptr<SdlBackend> self(new SdlBackend());
    self->speed_ = speed;
    self->otherSpeed_ = speed == 0 ? 1000 : 0;
    std::error_code ignored;
    self->screenshotFolder_ = (std::filesystem::current_path(ignored) / "screenshots").string();

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour, before the texture exists
    self->window_ = SDL_CreateWindow("Double Pendulum", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     video::kMaxWidth * scale, 350 * scale, SDL_WINDOW_RESIZABLE);
    if (self->window_ != nullptr) {
        self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_ACCELERATED);
        if (self->renderer_ == nullptr) {
            self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (self->renderer_ != nullptr) {
        self->texture_ = SDL_CreateTexture(self->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           video::kMaxWidth, video::kMaxHeight);
    }
    if (self->texture_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_StartTextInput();
    self->UpdateTitle();
    self->Present(Clock::now());
    return self;
}

SdlBackend::~SdlBackend() { Shutdown(); }

void SdlBackend::Shutdown() {
    if (audio_ != 0) {
        SDL_CloseAudioDevice(audio_);
        audio_ = 0;
    }
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
}

void SdlBackend::Poll() {
    Clock::time_point now = Clock::now();
    if (speed_ > 0) {
        // Capped: every poll is paced to its slot in time.
        console::detail::pollInterval = 1;
        const auto period = std::chrono::nanoseconds(1'000'000'000 / speed_);
        nextPoll_ += period;
        if (nextPoll_ < now - 20ms) {
            nextPoll_ = now;  // fell behind (a long step): do not burst to catch up
        }
        if (nextPoll_ > now) {
            WaitEvents(nextPoll_);
            now = Clock::now();
        }
    } else {
        // No cap: come back here about once a millisecond.
        const auto elapsed = now - lastSlowPoll_;
        int& interval = console::detail::pollInterval;
        if (elapsed < 500us && interval < kMaxPollInterval) {
            interval *= 2;
        } else if (elapsed > 2ms && interval > 1) {
            interval /= 2;
        }
    }
    lastSlowPoll_ = now;
    if (now - lastPump_ >= kPumpPeriod) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            Handle(event);
        }
        lastPump_ = now;
    }
    PresentIfDue(now);
}

void SdlBackend::Idle() {
    const Clock::time_point now = Clock::now();
    WaitEvents(std::min(NextBlinkChange(now), now + 100ms));
}

void SdlBackend::Delay(int milliseconds) {
    WaitEvents(Clock::now() + std::chrono::milliseconds(milliseconds));
}

// Sleeps until the time, handling events and presenting as they come.
void SdlBackend::WaitEvents(Clock::time_point until) {
    for (;;) {
        Clock::time_point now = Clock::now();
        if (now >= until) break;
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        if (remaining < 2ms) {
            std::this_thread::sleep_until(until);
            break;
        }
        const auto present = lastPresent_ + kPresentPeriod;
        auto wait = remaining - 1ms;
        if (present > now && present < until) {
            wait = std::max(1ms, std::chrono::duration_cast<std::chrono::milliseconds>(present - now));
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, int(wait.count())) != 0) {
            Handle(event);
            while (SDL_PollEvent(&event)) {
                Handle(event);
            }
        }
        PresentIfDue(Clock::now());
    }
    lastPump_ = Clock::now();
    PresentIfDue(lastPump_);
}

void SdlBackend::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // Closing the window ends the program as leaving it from the menu does.
            dos::Halt(0);
        case SDL_KEYDOWN:
            HandleKey(event);
            break;
        case SDL_KEYUP:
            console::SetShiftState(ShiftStateOf(SDL_GetModState()));
            break;
        case SDL_TEXTINPUT:
            HandleText(event.text.text);
            break;
        case SDL_MOUSEMOTION: {
            // One mickey per screen pixel, whatever the window's scale.
            int width = 1, height = 1;
            SDL_GetWindowSize(window_, &width, &height);
            mickeyRestX_ += double(event.motion.xrel) * video::kMaxWidth / std::max(width, 1);
            mickeyRestY_ += double(event.motion.yrel) * 350 / std::max(height, 1);
            const double dx = std::trunc(mickeyRestX_);
            const double dy = std::trunc(mickeyRestY_);
            mickeyRestX_ -= dx;
            mickeyRestY_ -= dy;
            mouse::FeedMotion(int(dx), int(dy));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                               : event.button.button == SDL_BUTTON_RIGHT ? 1
                               : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : -1;
            mouse::FeedButton(button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
                shownValid_ = false;
            }
            break;
        default:
            break;
    }
}

void SdlBackend::HandleKey(const SDL_Event& event) {
    const SDL_Keymod mod = SDL_Keymod(event.key.keysym.mod);
    const uint8_t shift = ShiftStateOf(mod);
    console::SetShiftState(shift);
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_LALT) != 0;
    const bool shifted = (mod & KMOD_SHIFT) != 0;
    const SDL_Keycode key = KeypadAsCursor(event.key.keysym.sym, mod);

    if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
        if (!event.key.repeat) {
            fullscreen_ = !fullscreen_;
            SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            shownValid_ = false;
        }
        return;
    }
    if (key == SDLK_F11 && !ctrl && !alt && !shifted) {
        if (!event.key.repeat) ToggleSpeed();
        return;
    }
    if (key == SDLK_F12 && !ctrl && !alt && !shifted) {
        if (!event.key.repeat) Screenshot();
        return;
    }
    auto push = [shift](uint8_t character, uint8_t scanCode) {
        console::PushKey(console::KeyPair{character, scanCode, shift});
    };
    if (key >= SDLK_F1 && key <= SDLK_F10) {
        const int n = int(key - SDLK_F1);
        push(0, uint8_t((alt ? 104 : ctrl ? 94 : shifted ? 84 : 59) + n));
        return;
    }
    if (key == SDLK_F11 || key == SDLK_F12) {
        const int n = key == SDLK_F11 ? 0 : 1;
        push(0, uint8_t((alt ? 139 : ctrl ? 137 : shifted ? 135 : 133) + n));
        return;
    }
    for (const ExtendedMap& map : kExtended) {
        if (map.key == key) {
            push(0, alt ? map.alt : ctrl ? map.ctrl : map.plain);
            return;
        }
    }
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: push(ctrl ? 10 : 13, scan::kEnter); return;
        case SDLK_ESCAPE: push(27, scan::kEscape); return;
        case SDLK_BACKSPACE: push(ctrl ? 127 : 8, scan::kBackspace); return;
        case SDLK_TAB:
            if (shifted) {
                push(0, scan::kTab);
            } else if (!alt) {
                push(9, scan::kTab);
            }
            return;
        default: break;
    }
    if (key >= SDLK_a && key <= SDLK_z) {
        if (ctrl && !alt) {
            push(uint8_t(key - SDLK_a + 1), LetterScanCode(key));
        } else if (alt && !ctrl) {
            push(0, LetterScanCode(key));  // Alt+letter: extended, the letter's scan code
        }
        return;  // plain letters arrive as text
    }
    if (alt && !ctrl && key >= SDLK_0 && key <= SDLK_9) {
        push(0, uint8_t(key == SDLK_0 ? 129 : 120 + (key - SDLK_1)));
    }
}

void SdlBackend::HandleText(const char* utf8) {
    // AltGr combinations and dead keys arrive here composed; anything code
    // page 437 cannot show is dropped, character by character.
    std::string_view text(utf8);
    size_t at = 0;
    const uint8_t shift = ShiftStateOf(SDL_GetModState());
    while (at < text.size()) {
        size_t length = 1;
        const auto lead = uint8_t(text[at]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        if (auto cp437 = console::Utf8ToCp437(text.substr(at, length)); cp437 && cp437->size() == 1) {
            console::KeyPair key = console::KeyForCharacter(uint8_t((*cp437)[0]));
            key.shiftState = shift;
            console::PushKey(key);
        }
        at += length;
    }
}

SdlBackend::Clock::time_point SdlBackend::NextBlinkChange(Clock::time_point now) const {
    const auto since = now - start_;
    const auto phases = since / kCursorBlink + 1;
    return start_ + phases * kCursorBlink;
}

void SdlBackend::PresentIfDue(Clock::time_point now) {
    if (now - lastPresent_ >= kPresentPeriod) {
        Present(now);
    }
}

void SdlBackend::Present(Clock::time_point now) {
    lastPresent_ = now;
    const auto since = now - start_;
    video::Render(picture_, video::BlinkPhase{(since / kCursorBlink) % 2 == 0, (since / kAttributeBlink) % 2 == 0});
    if (shownValid_ && picture_.width == shown_.width && picture_.height == shown_.height &&
        picture_.pixels == shown_.pixels &&
        std::equal(picture_.palette.begin(), picture_.palette.end(), shown_.palette.begin(),
                   [](const video::Rgb& a, const video::Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; })) {
        return;
    }
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) {
        const video::Rgb& c = picture_.palette[size_t(i)];
        colours[i] = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    argb_.resize(picture_.pixels.size());
    for (size_t i = 0; i < picture_.pixels.size(); ++i) {
        argb_[i] = colours[picture_.pixels[i] & 15];
    }
    const SDL_Rect source{0, 0, picture_.width, picture_.height};
    SDL_UpdateTexture(texture_, &source, argb_.data(), picture_.width * 4);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, &source, nullptr);
    SDL_RenderPresent(renderer_);
    std::swap(shown_, picture_);
    shownValid_ = true;
}

void SdlBackend::ToggleSpeed() {
    std::swap(speed_, otherSpeed_);
    nextPoll_ = Clock::now();
    console::detail::pollInterval = 1;
    UpdateTitle();
}

void SdlBackend::UpdateTitle() {
    const std::string speed = speed_ == 0 ? "max" : std::to_string(speed_);
    SDL_SetWindowTitle(window_, ("Double Pendulum - speed " + speed + " (F11 toggles)").c_str());
}

void SdlBackend::Screenshot() {
    std::error_code error;
    std::filesystem::create_directories(screenshotFolder_, error);
    const clock::DateTime t = clock::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::filesystem::path path;
    for (int n = 1; n < 1000; ++n) {
        path = std::filesystem::path(screenshotFolder_) / (std::string("screen-") + stamp + "-" + std::to_string(n) + ".png");
        if (!std::filesystem::exists(path, error)) break;
    }
    video::Picture picture;
    video::Render(picture, video::BlinkPhase{false, true});
    if (!video::WritePng(path.string(), picture)) {
        std::fprintf(stderr, "pendulum: cannot write screenshot %s\n", path.string().c_str());
    }
}

void SdlBackend::Bell() {
    if (!audioTried_) {
        audioTried_ = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{};
            want.freq = 22050;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 512;
            audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
            if (audio_ != 0) SDL_PauseAudioDevice(audio_, 0);
        }
    }
    if (audio_ == 0) {
        return;  // no sound device: the bell stays silent
    }
    // The PC speaker's beep: a square wave of about 800 Hz for 0.2 s.
    std::vector<int16_t> samples(22050 / 5);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = int16_t((i / 14) % 2 == 0 ? 6000 : -6000);
    }
    SDL_ClearQueuedAudio(audio_);
    SDL_QueueAudio(audio_, samples.data(), uint32_t(samples.size() * sizeof(int16_t)));
}

}  // namespace platform::backend
