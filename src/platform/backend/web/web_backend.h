// The web backend: the emulated monitor on a canvas of the page, the page's
// keyboard, mouse, touch and on-screen keys as the PC's, polls paced by the
// speed setting. Every wait sleeps in the browser (through Asyncify), so the
// tab stays responsive.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/clip_recorder.h"
#include "platform/backend/headless/session_recorder.h"
#include "platform/backend/presentation.h"
#include "platform/host/backend.h"
#include "platform/mouse/mouse_device.h"
#include "platform/video/video.h"

namespace platform::backend {

class WebBackend final : public host::Backend {
public:
    // speed: key polls per second, 0 for no cap.
    static std::unique_ptr<WebBackend> Open(long speed);

    int Poll() override;
    void Idle() override;
    void Delay(int milliseconds) override;
    void Bell() override;
    void Shutdown() override;
    // Handles the events the page has queued.
    void Pump() override;
    // The page keeps the link in its address and offers the screen's keys
    // in its key bar.
    void ShareLink(const std::string& link) override;
    void ShowScreenKeys(const std::vector<host::ScreenKey>& keys) override;
    // The main menu: a session asked for with Ctrl+F12 (or the page's
    // button) starts there.
    bool AtStartScreen(const std::string& link) override;

private:
    WebBackend() = default;

    // Sleeps in the browser; with Wake::OnInput an input event ends the
    // sleep early.
    enum class Wake { OnInput, AtTime };
    void Sleep(double milliseconds, Wake wake);
    void HandleEvent(const int* event);
    void PresentIfDue(double now);
    void Present(double now);
    void ToggleSpeed();
    void Screenshot();
    void UpdateTitle();
    // Shift+F12, and the clip's frame at a present.
    void ToggleClip();
    void ClipFrame(double now);
    // The person's input: to the program, or held by the session recorder
    // until the next tick.
    void Input(script::Action action);
    // Ctrl+F12: asks for a recording of the session, or stops it.
    void ToggleSession();

    Pacer pacer_{1000, 0};  // in milliseconds of the page's clock
    long otherSpeed_ = 0;   // the set speed F11 comes back to
    double lastPump_ = 0;
    double lastYield_ = 0;
    double rateStart_ = 0;
    long long polls_ = 0;  // key polls since rateStart_
    mouse::MotionAccumulator mouseMotion_;
    bool pointerHidden_ = false;  // the canvas's cursor is hidden

    PresentedScreen screen_;
    std::vector<uint8_t> rgba_;
    ClipRecorder clip_;  // Shift+F12, on the page's clock
    std::unique_ptr<SessionRecorder> session_;
    SessionKey sessionKey_;  // Ctrl+F12 and the page's button
};

}  // namespace platform::backend
