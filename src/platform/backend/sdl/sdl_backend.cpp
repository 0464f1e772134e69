// SDL2 window, keyboard, mouse and bell for the emulated PC.
//
// Printable characters come from SDL's text input events (some characters
// arrive only there, composed by the host's keyboard layout); control, Alt,
// Ctrl and function keys from key events. Events are pumped at most every
// millisecond of wall time and the screen is presented at most 60 times a
// second, so that a poll costs nanoseconds when the speed is not capped.
#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/backend/host_keys.h"
#include "platform/backend/presentation.h"
#include "platform/backend/screenshot.h"
#include "platform/clock/clock.h"
#include "platform/console/keyboard.h"
#include "platform/console/poll.h"
#include "platform/dos/runtime.h"
#include "platform/fonts/fonts.h"
#include "platform/mouse/mouse_device.h"
#include "platform/video/png_file.h"

namespace platform::backend {
namespace {

constexpr double kPumpPeriodMs = 1;

// The host's steady clock in milliseconds, the time of the pacer.
double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// SIGTERM and SIGINT end the program at its next look at the host (a poll,
// a wait, a long piece of work), through its orderly end. Should that not
// come within a few seconds (the display gone, a library stuck), the alarm
// ends the process at once.
volatile std::sig_atomic_t terminateSignal = 0;
constexpr unsigned kSecondsToEnd = 3;

void OnTerminate(int signalNumber) {
    if (terminateSignal == 0) {
        terminateSignal = signalNumber;
        ::alarm(kSecondsToEnd);
    }
}

void OnAlarm(int) {
    constexpr char message[] = "pendulum: the program did not end in time after a signal; it ends now\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(128 + int(terminateSignal));
}

void InstallSignalHandlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnTerminate;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    action.sa_handler = OnAlarm;
    ::sigaction(SIGALRM, &action, nullptr);
}

// The window that is open, for the end of the process.
bool windowOpen = false;

// The process ends while the window is still open: not by the program's own
// end (which shuts the window first) but by a library, as Xlib does when the
// connection to the display breaks. Closing the window then would talk to a
// display that is gone, and may never return: the process ends at once.
void OnUnexpectedExit() {
    if (!windowOpen) {
        return;
    }
    constexpr char message[] = "pendulum: the connection to the window's display was lost\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}

HostModifiers ModifiersOf(SDL_Keymod mod) {
    return HostModifiers{(mod & KMOD_LSHIFT) != 0, (mod & KMOD_RSHIFT) != 0, (mod & KMOD_CTRL) != 0,
                         (mod & KMOD_LALT) != 0};
}

// SDL's names of the keys that the PC's keyboard maps.
HostKeyPress PressOf(SDL_Keycode key, SDL_Keymod mod) {
    HostKeyPress press;
    press.modifiers = ModifiersOf(mod);
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        press.key = HostKey(int(HostKey::F1) + int(key - SDLK_F1));
    } else if (key >= SDLK_a && key <= SDLK_z) {
        press.key = HostKey::Letter;
        press.symbol = char(key);
    } else if (key >= SDLK_0 && key <= SDLK_9) {
        press.key = HostKey::Digit;
        press.symbol = char(key);
    } else {
        switch (key) {
        case SDLK_HOME:
            press.key = HostKey::Home;
            break;
        case SDLK_UP:
            press.key = HostKey::Up;
            break;
        case SDLK_PAGEUP:
            press.key = HostKey::PgUp;
            break;
        case SDLK_LEFT:
            press.key = HostKey::Left;
            break;
        case SDLK_RIGHT:
            press.key = HostKey::Right;
            break;
        case SDLK_END:
            press.key = HostKey::End;
            break;
        case SDLK_DOWN:
            press.key = HostKey::Down;
            break;
        case SDLK_PAGEDOWN:
            press.key = HostKey::PgDn;
            break;
        case SDLK_INSERT:
            press.key = HostKey::Ins;
            break;
        case SDLK_DELETE:
            press.key = HostKey::Del;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            press.key = HostKey::Enter;
            break;
        case SDLK_ESCAPE:
            press.key = HostKey::Escape;
            break;
        case SDLK_BACKSPACE:
            press.key = HostKey::Backspace;
            break;
        case SDLK_TAB:
            press.key = HostKey::Tab;
            break;
        default:
            break;
        }
    }
    return press;
}

// The keypad without Num Lock acts as the cursor block.
SDL_Keycode KeypadAsCursor(SDL_Keycode key, SDL_Keymod mod) {
    if (mod & KMOD_NUM) {
        return key;
    }
    switch (key) {
    case SDLK_KP_7:
        return SDLK_HOME;
    case SDLK_KP_8:
        return SDLK_UP;
    case SDLK_KP_9:
        return SDLK_PAGEUP;
    case SDLK_KP_4:
        return SDLK_LEFT;
    case SDLK_KP_6:
        return SDLK_RIGHT;
    case SDLK_KP_1:
        return SDLK_END;
    case SDLK_KP_2:
        return SDLK_DOWN;
    case SDLK_KP_3:
        return SDLK_PAGEDOWN;
    case SDLK_KP_0:
        return SDLK_INSERT;
    case SDLK_KP_PERIOD:
        return SDLK_DELETE;
    default:
        return key;
    }
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Open(int scale, long speed, std::string& error) {
    // The program handles SIGTERM and SIGINT itself, also while it does not
    // pump SDL's events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    InstallSignalHandlers();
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
    SDL_Rect desktop;
    if (SDL_GetDisplayUsableBounds(0, &desktop) == 0) {
        const int fitting = ScaleThatFits(scale, video::kMaxWidth, 350, desktop.w, desktop.h);
        if (fitting < scale) {
            std::fprintf(stderr, "pendulum: a window at scale %d is larger than the desktop; scale %d is used\n", scale,
                         fitting);
            scale = fitting;
        }
    }
    std::unique_ptr<SdlBackend> self(new SdlBackend());
    self->otherSpeed_ = CycleSetSpeed(speed);
    self->pacer_ = Pacer(speed, NowMs());

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour, before the texture exists
    self->window_ = SDL_CreateWindow("Double Pendulum", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     video::kMaxWidth * scale, 350 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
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
    static const bool registered = std::atexit(OnUnexpectedExit) == 0;
    (void)registered;
    windowOpen = true;
    SDL_StartTextInput();
    self->UpdateTitle();
    self->Present(NowMs());
    SDL_ShowWindow(self->window_);
    return self;
}

SdlBackend::~SdlBackend() { Shutdown(); }

void SdlBackend::ShowFatalError(const std::string& message) {
    if (window_ == nullptr || terminateSignal != 0) {
        return;
    }
    // The screen as it was, with the message in a box in its middle, white
    // on red in the text font.
    video::Picture picture;
    video::Render(picture, video::BlinkPhase{false, true});
    ToArgb(picture);
    std::vector<std::string> lines;
    for (size_t start = 0; start <= message.size();) {
        const size_t end = std::min(message.find('\n', start), message.size());
        lines.push_back(message.substr(start, end - start));
        start = end + 1;
    }
    size_t columns = 0;
    for (const std::string& line : lines) {
        columns = std::max(columns, line.size());
    }
    const int boxWidth = std::min(int(columns) * 8 + 32, picture.width);
    const int boxHeight = std::min(int(lines.size()) * 14 + 28, picture.height);
    const int left = (picture.width - boxWidth) / 2, top = (picture.height - boxHeight) / 2;
    constexpr uint32_t kRed = 0xFFAA0000u, kWhite = 0xFFFFFFFFu;
    for (int y = top; y < top + boxHeight; ++y) {
        for (int x = left; x < left + boxWidth; ++x) {
            argb_[size_t(y) * size_t(picture.width) + size_t(x)] = kRed;
        }
    }
    for (size_t row = 0; row < lines.size(); ++row) {
        for (size_t column = 0; column < lines[row].size(); ++column) {
            const auto glyph = fonts::Glyph8x14(uint8_t(lines[row][column]));
            for (int gy = 0; gy < 14; ++gy) {
                for (int gx = 0; gx < 8; ++gx) {
                    const int x = left + 16 + int(column) * 8 + gx, y = top + 14 + int(row) * 14 + gy;
                    if ((glyph[size_t(gy)] & (0x80 >> gx)) != 0 && x < picture.width && y < picture.height) {
                        argb_[size_t(y) * size_t(picture.width) + size_t(x)] = kWhite;
                    }
                }
            }
        }
    }
    ShowArgb(picture.width, picture.height);
    // Until a key, a click or the window's close, a signal, or a minute.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const double until = NowMs() + 60'000;
    while (terminateSignal == 0 && NowMs() < until) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100) == 0) {
            continue;
        }
        if (event.type == SDL_QUIT || event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN) {
            break;
        }
        if (event.type == SDL_WINDOWEVENT) {
            ShowArgb(picture.width, picture.height);
        }
    }
}

