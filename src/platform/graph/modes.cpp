// Drivers, modes, results and the switch between graphics and text mode.
#include "platform/graph/modes.h"

#include <algorithm>

#include "platform/console/bios.h"
#include "platform/graph/device.h"
#include "platform/video/video.h"

namespace platform::graph {
namespace {

// Starts and stops graphics mode and keeps the library's result code. InitGraph and SetGraphMode
// validate their arguments and then share EnterMode, which sizes and clears the framebuffer,
// resets the settings and switches the screen. The text mode recorded by the first InitGraph is
// what RestoreCrtMode and CloseGraph go back to. The state lives in the shared Device() object, so
// the other drawing code sees each change at once.
constexpr int kModeHeights[] = {200, 350, 480};

int HighestMode(int driver) {
    if (driver == kEga) {
        return kEgaHi;
    }
    if (driver == kVga) {
        return kVgaHi;
    }
    return -1;
}

// An unknown driver needs no test of its own: its highest mode is -1, which no mode from 0 up can
// satisfy.
bool ValidMode(int driver, int mode) { return mode >= 0 && mode <= HighestMode(driver); }

// Classic driver numbers of adapters this machine does not have.
bool AbsentAdapter(int driver) { return driver >= 1 && driver <= 10 && driver != kEga && driver != kVga; }

// The mode must be validated by the caller, as it indexes kModeHeights directly. The screen is
// switched last, after the pixels are cleared, and the pixel buffer itself is not resized.
void EnterMode(DeviceState& device, int mode) {
    device.mode = mode;
    device.width = 640;
    device.height = kModeHeights[mode];
    video::Framebuffer& fb = video::Graphics();
    fb.width = device.width;
    fb.height = device.height;
    std::fill(fb.pixels.begin(), fb.pixels.end(), uint8_t(0));
    ApplyDefaults(device);
    video::SetMode(video::ScreenMode::Graphics);
}

}  // namespace

void DetectGraph(int& driver, int& mode) {
    driver = kVga;
    mode = kVgaHi;
}

void GetModeRange(int driver, int& loMode, int& hiMode) {
    hiMode = HighestMode(driver);
    loMode = hiMode < 0 ? -1 : 0;
}

void InitGraph(int& driver, int& mode, std::string_view driverPath) {
    DeviceState& device = Device();
    // Detection overwrites both of the caller's variables before the checks, so any mode passed
    // along with kDetect is ignored.
    if (driver == kDetect) {
        DetectGraph(driver, mode);
    }
    GraphCode code = GraphCode::Ok;
    // This test has to come first, because HighestMode is -1 for absent adapters as well. Driver 1
    // gives NotDetected, driver 11 InvalidDriver, and the EGA with mode 2 InvalidMode.
    if (AbsentAdapter(driver)) {
        code = GraphCode::NotDetected;
    } else if (HighestMode(driver) < 0) {
        code = GraphCode::InvalidDriver;
    } else if (!ValidMode(driver, mode)) {
        code = GraphCode::InvalidMode;
    }
    if (code != GraphCode::Ok) {
        device.result = code;
        // The caller must set driver again before a retry; passing the returned -2 back in would
        // yield InvalidDriver.
        driver = int(code);
        return;
    }
    // Recorded only on the first start, so calling InitGraph again without CloseGraph does not
    // replace the text mode to return to.
    if (!device.initialised) {
        device.crtMode = console::VideoMode();
    }
    device.initialised = true;
    device.driver = driver;
    device.driverPath = std::string(driverPath);
    EnterMode(device, mode);
    device.result = GraphCode::Ok;
}

GraphCode GraphResult() {
    DeviceState& device = Device();
    const GraphCode code = device.result;
    // A caller that wants both to test and to print the code must keep the returned value, since a
    // second call gives Ok.
    device.result = GraphCode::Ok;
    return code;
}

std::string GraphErrorMsg(GraphCode code) {
    switch (code) {
    case GraphCode::Ok:
        return "No error";
    case GraphCode::NotInitialised:
        return "Graphics not initialised (use InitGraph)";
    case GraphCode::NotDetected:
        return "Graphics hardware not detected";
    case GraphCode::InvalidDriver:
        return "Invalid device driver";
    case GraphCode::FontNotFound:
        return "Font file not found";
    case GraphCode::InvalidMode:
        return "Invalid graphics mode for selected driver";
    case GraphCode::Error:
        return "Graphics error";
    default:
        // Numbers without a name still get a message: -5 gives "Graphics error #-5".
        return "Graphics error #" + std::to_string(int(code));
    }
}

void SetGraphMode(int mode) {
    if (!Ready()) {
        return;
    }
    DeviceState& device = Device();
    if (!ValidMode(device.driver, mode)) {
        Fail(GraphCode::InvalidMode);
        return;
    }
    EnterMode(device, mode);
}

int GetGraphMode() { return Device().mode; }
const std::string& GetDriverPath() { return Device().driverPath; }

void RestoreCrtMode() {
    if (!Ready()) {
        return;
    }
    // The driver is kept, so SetGraphMode can lead back into graphics, with a cleared screen.
    console::SetVideoMode(Device().crtMode);
}

void CloseGraph() {
    if (!Ready()) {
        return;
    }
    console::SetVideoMode(Device().crtMode);
    Device().initialised = false;
}

// Drops the recorded text mode and any pending result too, but does not itself switch the screen
// or clear the framebuffer.
void ResetGraph() { Device() = DeviceState{}; }

}  // namespace platform::graph
