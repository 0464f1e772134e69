// Drivers, modes, results and the switch between graphics and text mode.
#include "platform/graph/modes.h"

#include <algorithm>

#include "platform/console/bios.h"
#include "platform/graph/device.h"
#include "platform/video/video.h"

namespace platform::graph {
namespace {

constexpr int kModeHeights[] = {200, 350, 480};

int HighestMode(int driver) {
    if (driver == kEga) return kEgaHi;
    if (driver == kVga) return kVgaHi;
    return -1;
}

bool ValidMode(int driver, int mode) { return mode >= 0 && mode <= HighestMode(driver); }

// Classic driver numbers of adapters this machine does not have.
bool AbsentAdapter(int driver) { return driver >= 1 && driver <= 10 && driver != kEga && driver != kVga; }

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
    if (driver == kDetect) DetectGraph(driver, mode);
    int code = grOk;
    if (AbsentAdapter(driver)) {
        code = grNotDetected;
    } else if (HighestMode(driver) < 0) {
        code = grInvalidDriver;
    } else if (!ValidMode(driver, mode)) {
        code = grInvalidMode;
    }
    if (code != grOk) {
        device.result = code;
        driver = code;
        return;
    }
    if (!device.initialised) device.crtMode = console::VideoMode();
    device.initialised = true;
    device.driver = driver;
    device.driverPath = std::string(driverPath);
    EnterMode(device, mode);
    device.result = grOk;
}

int GraphResult() {
    DeviceState& device = Device();
    const int code = device.result;
    device.result = grOk;
    return code;
}

std::string GraphErrorMsg(int code) {
    switch (code) {
        case grOk: return "No error";
        case grNoInitGraph: return "Graphics not initialised (use InitGraph)";
        case grNotDetected: return "Graphics hardware not detected";
        case grFileNotFound: return "Device driver file not found";
        case grInvalidDriver: return "Invalid device driver";
        case grNoLoadMem: return "Not enough memory to load driver";
        case grNoScanMem: return "Out of memory in scan fill";
        case grNoFloodMem: return "Out of memory in flood fill";
        case grFontNotFound: return "Font file not found";
        case grNoFontMem: return "Not enough memory to load font";
        case grInvalidMode: return "Invalid graphics mode for selected driver";
        case grError: return "Graphics error";
        case grIoError: return "Graphics I/O error";
        case grInvalidFont: return "Invalid font file";
        case grInvalidFontNum: return "Invalid font number";
        case grInvalidDeviceNum: return "Invalid device number";
        case grInvalidVersion: return "Invalid version number";
        default: return "Graphics error #" + std::to_string(code);
    }
}

void SetGraphMode(int mode) {
    if (!Ready()) return;
    DeviceState& device = Device();
    if (!ValidMode(device.driver, mode)) {
        Fail(grInvalidMode);
        return;
    }
    EnterMode(device, mode);
}

int GetGraphMode() { return Device().mode; }
const std::string& GetDriverPath() { return Device().driverPath; }

void RestoreCrtMode() {
    if (!Ready()) return;
    console::SetVideoMode(Device().crtMode);
}

void CloseGraph() {
    if (!Ready()) return;
    console::SetVideoMode(Device().crtMode);
    Device().initialised = false;
}

void ResetGraph() { Device() = DeviceState{}; }

}  // namespace platform::graph