void SdlBackend::EndIfSignalled() {
    static bool ending = false;
    if (terminateSignal != 0 && !ending) {
        ending = true;
        dos::Halt(128 + int(terminateSignal));
    }
}

void SdlBackend::Shutdown() {
    if (clip_.recording()) {
        EndClip(clip_, NowMs(), false);
    }
    if (session_) {
        session_->Finish();
    }
    if (player_) {
        player_->Finish(NowMs());
    }
    if (audio_ != 0) {
        SDL_CloseAudioDevice(audio_);
        audio_ = 0;
    }
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
    windowOpen = false;
}

int SdlBackend::Poll() {
    EndIfSignalled();
    double now = NowMs();
    // Capped, every poll waits for its slot in time.
    if (const double slot = pacer_.NextSlot(now); slot > now) {
        WaitEvents(slot);
        now = NowMs();
    }
    if (now - lastPump_ >= kPumpPeriodMs) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            Handle(event);
        }
        lastPump_ = now;
    }
    // Reckoned after the events: F11 among them sets the speed the interval
    // is for, and an uncapped interval of a million polls would otherwise
    // run on unpaced after the switch to a capped speed.
    const int interval = pacer_.NextInterval(now);
    pacer_.Polled(now);
    PresentIfDue(now);
    if (session_ || playing_) {
        // Every poll comes here, so that the ticks are counted as headless.
        if (console::KeysWaiting() == 0 && console::detail::pendingScanCode < 0) {
            SessionTick();
        }
        return 1;
    }
    return interval;
}

