// The window backend: the emulated monitor in an SDL window, the host's
// keyboard and mouse as the PC's, polls paced by the speed setting.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/clip_recorder.h"
#include "platform/backend/headless/script_player.h"
#include "platform/backend/headless/session_recorder.h"
#include "platform/backend/presentation.h"
#include "platform/host/backend.h"
#include "platform/mouse/mouse_device.h"
#include "platform/video/video.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform::backend {

class SdlBackend final : public host::Backend {
public:
    // speed: key polls per second, 0 for no cap. Returns nullptr with the
    // reason in error when no window can be opened.
    static std::unique_ptr<SdlBackend> Open(int scale, long speed, std::string& error);
    // --record: the session is written as a script. --script: the script
    // plays in the window; the person's input counts once it has ended.
    void RecordSession(std::unique_ptr<SessionRecorder> session) { session_ = std::move(session); }
    void PlayScript(std::unique_ptr<ScriptPlayer> player) {
        player_ = std::move(player);
        playing_ = player_ != nullptr;
    }
    ~SdlBackend() override;

    int Poll() override;
    void Idle() override;
    void Delay(int milliseconds) override;
    void Pump() override;
    void Bell() override;
    void Shutdown() override;
    void ShowFatalError(const std::string& message) override;
    // The main menu: a session asked for with Ctrl+F12 starts there.
    bool AtStartScreen(const std::string& link) override;

private:
    // Ends the program through its orderly end after SIGTERM or SIGINT.
    static void EndIfSignalled();
    SdlBackend() = default;

    void WaitEvents(double until);
    void Handle(const SDL_Event& event);
    void HandleKey(const SDL_Event& event);
    void HandleText(const char* utf8);
    void PresentIfDue(double now);
    void Present(double now);
    // The picture's pixels into argb_, and argb_ onto the window.
    void ToArgb(const video::Picture& picture);
    void ShowArgb(int width, int height);
    // Renderer pixels per window pixel (more than 1 on a high-density display).
    double OutputPerWindowPixel() const;
    // Pointing: the pixel under a place of the window; nullopt on a bar.
    std::optional<script::Point> PixelUnder(int windowX, int windowY) const;
    // The person's input: to the program, or held by the session recorder
    // until the next tick, or dropped while a script plays.
    void Input(script::Action action);
    // A key poll with an empty keyboard buffer, while a session is recorded
    // or a script plays.
    void SessionTick();
    // Hides the system pointer while the program draws its own.
    void ShowSystemPointer();
    void ToggleSpeed();
    void UpdateTitle();
    void Screenshot();
    // Ctrl+F12: asks for a recording of the session, which starts at the
    // main menu, or stops the one being recorded.
    void ToggleSession();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    unsigned audio_ = 0;
    bool audioTried_ = false;

    Pacer pacer_{1000, 0};
    long otherSpeed_ = 0;  // the set speed F11 comes back to
    double lastPump_ = 0;  // milliseconds of the host's steady clock
    bool fullscreen_ = false;
    bool pointerHidden_ = false;
    // Where the last picture showed in the renderer, and its size.
    Viewport viewport_{0, 0, video::kMaxWidth, 350};
    int shownWidth_ = video::kMaxWidth, shownHeight_ = 350;
    mouse::MotionAccumulator mouseMotion_;

    PresentedScreen screen_;
    std::vector<uint32_t> argb_;
    ClipRecorder clip_;  // Shift+F12
    std::unique_ptr<SessionRecorder> session_;
    SessionKey sessionKey_;  // Ctrl+F12
    std::unique_ptr<ScriptPlayer> player_;
    bool playing_ = false;  // the script has commands left
};

}  // namespace platform::backend