void SdlBackend::Pump() {
    EndIfSignalled();
    const double now = NowMs();
    if (now - lastPump_ < kPumpPeriodMs) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Handle(event);
    }
    lastPump_ = now;
    PresentIfDue(now);
}

void SdlBackend::Idle() {
    const double now = NowMs();
    WaitEvents(std::min(pacer_.NextBlinkChange(now), now + 100));
}

void SdlBackend::Delay(int milliseconds) {
    // A virtual clock (a session recorded or played) moves as headless.
    clock::Advance(milliseconds);
    WaitEvents(NowMs() + milliseconds);
}

// Sleeps until the time, handling events and presenting as they come.
void SdlBackend::WaitEvents(double until) {
    for (;;) {
        EndIfSignalled();
        const double now = NowMs();
        if (now >= until) {
            break;
        }
        const double remaining = until - now;
        if (remaining < 2) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(remaining));
            break;
        }
        const double present = pacer_.NextPresent();
        int wait = int(remaining) - 1;
        if (present > now && present < until) {
            wait = std::max(1, int(present - now));
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, wait) != 0) {
            Handle(event);
            while (SDL_PollEvent(&event)) {
                Handle(event);
            }
        }
        PresentIfDue(NowMs());
    }
    lastPump_ = NowMs();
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
        console::SetShiftState(ShiftStateOf(ModifiersOf(SDL_GetModState())));
        break;
    case SDL_TEXTINPUT:
        HandleText(event.text.text);
        break;
    case SDL_MOUSEMOTION:
        if (mouse::Mode() == mouse::PointerMode::Pointing) {
            // On a bar the pointer stays where it was.
            if (auto pixel = PixelUnder(event.motion.x, event.motion.y)) {
                Input(*pixel);
            }
        } else {
            // One mickey per screen pixel, whatever the picture's size in the window.
            const double outputPerWindow = OutputPerWindowPixel();
            const auto [dx, dy] = mouseMotion_.Whole(
                double(event.motion.xrel) * outputPerWindow * shownWidth_ / std::max(viewport_.width, 1),
                double(event.motion.yrel) * outputPerWindow * shownHeight_ / std::max(viewport_.height, 1));
            Input(script::Mouse{dx, dy});
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = event.button.button == SDL_BUTTON_LEFT     ? 0
                           : event.button.button == SDL_BUTTON_RIGHT  ? 1
                           : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
        const bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
        script::Click click{button, pressed, !pressed, std::nullopt};
        if (mouse::Mode() == mouse::PointerMode::Pointing) {
            click.at = PixelUnder(event.button.x, event.button.y);
            // A drag that leaves the window still ends with its release.
            SDL_CaptureMouse(pressed ? SDL_TRUE : SDL_FALSE);
        }
        Input(click);
        break;
    }
    case SDL_MOUSEWHEEL: {
        const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        Input(script::Wheel{steps});
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
            screen_.Invalidate();
        }
        break;
    default:
        break;
    }
}

void SdlBackend::HandleKey(const SDL_Event& event) {
    const SDL_Keymod mod = SDL_Keymod(event.key.keysym.mod);
    const HostKeyPress press = PressOf(KeypadAsCursor(event.key.keysym.sym, mod), mod);
    console::SetShiftState(ShiftStateOf(press.modifiers));
    const HostModifiers& held = press.modifiers;
    const bool plain = !held.ctrl && !held.alt && !held.shift();

    if (held.alt && press.key == HostKey::Enter) {
        if (!event.key.repeat) {
            fullscreen_ = !fullscreen_;
            SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            screen_.Invalidate();
        }
        return;
    }
    if (press.key == HostKey::F11 && plain) {
        if (!event.key.repeat) {
            ToggleSpeed();
        }
        return;
    }
    if (press.key == HostKey::F12 && plain) {
        if (event.key.repeat) {
            return;
        }
        // A session's screenshot is taken at the tick its script takes it.
        if (session_) {
            session_->Hold(script::Screenshot{});
        } else {
            Screenshot();
        }
        return;
    }
    if (press.key == HostKey::F12 && held.ctrl && !held.shift() && !held.alt) {
        if (!event.key.repeat) {
            ToggleSession();
        }
        return;
    }
    if (press.key == HostKey::F12 && held.shift() && !held.ctrl && !held.alt) {
        if (!event.key.repeat) {
            const double now = NowMs();
            ToggleClip(clip_, pacer_.Presenting(now), now);
            UpdateTitle();
        }
        return;
    }
    if (auto pair = KeyPairOf(press)) {
        Input(script::Keys{{*pair}});
    }
}

void SdlBackend::HandleText(const char* utf8) {
    // AltGr combinations and dead keys arrive here composed.
    Input(script::Keys{TypedKeys(utf8, ShiftStateOf(ModifiersOf(SDL_GetModState())))});
}

void SdlBackend::PresentIfDue(double now) {
    if (pacer_.PresentDue(now)) {
        Present(now);
    }
}

void SdlBackend::Present(double now) {
    ShowSystemPointer();
    const bool changed = screen_.Render(pacer_.Presenting(now));
    if (clip_.FrameDue(now) && clip_.Present(screen_.picture(), now)) {
        EndClip(clip_, now, true);
        UpdateTitle();
    }
    if (!changed) {
        return;
    }
    const video::Picture& picture = screen_.picture();
    ToArgb(picture);
    ShowArgb(picture.width, picture.height);
    screen_.Shown();
}

void SdlBackend::ToArgb(const video::Picture& picture) {
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) {
        const video::Rgb& c = picture.palette[size_t(i)];
        colours[i] = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    argb_.resize(picture.pixels.size());
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        argb_[i] = colours[picture.pixels[i] & 15];
    }
}

void SdlBackend::ShowArgb(int width, int height) {
    const SDL_Rect source{0, 0, width, height};
    SDL_UpdateTexture(texture_, &source, argb_.data(), width * 4);
    int outputWidth = width, outputHeight = height;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    viewport_ = FitPicture(outputWidth, outputHeight, width, height);
    shownWidth_ = width;
    shownHeight_ = height;
    const SDL_Rect target{viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, &source, &target);
    SDL_RenderPresent(renderer_);
}

double SdlBackend::OutputPerWindowPixel() const {
    int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    return double(outputWidth) / std::max(windowWidth, 1);
}

std::optional<script::Point> SdlBackend::PixelUnder(int windowX, int windowY) const {
    const double scale = OutputPerWindowPixel();
    if (auto pixel = PixelAt(viewport_, shownWidth_, shownHeight_, windowX * scale, windowY * scale)) {
        return script::Point{pixel->first, pixel->second};
    }
    return std::nullopt;
}

void SdlBackend::Input(script::Action action) {
    if (session_) {
        session_->Hold(std::move(action));
    } else if (!playing_) {
        FeedInput(action);
    }
}

void SdlBackend::SessionTick() {
    if (session_) {
        session_->Tick();
    }
    if (playing_) {
        playing_ = player_->Tick(NowMs());
    }
}

void SdlBackend::ShowSystemPointer() {
    const bool hidden = mouse::Mode() == mouse::PointerMode::Pointing && mouse::SystemPointerHidden();
    if (hidden != pointerHidden_) {
        SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
        pointerHidden_ = hidden;
    }
}

void SdlBackend::ToggleSpeed() {
    pacer_.SetSpeed(NextSpeed(pacer_.speed(), otherSpeed_), NowMs());
    UpdateTitle();
}

void SdlBackend::UpdateTitle() {
    SDL_SetWindowTitle(window_, WindowTitle(pacer_.speed(), clip_.recording(), sessionKey_.active()).c_str());
}

void SdlBackend::ToggleSession() {
    ToggleSessionKey(sessionKey_, session_, playing_);
    UpdateTitle();
}

bool SdlBackend::AtStartScreen(const std::string& link) {
    if (player_ && player_->AtStartScreen(link)) {
        return true;
    }
    const bool started = StartAskedSession(sessionKey_, session_, link, SaveScreenshot);
    UpdateTitle();
    return started;
}

void SdlBackend::Screenshot() {
    const backend::Screenshot shot = TakeScreenshot();
    AnnounceScreenshot(shot, shot.file.refusal.empty() && video::WritePng(shot.file.hostPath, shot.picture));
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
            if (audio_ != 0) {
                SDL_PauseAudioDevice(audio_, 0);
            }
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
